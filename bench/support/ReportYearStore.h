#pragma once

// A workspace of clients, projects and tasks with a year of entries in an in-memory store: what the
// report benchmarks draw and lay out.
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QList>
#include <QTimeZone>

#include <memory>

struct ReportYearStore {
    std::unique_ptr<ModelContainer> store;
    QUuid workspace = QUuid::createUuid();
    // In UTC, as the store reads them back.
    QDateTime yearStart {QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc()};
    QList<TimeEntry *> entries;

    ModelContext &context() { return store->mainContext(); }

    /// `clients` clients of three projects of five tasks each; `entryCount` entries from the year's
    /// start, one every `spacingSeconds`.
    static ReportYearStore make(int clients, int entryCount, qint64 spacingSeconds)
    {
        ReportYearStore year;
        year.store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
        ModelContext &context = year.context();
        QList<TaskItem *> tasks;
        for (int c = 0; c < clients; ++c) {
            Client *client = context.insert(
                Client::make({.workspaceId = year.workspace, .name = QStringLiteral("Client %1").arg(c)}));
            for (int p = 0; p < 3; ++p) {
                Project *project = context.insert(Project::make({.workspaceId = year.workspace,
                    .name = QStringLiteral("Project %1-%2").arg(c).arg(p),
                    .colorHex = QStringLiteral("#336699"),
                    .client = client}));
                for (int t = 0; t < 5; ++t)
                    tasks.append(context.insert(TaskItem::make({.workspaceId = year.workspace,
                        .name = QStringLiteral("Task %1-%2-%3").arg(c).arg(p).arg(t),
                        .project = project})));
            }
        }
        for (int i = 0; i < entryCount; ++i) {
            const QDateTime start = year.yearStart.addSecs(qint64(i) * spacingSeconds);
            const int seconds = 600 + (i * 37) % 5400;
            year.entries.append(context.insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(seconds),
                .isBillable = i % 4 != 0,
                .durationSeconds = double(seconds),
                .task = tasks[(i * 7) % tasks.size()],
                .workspaceId = year.workspace})));
        }
        return year;
    }
};
