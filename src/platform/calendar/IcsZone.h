#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <libical/ical.h>

/// How the wall-clock times of one calendar property become instants: in UTC, in a zone the
/// file defines, in a zone the system knows by the same name, or floating (the person's zone).
class IcsZone {
public:
    /// The zone of a date-time property of a component under `root`.
    static IcsZone of(icalcomponent *root, icalproperty *property, const QTimeZone &floatingZone);

    /// The instant at which the wall-clock time `wall` falls; a date starts at midnight.
    QDateTime instant(const icaltimetype &wall) const;
    /// The wall-clock time of an instant in this zone, as a date-time without a zone.
    icaltimetype wall(const QDateTime &instant) const;

private:
    icaltimezone *m_fileZone = nullptr;
    QTimeZone m_zone;
    QTimeZone m_floatingZone;
};
