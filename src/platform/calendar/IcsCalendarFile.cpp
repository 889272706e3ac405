#include "platform/calendar/IcsCalendarFile.h"

#include "platform/calendar/IcsZone.h"

#include <QColor>
#include <QHash>
#include <QSet>

namespace {
std::optional<QString> nonEmpty(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

bool isCancelled(icalcomponent *event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

bool isSeries(icalcomponent *event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

QDate dateOf(const icaltimetype &time)
{
    return QDate(time.year, time.month, time.day);
}

// How an occurrence is named inside its series: its original start in UTC, or its day for a
// series of whole days.
QString occurrenceKey(const icaltimetype &wall, const QDateTime &instant)
{
    return wall.is_date ? EventStore::occurrenceKey(dateOf(wall)) : EventStore::occurrenceKey(instant);
}

struct ResolvedTime {
    icaltimetype wall;
    IcsZone zone;
    QDateTime instant;
};

std::optional<ResolvedTime> resolve(
    icalcomponent *root, icalproperty *property, icaltimetype wall, const QTimeZone &floatingZone)
{
    if (icaltime_is_null_time(wall) || !icaltime_is_valid_time(wall) || !dateOf(wall).isValid())
        return std::nullopt;
    wall.zone = nullptr;
    const IcsZone zone = IcsZone::of(root, property, floatingZone);
    return ResolvedTime {wall, zone, zone.instant(wall)};
}

std::optional<ResolvedTime> timeProperty(
    icalcomponent *root, icalcomponent *event, icalproperty_kind kind, const QTimeZone &floatingZone)
{
    icalproperty *property = icalcomponent_get_first_property(event, kind);
    const icalvalue *value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return std::nullopt;
    if (icalvalue_isa(value) == ICAL_DATE_VALUE)
        return resolve(root, property, icalvalue_get_date(value), floatingZone);
    if (icalvalue_isa(value) == ICAL_DATETIME_VALUE)
        return resolve(root, property, icalvalue_get_datetime(value), floatingZone);
    return std::nullopt;
}

// One event component read once: what every occurrence of it shares.
struct EventTemplate {
    EventStoreEvent fields;
    ResolvedTime start;
    qint64 seconds = 0; // timed length
    qint64 days = 1; // length of a whole-day event

    QDateTime endOf(const icaltimetype &wall, const QDateTime &start, const QTimeZone &floatingZone) const
    {
        if (wall.is_date)
            return QDateTime(dateOf(wall).addDays(days), QTime(0, 0), floatingZone).toUTC();
        return start.addSecs(seconds);
    }
};

std::optional<EventTemplate> readTemplate(icalcomponent *root, icalcomponent *event,
    const QString &calendarId, int index, const QTimeZone &floatingZone)
{
    const auto start = timeProperty(root, event, ICAL_DTSTART_PROPERTY, floatingZone);
    if (!start)
        return std::nullopt;
    EventTemplate result {{}, *start};
    result.fields.calendarId = calendarId;
    result.fields.eventIdentifier = nonEmpty(icalcomponent_get_uid(event));
    result.fields.calendarItemIdentifier
        = result.fields.eventIdentifier.value_or(calendarId + u'#' + QString::number(index));
    result.fields.title = nonEmpty(icalcomponent_get_summary(event)).value_or(QString());
    result.fields.notes = nonEmpty(icalcomponent_get_description(event));
    result.fields.location = nonEmpty(icalcomponent_get_location(event));
    result.fields.isAllDay = start->wall.is_date;

    const auto end = timeProperty(root, event, ICAL_DTEND_PROPERTY, floatingZone);
    icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    if (start->wall.is_date) {
        if (end && end->wall.is_date)
            result.days = qMax<qint64>(1, dateOf(start->wall).daysTo(dateOf(end->wall)));
        else if (duration)
            result.days = qMax(1, icaldurationtype_as_int(icalproperty_get_duration(duration)) / 86400);
    } else if (end) {
        result.seconds = qMax<qint64>(0, start->instant.secsTo(end->instant));
    } else if (duration) {
        result.seconds = qMax(0, icaldurationtype_as_int(icalproperty_get_duration(duration)));
    }
    return result;
}

class Collector {
public:
    Collector(const QDateTime &start, const QDateTime &end, const QTimeZone &floatingZone)
        : m_start(start)
        , m_end(end)
        , m_floatingZone(floatingZone)
    {
    }

    void single(const EventTemplate &event, std::optional<QString> id)
    {
        add(event, event.start.wall, event.start.instant, std::move(id));
    }

    /// Adds one occurrence of a series unless it is excluded or already added; false once the
    /// series has given as many as it may.
    bool occurrence(const EventTemplate &series, const icaltimetype &wall, const QDateTime &start,
        const QSet<QString> &excluded, const QSet<QDate> &excludedDays, QSet<QString> &seen, int &returned)
    {
        const QString key = occurrenceKey(wall, start);
        if (seen.contains(key) || excluded.contains(key) || excludedDays.contains(dateOf(wall)))
            return true;
        seen.insert(key);
        const auto id = series.fields.eventIdentifier;
        if (add(series, wall, start, id ? std::optional(*id + u'/' + key) : std::nullopt))
            ++returned;
        return returned < IcsCalendarFile::maxReturnedOccurrences;
    }

    QList<EventStoreEvent> take() { return std::move(m_events); }

private:
    bool add(const EventTemplate &event, const icaltimetype &wall, const QDateTime &start,
        std::optional<QString> id)
    {
        const QDateTime end = event.endOf(wall, start, m_floatingZone);
        if (!EventStore::overlaps(start, end, m_start, m_end))
            return false;
        EventStoreEvent copy = event.fields;
        copy.eventIdentifier = std::move(id);
        copy.start = start;
        copy.end = end;
        m_events.append(std::move(copy));
        return true;
    }

    QDateTime m_start;
    QDateTime m_end;
    QTimeZone m_floatingZone;
    QList<EventStoreEvent> m_events;
};

// Walks a series' occurrences that can reach [start, end). Rules without COUNT start at the
// window rather than at the first occurrence, so a series begun long ago costs no more than a
// new one; the caps bound what a rule with a tiny interval can cost.
void expandSeries(icalcomponent *root, icalcomponent *event, const EventTemplate &series,
    const QSet<QString> &overridden, Collector &collector, const QDateTime &start, const QDateTime &end,
    const QTimeZone &floatingZone, const std::atomic_bool &stop)
{
    QSet<QString> excluded = overridden;
    QSet<QDate> excludedDays;
    for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const auto time = resolve(root, property, icalproperty_get_exdate(property), floatingZone);
        if (time && time->wall.is_date && !series.start.wall.is_date)
            excludedDays.insert(dateOf(time->wall));
        else if (time)
            excluded.insert(occurrenceKey(time->wall, time->instant));
    }

    QSet<QString> seen;
    int returned = 0;
    const IcsZone &zone = series.start.zone;
    const auto consider = [&](const icaltimetype &wall) {
        const QDateTime occurrenceStart = zone.instant(wall);
        if (occurrenceStart >= end)
            return false;
        return collector.occurrence(series, wall, occurrenceStart, excluded, excludedDays, seen, returned);
    };

    consider(series.start.wall);
    if (icalproperty *rruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(rruleProperty);
        icaltimetype first = series.start.wall;
        if (!icaltime_is_null_time(rule.until)) {
            // UNTIL in UTC is compared with wall-clock times: move it into the series' zone.
            if (first.is_date) {
                rule.until.is_date = 1;
                rule.until.hour = rule.until.minute = rule.until.second = 0;
            } else if (icaltime_is_utc(rule.until)) {
                rule.until = zone.wall(
                    QDateTime::fromSecsSinceEpoch(icaltime_as_timet(rule.until), QTimeZone::utc()));
            }
        }
        icalrecur_iterator *iterator = icalrecur_iterator_new(rule, first);
        const QDateTime reachesWindow
            = first.is_date ? start.addDays(-series.days) : start.addSecs(-series.seconds);
        if (iterator && rule.count == 0 && reachesWindow > series.start.instant) {
            icaltimetype from = zone.wall(reachesWindow);
            if (first.is_date) {
                from.is_date = 1;
                from.hour = from.minute = from.second = 0;
            }
            if (!icalrecur_iterator_set_start(iterator, from)) {
                icalrecur_iterator_free(iterator);
                iterator = icalrecur_iterator_new(rule, first);
            }
        }
        for (int examined = 0; iterator && examined < IcsCalendarFile::maxExaminedOccurrences && !stop;
             ++examined) {
            const icaltimetype next = icalrecur_iterator_next(iterator);
            if (icaltime_is_null_time(next) || !consider(next))
                break;
        }
        if (iterator)
            icalrecur_iterator_free(iterator);
    }
    for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
        const icaltimetype wall = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (const auto time = resolve(root, property, wall, floatingZone))
            collector.occurrence(series, time->wall, time->instant, excluded, excludedDays, seen, returned);
    }
}
} // namespace

IcsCalendarFile::IcsCalendarFile(icalcomponent *root)
    : m_root(root, Free())
{
}

std::optional<IcsCalendarFile> IcsCalendarFile::parse(const QByteArray &text)
{
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root)
        return std::nullopt;
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(root);
        return std::nullopt;
    }
    return IcsCalendarFile(root);
}

std::optional<QString> IcsCalendarFile::property(const char *name) const
{
    for (icalproperty *property = icalcomponent_get_first_property(m_root.get(), ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(m_root.get(), ICAL_ANY_PROPERTY)) {
        if (qstricmp(icalproperty_get_property_name(property), name) == 0)
            return nonEmpty(icalproperty_get_value_as_string(property));
    }
    return std::nullopt;
}

std::optional<QString> IcsCalendarFile::name() const
{
    if (auto name = property("NAME"))
        return name;
    return property("X-WR-CALNAME");
}

std::optional<QList<double>> IcsCalendarFile::color() const
{
    auto text = property("COLOR");
    if (!text)
        text = property("X-APPLE-CALENDAR-COLOR");
    if (!text)
        return std::nullopt;
    QString colorText = text->trimmed();
    // "#RRGGBBAA" as calendar programs write it; Qt would read eight digits as "#AARRGGBB".
    if (colorText.size() == 9 && colorText.startsWith(u'#'))
        colorText.truncate(7);
    const QColor color = QColor::fromString(colorText);
    if (!color.isValid())
        return std::nullopt;
    return QList<double> {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QList<EventStoreEvent> IcsCalendarFile::events(const QString &calendarId, const QDateTime &start,
    const QDateTime &end, const QTimeZone &floatingZone, const std::atomic_bool &stop) const
{
    icalcomponent *root = m_root.get();
    const auto eachEvent = [root](auto visit) {
        for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            visit(event);
    };

    // Occurrences that have a component of their own, and series cancelled as a whole.
    QHash<QString, QSet<QString>> overridden;
    QSet<QString> cancelledSeries;
    eachEvent([&](icalcomponent *event) {
        const auto uid = nonEmpty(icalcomponent_get_uid(event));
        if (!uid)
            return;
        if (const auto recurrence = timeProperty(root, event, ICAL_RECURRENCEID_PROPERTY, floatingZone))
            overridden[*uid].insert(occurrenceKey(recurrence->wall, recurrence->instant));
        else if (isSeries(event) && isCancelled(event))
            cancelledSeries.insert(*uid);
    });

    Collector collector(start, end, floatingZone);
    int index = 0;
    eachEvent([&](icalcomponent *event) {
        ++index;
        if (stop || isCancelled(event))
            return;
        const auto parsed = readTemplate(root, event, calendarId, index, floatingZone);
        if (!parsed)
            return;
        const auto &uid = parsed->fields.eventIdentifier;
        if (const auto recurrence = timeProperty(root, event, ICAL_RECURRENCEID_PROPERTY, floatingZone)) {
            if (uid && cancelledSeries.contains(*uid))
                return;
            const QString key = occurrenceKey(recurrence->wall, recurrence->instant);
            collector.single(*parsed, uid ? std::optional(*uid + u'/' + key) : std::nullopt);
        } else if (isSeries(event)) {
            expandSeries(root, event, *parsed, uid ? overridden.value(*uid) : QSet<QString>(), collector,
                start, end, floatingZone, stop);
        } else {
            collector.single(*parsed, uid);
        }
    });
    return collector.take();
}
