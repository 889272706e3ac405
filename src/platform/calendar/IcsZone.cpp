#include "platform/calendar/IcsZone.h"

namespace {
// Some writers prefix the zone's name with their own path ("/vendor/2005_1/Europe/Berlin"), and
// some use Windows names; take the first reading the system's zone database knows.
QTimeZone systemZone(const QByteArray &tzid)
{
    QByteArray name = tzid;
    while (!name.isEmpty()) {
        if (QTimeZone::isTimeZoneIdAvailable(name))
            return QTimeZone(name);
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
        if (!iana.isEmpty())
            return QTimeZone(iana);
        const qsizetype slash = name.indexOf('/', 1);
        if (slash < 0)
            break;
        name = name.mid(slash + 1);
    }
    return {};
}
} // namespace

IcsZone IcsZone::of(icalcomponent *root, icalproperty *property, const QTimeZone &floatingZone)
{
    IcsZone zone;
    zone.m_floatingZone = floatingZone;
    const icalvalue *value = icalproperty_get_value(property);
    if (value && icalvalue_isa(value) == ICAL_DATETIME_VALUE
        && icaltime_is_utc(icalvalue_get_datetime(value))) {
        zone.m_zone = QTimeZone::utc();
        return zone;
    }
    icalparameter *tzidParameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    if (tzid && *tzid) {
        zone.m_fileZone = root ? icalcomponent_get_timezone(root, tzid) : nullptr;
        if (!zone.m_fileZone)
            zone.m_zone = systemZone(QByteArray(tzid));
    }
    if (!zone.m_fileZone && !zone.m_zone.isValid())
        zone.m_zone = floatingZone;
    return zone;
}

QDateTime IcsZone::instant(const icaltimetype &wall) const
{
    const QDate date(wall.year, wall.month, wall.day);
    if (wall.is_date)
        return QDateTime(date, QTime(0, 0), m_floatingZone).toUTC();
    if (m_fileZone) {
        icaltimetype local = wall;
        local.zone = nullptr;
        return QDateTime::fromSecsSinceEpoch(
            icaltime_as_timet_with_zone(local, m_fileZone), QTimeZone::utc());
    }
    return QDateTime(date, QTime(wall.hour, wall.minute, wall.second), m_zone).toUTC();
}

icaltimetype IcsZone::wall(const QDateTime &instant) const
{
    if (m_fileZone) {
        icaltimetype local = icaltime_from_timet_with_zone(instant.toSecsSinceEpoch(), 0, m_fileZone);
        local.zone = nullptr;
        return local;
    }
    const QDateTime there = instant.toTimeZone(m_zone);
    icaltimetype local = icaltime_null_time();
    local.year = there.date().year();
    local.month = there.date().month();
    local.day = there.date().day();
    local.hour = there.time().hour();
    local.minute = there.time().minute();
    local.second = there.time().second();
    return local;
}
