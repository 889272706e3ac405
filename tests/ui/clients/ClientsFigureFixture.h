#pragma once

// A store in memory with clients, projects, tasks and entries made in one line each, for the
// clients screen's figures: statistics, row metrics, order and cards.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>

#include <memory>

struct ClientsFigureFixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<ModelContainer> store = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    QUuid workspaceId = QUuid::createUuid();

    ModelContext &context() { return store->mainContext(); }

    Client *client(const QString &name, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(Client::make({.workspaceId = workspaceId,
            .name = name,
            .defaultRate = std::move(rate),
            .createdAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate),
            .updatedAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate)}));
    }

    Project *project(const QString &name, Client *client, std::optional<Decimal> rate = std::nullopt,
        bool archived = false)
    {
        return context().insert(Project::make({.workspaceId = workspaceId,
            .name = name,
            .colorHex = QStringLiteral("#FF9500"),
            .defaultRate = std::move(rate),
            .isArchived = archived,
            .updatedAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate),
            .client = client}));
    }

    TaskItem *task(const QString &name, Project *project, std::optional<double> estimate = std::nullopt)
    {
        return context().insert(TaskItem::make(
            {.workspaceId = workspaceId, .name = name, .estimatedHours = estimate, .project = project}));
    }

    /// A stopped entry of `seconds` from `start`, or a running one when `seconds` is negative.
    TimeEntry *entry(TaskItem *task, const QDateTime &start, double seconds, bool billable = true,
        std::optional<QString> status = std::nullopt, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = seconds < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(seconds * 1000))),
            .isBillable = billable,
            .billingStatusRaw = std::move(status),
            .hourlyRate = std::move(rate),
            .durationSeconds = seconds < 0 ? std::nullopt : std::optional(seconds),
            .task = task}));
    }
};

inline Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}
