#pragma once

#include "platform/calendar/EventStore.h"

#include <QThreadPool>
#include <QTimeZone>

#include <memory>

struct _GCancellable;
class EdsConnections;

/// The desktop's calendar store (Evolution Data Server): its enabled calendar sources and their
/// events, series expanded by the store itself. Access is full while the source registry answers
/// on the session bus. Every call to the store runs on a worker thread of this store's own, one
/// load at a time, the registry and the connected calendars kept between loads; only copied values
/// come back.
class EdsEventStore : public EventStore {
    Q_OBJECT

public:
    /// The account of calendars that belong to no online account.
    static inline const QString localAccountTitle = QStringLiteral("On This Computer");
    /// At most this many occurrences are returned per calendar and window.
    static constexpr int maxOccurrencesPerCalendar = 10000;

    /// Floating times and whole days are read in `floatingZone`.
    explicit EdsEventStore(
        const QTimeZone &floatingZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    /// Cancels a load in progress and waits for the worker; its answer is dropped by its caller.
    ~EdsEventStore() override;

    /// Whether the source registry runs, or can be started, on the session bus.
    static bool registryAnswers();

    CalendarAuthorizationStatus authorizationStatus() const override;
    QCoro::Task<CalendarAccessOutcome> requestFullAccess() override;
    QString noCalendarsMessage() const override;
    QCoro::Task<QList<EventStoreCalendar>> calendars() override;
    QCoro::Task<QList<EventStoreEvent>> events(
        QSet<QString> calendarIds, QDateTime start, QDateTime end) override;

private:
    QTimeZone m_floatingZone;
    std::shared_ptr<_GCancellable> m_cancel;
    // Shared with the loads queued on the worker; the last one holding it closes it there.
    std::shared_ptr<EdsConnections> m_connections;
    QThreadPool m_worker;
};
