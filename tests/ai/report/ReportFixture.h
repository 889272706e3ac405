#pragma once

// A store holding clients, projects, tasks, time entries and AI reports, with short ways to add
// each, for the report tests and benchmarks.
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTimeZone>

class ReportFixture {
public:
    std::unique_ptr<ModelContainer> store = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
    ModelContext &context = store->mainContext();
    QUuid workspace = QUuid::createUuid();

    Client *client(const QString &name)
    {
        return context.insert(Client::make({.workspaceId = workspace, .name = name}));
    }
    Project *project(const QString &name, const QString &colorHex, Client *owner = nullptr)
    {
        return context.insert(
            Project::make({.workspaceId = workspace, .name = name, .colorHex = colorHex, .client = owner}));
    }
    TaskItem *task(const QString &name, Project *owner = nullptr)
    {
        return context.insert(TaskItem::make({.workspaceId = workspace, .name = name, .project = owner}));
    }
    /// A stopped entry of `hours` from `start`.
    TimeEntry *entry(TaskItem *task, const QDateTime &start, double hours, bool billable = true)
    {
        return context.insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(qint64(hours * 3600)),
            .isBillable = billable,
            .durationSeconds = hours * 3600,
            .task = task,
            .workspaceId = workspace}));
    }
    AIReport *report(AIReport::Values values)
    {
        values.workspaceId = workspace;
        if (!values.dateStart.isValid())
            values.dateStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        if (!values.dateEnd.isValid())
            values.dateEnd = QDateTime(QDate(2025, 3, 3), QTime(23, 59));
        if (values.modelUsed.isEmpty())
            values.modelUsed = QStringLiteral("openai/gpt-4o-mini");
        return context.insert(AIReport::make(std::move(values)));
    }
    QList<TimeEntry *> entries() const
    {
        const std::vector<TimeEntry *> all = context.fetch<TimeEntry>();
        return QList<TimeEntry *>(all.begin(), all.end());
    }
    void save() { context.save(QStringLiteral("fixture")); }

    static QDateTime at(int month, int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute));
    }
};
