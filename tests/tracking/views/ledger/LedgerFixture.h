#pragma once

#include "TimerFixture.h"

#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

/// The ledger's model over a real in-memory store and timer engine, the test clock (10:00 in
/// Berlin on 4 March 2026), Berlin as the time zone and a calendar whose events a test sets.
struct LedgerFixture {
    TimerFixture timer;
    QTimeZone zone {"Europe/Berlin"};
    QUuid user = QUuid::createUuid();
    QUuid workspace = QUuid::createUuid();
    InMemoryEventStore *eventStore = nullptr;
    std::unique_ptr<CalendarService> calendar;
    bool applicationActive = true;
    /// Backend services for tests against the local backend; none by default.
    TimeEntrySyncService *sync = nullptr;
    TaxonomySyncService *taxonomy = nullptr;
    std::unique_ptr<TrackingLedgerModel> model;

    /// Signed in as `user` in `workspace` unless told otherwise; the screen is not shown yet.
    TrackingLedgerModel &make(bool signedIn = true)
    {
        model.reset();
        TimerEngine &engine = timer.makeEngine();
        if (sync)
            engine.setTimeEntrySyncService(sync);
        if (signedIn) {
            engine.setCurrentUserId(user);
            engine.setCurrentWorkspaceId(workspace);
        }
        eventStore = new InMemoryEventStore;
        eventStore->setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        calendar = std::make_unique<CalendarService>(eventStore, &timer.settings, &timer.clock, zone);
        model = std::make_unique<TrackingLedgerModel>(TrackingLedgerModel::Services {
            .engine = &engine,
            .calendar = calendar.get(),
            .settings = &timer.settings,
            .clock = &timer.clock,
            .notifications = &timer.notificationService,
            .taxonomy = taxonomy,
            .timeZone = zone,
            .isApplicationActive = [this] { return applicationActive; },
        });
        model->setSessionPhase(signedIn ? TrackingLedgerModel::SessionPhase::SignedIn
                                        : TrackingLedgerModel::SessionPhase::SignedOut);
        return *model;
    }

    ModelContext &context() { return timer.context(); }
    QDateTime now() const { return timer.clock.now(); }
    /// A local time on the test's day (or `daysFromToday` away) in Berlin.
    QDateTime at(int hour, int minute = 0, int daysFromToday = 0) const
    {
        return QDateTime(QDate(2026, 3, 4).addDays(daysFromToday), QTime(hour, minute), zone).toUTC();
    }

    TaskItem *task(const QString &name, Project *project = nullptr)
    {
        TaskItem *task = timer.addTask(name, true, project);
        task->setUserId(user);
        task->setWorkspaceId(workspace);
        context().save(u"test task scope"_s);
        return task;
    }

    struct EntrySpec {
        QDateTime start;
        std::optional<qint64> seconds = 3600; ///< none: running
        TaskItem *task = nullptr;
        std::optional<QUuid> userId = std::nullopt; ///< the fixture's user when left out
        std::optional<QUuid> workspaceId = std::nullopt; ///< the fixture's workspace when left out
        QString note = {};
    };

    TimeEntry *entry(const EntrySpec &spec)
    {
        TimeEntry::Values values;
        values.startedAt = spec.start;
        if (spec.seconds) {
            values.endedAt = spec.start.addSecs(*spec.seconds);
            values.durationSeconds = double(*spec.seconds);
        }
        values.task = spec.task;
        values.note = spec.note;
        values.userId = spec.userId ? spec.userId : user;
        values.workspaceId = spec.workspaceId ? spec.workspaceId : workspace;
        TimeEntry *entry = context().insert(TimeEntry::make(values));
        context().save(u"test entry"_s);
        return entry;
    }

    static CalendarEventSnapshot event(const QString &id, const QString &title, const QDateTime &start,
        int minutes = 30, std::optional<QString> location = std::nullopt)
    {
        return {id, title, std::nullopt, std::move(location), start, start.addSecs(qint64(minutes) * 60)};
    }

    /// The ledger's ordered item ids.
    QStringList itemIds() const
    {
        QStringList ids;
        for (const TrackingLedgerItem &item : model->snapshot().combinedLedgerItems)
            ids.append(item.id());
        return ids;
    }
};
