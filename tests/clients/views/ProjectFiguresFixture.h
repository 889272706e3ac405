#pragma once

// A store in memory with everything a project's page reads: tasks and entries, estimates with
// budgets and milestones, captured sessions and their categories. Times are UTC unless a test
// gives a zone.
#include "estimates/EstimateBudgets.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <memory>

struct ProjectFiguresFixture {
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory,
            ActivitySession>());
    QUuid workspaceId = QUuid::fromString(QStringLiteral("6f1c2f9e-1d55-4a8e-9a53-3f1b2c4d5e6f"));
    Client *client
        = context().insert(Client::make({.workspaceId = workspaceId, .name = QStringLiteral("Acme")}));
    Project *project = context().insert(Project::make({.workspaceId = workspaceId,
        .name = QStringLiteral("Website Redesign"),
        .colorHex = QStringLiteral("#34C759"),
        .client = client}));

    ModelContext &context() { return store->mainContext(); }

    static QDateTime at(const char *iso)
    {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    }

    TaskItem *task(const QString &name, std::optional<double> estimate = std::nullopt,
        std::optional<QString> stage = std::nullopt)
    {
        return context().insert(TaskItem::make({.workspaceId = workspaceId,
            .name = name,
            .estimatedHours = estimate,
            .stageName = std::move(stage),
            .project = project}));
    }

    /// A stopped entry of `hours` from `start`; a running one when `hours` is negative.
    TimeEntry *entry(
        TaskItem *task, const QDateTime &start, double hours, std::optional<QUuid> userId = std::nullopt)
    {
        const double seconds = hours * 3600;
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = hours < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(seconds * 1000))),
            .durationSeconds = hours < 0 ? std::nullopt : std::optional(seconds),
            .task = task,
            .userId = userId}));
    }

    void stamp(TimeEntry *entry, std::optional<QUuid> categoryId, const QString &name,
        std::optional<QString> systemKey = std::nullopt)
    {
        entry->setCategorySnapshot(TimeEntryCategorySnapshot {categoryId, name, QStringLiteral("#FF9500"),
                                       std::move(systemKey), 1, QStringLiteral("rule")},
            entry->startedAt());
    }

    ActivityCategory *category(const QString &name)
    {
        return context().insert(
            ActivityCategory::make({.name = name, .colorHex = QStringLiteral("#AF52DE")}));
    }

    ActivitySession *session(TimeEntry *entry, const QDateTime &start, std::optional<QDateTime> end,
        ActivityWorkType type = ActivityWorkType::Other, ActivityCategory *category = nullptr)
    {
        return context().insert(ActivitySession::make({.startedAt = start,
            .endedAt = std::move(end),
            .appName = QStringLiteral("Editor"),
            .workType = type,
            .createdAt = start,
            .updatedAt = start,
            .timeEntry = entry,
            .category = category}));
    }

    static ProjectEstimateCategoryBudget budget(const QString &name, std::optional<double> hours,
        std::optional<QUuid> categoryId = std::nullopt, std::optional<QString> systemKey = std::nullopt,
        std::optional<QUuid> lineItemId = std::nullopt)
    {
        ProjectEstimateCategoryBudget budget;
        budget.lineItemId = lineItemId;
        budget.categoryId = categoryId;
        budget.categoryName = name;
        budget.colorHex = QStringLiteral("#007AFF");
        budget.systemKeyRaw = std::move(systemKey);
        budget.hours = hours;
        return budget;
    }

    ProjectEstimate *estimate(const std::vector<ProjectEstimateCategoryBudget> &budgets,
        const std::vector<ProjectEstimateMilestone> &milestones = {},
        const QDateTime &updatedAt = at("2026-03-01T00:00:00Z"))
    {
        ProjectEstimate *estimate = context().insert(
            ProjectEstimate::make({.createdAt = updatedAt, .updatedAt = updatedAt, .project = project}));
        // Kept exactly as given: budgets without figures stay, as an imported estimate may hold them.
        estimate->setCategoryBudgetsJSON(ProjectEstimateCategoryBudget::toJsonText(budgets));
        EstimateBudgets::storeMilestones(*estimate, milestones);
        estimate->setUpdatedAt(updatedAt);
        return estimate;
    }
};
