#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

/// The person's permission to read calendars, numbered as the platform numbers it. A store may
/// report a number past `WriteOnly`; readers treat such a value on its own terms.
enum class CalendarAuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    FullAccess = 3,
    WriteOnly = 4,
};

/// One calendar as the store holds it.
struct EventStoreCalendar {
    QString id;
    QString title;
    /// The account the calendar belongs to.
    QString sourceTitle;
    /// Colour components in the calendar's own colour space (red, green, blue[, alpha]); none
    /// when the calendar has no colour.
    std::optional<QList<double>> color;
    bool allowsContentModifications = false;
    bool isBirthdayCalendar = false;

    bool operator==(const EventStoreCalendar &) const = default;
};

/// One event, or one occurrence of a series, as the store holds it.
struct EventStoreEvent {
    /// The store's identifier of this event or occurrence; none when the event has none.
    std::optional<QString> eventIdentifier;
    /// Identifies the calendar item when the event has no identifier of its own.
    QString calendarItemIdentifier;
    QString calendarId;
    QString title;
    std::optional<QString> notes;
    std::optional<QString> location;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;

    bool operator==(const EventStoreEvent &) const = default;
};

/// How an access request ended.
struct CalendarAccessOutcome {
    bool granted = false;
    /// Set when the request itself failed; the text is for the person.
    std::optional<QString> error;
};

/// Where the person's calendars are read. Loads run away from the main thread and hand back
/// copied values only; each call is answered on the thread it was made on.
class EventStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The current permission, read at once.
    virtual CalendarAuthorizationStatus authorizationStatus() const = 0;
    /// Asks for full access to the person's events.
    virtual QCoro::Task<CalendarAccessOutcome> requestFullAccess() = 0;
    /// Every calendar that holds events, read afresh.
    virtual QCoro::Task<QList<EventStoreCalendar>> calendars() = 0;
    /// The events of the given calendars that overlap [start, end). An empty set, or one of which
    /// no calendar exists, means every calendar.
    virtual QCoro::Task<QList<EventStoreEvent>> events(
        QSet<QString> calendarIds, QDateTime start, QDateTime end)
        = 0;
    /// What to tell the person when the store holds no calendar: where calendars come from here.
    virtual QString noCalendarsMessage() const;

    /// The ids to read: those of `requested` that exist, or every one of `existing` when none does.
    static QSet<QString> calendarsToRead(const QSet<QString> &requested, const QSet<QString> &existing);
    /// Whether an event lasting [start, end) falls in the window [windowStart, windowEnd); an
    /// event of no length counts when it starts inside.
    static bool overlaps(const QDateTime &start, const QDateTime &end, const QDateTime &windowStart,
        const QDateTime &windowEnd);

    /// How an occurrence is named inside its series, after its UID and a "/": its original start
    /// in UTC, or its day for a series of whole days.
    static QString occurrenceKey(const QDateTime &originalStart);
    static QString occurrenceKey(QDate originalDay);
};
