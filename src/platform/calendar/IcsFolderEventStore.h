#pragma once

#include "platform/calendar/EventStore.h"

#include <QThreadPool>
#include <QTimeZone>

#include <atomic>
#include <memory>

/// Calendars kept as iCalendar files in one folder: each ".ics" file is a calendar, files
/// directly in the folder belong to the account "On This Computer" and those in a subfolder to
/// the account named after it. Access means the folder exists and can be read; asking for
/// access creates it, readable by its owner only. Files are read on a worker thread of this
/// store's own, one load at a time.
class IcsFolderEventStore : public EventStore {
    Q_OBJECT

public:
    /// The account of the calendars directly in the folder.
    static inline const QString localAccountTitle = QStringLiteral("On This Computer");
    /// Files larger than this are skipped.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

    /// Floating times and whole days are read in `floatingZone`.
    explicit IcsFolderEventStore(const QString &folder,
        const QTimeZone &floatingZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    /// Stops the worker: a load in progress ends early and its answer is dropped by its caller.
    ~IcsFolderEventStore() override;

    /// "calendars" in the app's data folder.
    static QString defaultFolder();

    QString folder() const { return m_folder; }

    CalendarAuthorizationStatus authorizationStatus() const override;
    QCoro::Task<CalendarAccessOutcome> requestFullAccess() override;
    QCoro::Task<QList<EventStoreCalendar>> calendars() override;
    QCoro::Task<QList<EventStoreEvent>> events(
        QSet<QString> calendarIds, QDateTime start, QDateTime end) override;
    QString noCalendarsMessage() const override;

private:
    QString m_folder;
    QTimeZone m_floatingZone;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    QThreadPool m_worker;
};
