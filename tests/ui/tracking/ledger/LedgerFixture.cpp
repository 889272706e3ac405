#include "LedgerFixture.h"

TrackingLedgerModel &LedgerFixture::make(bool signedIn)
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

QDateTime LedgerFixture::at(int hour, int minute, int daysFromToday) const
{
    return QDateTime(QDate(2026, 3, 4).addDays(daysFromToday), QTime(hour, minute), zone).toUTC();
}

TaskItem *LedgerFixture::task(const QString &name, Project *project)
{
    TaskItem *task = timer.addTask(name, true, project);
    task->setUserId(user);
    task->setWorkspaceId(workspace);
    context().save(u"test task scope"_s);
    return task;
}

TimeEntry *LedgerFixture::entry(const EntrySpec &spec)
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

CalendarEventSnapshot LedgerFixture::event(const QString &id, const QString &title, const QDateTime &start,
    int minutes, std::optional<QString> location)
{
    return {id, title, std::nullopt, std::move(location), start, start.addSecs(qint64(minutes) * 60)};
}

QStringList LedgerFixture::itemIds() const
{
    QStringList ids;
    for (const TrackingLedgerItem &item : model->snapshot().combinedLedgerItems)
        ids.append(item.id());
    return ids;
}
