#pragma once

// A store in memory for the summary's figures: one workspace, Ann (who owns it) and Bo, and
// clients, projects, tasks and entries made in one line each. Times are Berlin wall times, so a
// table reads as a person's calendar and daylight-saving days are at hand.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTimeZone>

#include <memory>

struct SummaryStoreFixture {
    static inline const QTimeZone berlin {QByteArrayLiteral("Europe/Berlin")};

    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, WorkspaceInvoiceSettings>());
    QUuid workspaceId = QUuid::createUuid();
    QUuid annId = QUuid::createUuid();
    QUuid boId = QUuid::createUuid();

    ModelContext &context() { return store->mainContext(); }

    /// "2025-03-03 09:30" in Berlin, as an instant.
    static QDateTime at(const char *local)
    {
        QDateTime time
            = QDateTime::fromString(QString::fromLatin1(local), QStringLiteral("yyyy-MM-dd HH:mm"));
        time.setTimeZone(berlin);
        return time.toUTC();
    }

    Client *client(const QString &name, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(
            Client::make({.workspaceId = workspaceId, .name = name, .defaultRate = rate}));
    }

    Project *project(const QString &name, Client *owner, std::optional<Decimal> rate = std::nullopt,
        const QString &colorHex = QStringLiteral("#FF9500"))
    {
        return context().insert(Project::make({.workspaceId = workspaceId,
            .name = name,
            .colorHex = colorHex,
            .defaultRate = rate,
            .client = owner}));
    }

    TaskItem *task(
        const QString &name, Project *owner = nullptr, std::optional<QString> colorHex = std::nullopt)
    {
        return context().insert(TaskItem::make({.workspaceId = workspaceId,
            .userId = annId,
            .name = name,
            .colorHex = colorHex,
            .project = owner}));
    }

    /// A stopped entry of `hours` from `start`, or a running one for negative hours.
    TimeEntry *entry(TaskItem *task, const QDateTime &start, double hours, bool billable = true,
        std::optional<QString> status = std::nullopt, std::optional<Decimal> rate = std::nullopt,
        std::optional<QUuid> user = std::nullopt)
    {
        const double seconds = hours * 3600;
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = hours < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(seconds * 1000))),
            .isBillable = billable,
            .billingStatusRaw = std::move(status),
            .hourlyRate = std::move(rate),
            .durationSeconds = hours < 0 ? std::nullopt : std::optional(seconds),
            .task = task,
            .userId = user.value_or(annId),
            .workspaceId = workspaceId}));
    }

    std::vector<TimeEntry *> entries() { return context().fetch<TimeEntry>(); }
    std::vector<TaskItem *> tasksByName()
    {
        return context().fetch<TaskItem>({{}, {SortDescriptor<TaskItem>::by(&TaskItem::name)}, {}, 0});
    }
};

inline Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}
