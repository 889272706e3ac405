#pragma once

#include "TimerFixture.h"

#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "ui/tracking/ledger/TrackingLedgerModel.h"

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
    TrackingLedgerModel &make(bool signedIn = true);

    ModelContext &context() { return timer.context(); }
    QDateTime now() const { return timer.clock.now(); }
    /// A local time on the test's day (or `daysFromToday` away) in Berlin.
    QDateTime at(int hour, int minute = 0, int daysFromToday = 0) const;

    TaskItem *task(const QString &name, Project *project = nullptr);

    struct EntrySpec {
        QDateTime start;
        std::optional<qint64> seconds = 3600; ///< none: running
        TaskItem *task = nullptr;
        std::optional<QUuid> userId = std::nullopt; ///< the fixture's user when left out
        std::optional<QUuid> workspaceId = std::nullopt; ///< the fixture's workspace when left out
        QString note = {};
    };

    TimeEntry *entry(const EntrySpec &spec);

    static CalendarEventSnapshot event(const QString &id, const QString &title, const QDateTime &start,
        int minutes = 30, std::optional<QString> location = std::nullopt);

    /// The ledger's ordered item ids.
    QStringList itemIds() const;
};
