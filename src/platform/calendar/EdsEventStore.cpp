#include "platform/calendar/EdsEventStore.h"

#include "platform/calendar/CalendarWorker.h"
#include "platform/calendar/EdsConnections.h"
#include "platform/foundation/Logging.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCalendarDesktop, "com.fernlake.Velto.CalendarDesktop")

namespace {
// The bus name of the source registry of the store's current interface.
const QString registryService = u"org.gnome.evolution.dataserver.Sources5"_s;
// How long a calendar's backend may take to come online.
constexpr guint32 connectSeconds = 15;
// The parent of the calendars kept on this computer.
constexpr const char *localParent = "local-stub";

template <typename T> struct Unref {
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GRef = std::unique_ptr<T, Unref<T>>;

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

std::optional<QString> nonEmptyText(const char *value)
{
    const QString result = text(value);
    return result.isEmpty() ? std::nullopt : std::optional(result);
}

void logError(const char *what, GError *error)
{
    veltoWarning(lcCalendarDesktop, "EdsEventStore")
        << what << ": " << (error ? text(error->message) : u"unknown error"_s);
    g_clear_error(&error);
}

// The enabled calendar sources, read on the worker for one load; no list while the registry does not
// answer.
struct EnabledCalendars {
    EdsConnections::Use use;
    ESourceRegistry *registry = nullptr;
    GList *list = nullptr;

    EnabledCalendars(EdsConnections &connections, GCancellable *cancel)
        : use(connections)
    {
        GError *error = nullptr;
        registry = connections.registry(cancel, &error);
        if (!registry) {
            logError("The calendar source registry did not answer", error);
            return;
        }
        list = connections.enabledCalendars();
    }
    ~EnabledCalendars() { g_list_free_full(list, g_object_unref); }
    EnabledCalendars(const EnabledCalendars &) = delete;
    EnabledCalendars &operator=(const EnabledCalendars &) = delete;
};

QString accountOf(ESourceRegistry *registry, ESource *source)
{
    const char *parent = e_source_get_parent(source);
    if (!parent || qstrcmp(parent, localParent) == 0)
        return EdsEventStore::localAccountTitle;
    const GRef<ESource> account(e_source_registry_ref_source(registry, parent));
    return account ? text(e_source_get_display_name(account.get())) : EdsEventStore::localAccountTitle;
}

EventStoreCalendar calendarOf(ESourceRegistry *registry, ESource *source)
{
    auto *extension
        = static_cast<ESourceCalendar *>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    EventStoreCalendar calendar;
    calendar.id = text(e_source_get_uid(source));
    calendar.title = text(e_source_get_display_name(source));
    calendar.sourceTitle = accountOf(registry, source);
    gchar *colorText = e_source_selectable_dup_color(E_SOURCE_SELECTABLE(extension));
    const QColor color = QColor::fromString(text(colorText).trimmed());
    g_free(colorText);
    if (color.isValid())
        calendar.color = QList<double> {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    // The birthdays calendar is drawn from the address books and cannot be written to.
    calendar.isBirthdayCalendar
        = qstrcmp(e_source_backend_get_backend_name(E_SOURCE_BACKEND(extension)), "contacts") == 0;
    calendar.allowsContentModifications = !calendar.isBirthdayCalendar;
    return calendar;
}

QList<EventStoreCalendar> readCalendars(EdsConnections &connections, GCancellable *cancel)
{
    const EnabledCalendars sources(connections, cancel);
    QList<EventStoreCalendar> calendars;
    for (GList *item = sources.list; item; item = item->next)
        calendars.append(calendarOf(sources.registry, E_SOURCE(item->data)));
    return calendars;
}

QDate dateOf(const ICalTime *time)
{
    return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time));
}

// The instant of a time as the store hands it: in UTC, in its own zone, or floating (read in
// `floatingZone`, as are whole days). `fallbackZone` stands in when a time carries a zone name
// the store did not attach.
QDateTime instantOf(const ICalTime *time, ICalTimezone *fallbackZone, const QTimeZone &floatingZone)
{
    const QDate date = dateOf(time);
    if (i_cal_time_is_date(time))
        return QDateTime(date, QTime(0, 0), floatingZone);
    const QTime wall(i_cal_time_get_hour(time), i_cal_time_get_minute(time), i_cal_time_get_second(time));
    if (i_cal_time_is_utc(time))
        return QDateTime(date, wall, QTimeZone::utc());
    ICalTimezone *zone = i_cal_time_get_timezone(time);
    if (!zone)
        zone = fallbackZone;
    if (!zone)
        return QDateTime(date, wall, floatingZone);
    return QDateTime::fromSecsSinceEpoch(i_cal_time_as_timet_with_zone(time, zone), QTimeZone::utc());
}

bool isSeries(ICalComponent *component)
{
    for (const ICalPropertyKind kind :
        {I_CAL_RRULE_PROPERTY, I_CAL_RDATE_PROPERTY, I_CAL_RECURRENCEID_PROPERTY}) {
        if (ICalProperty *property = i_cal_component_get_first_property(component, kind)) {
            g_object_unref(property);
            return true;
        }
    }
    return false;
}

struct Expansion {
    QString calendarId;
    QDateTime start;
    QDateTime end;
    const QTimeZone &floatingZone;
    GCancellable *cancel;
    QList<EventStoreEvent> events;
    int returned = 0;
};

// The name of an occurrence inside its series: its RECURRENCE-ID where it has one, else the
// start the store generated for it.
QString occurrenceKeyOf(ICalComponent *component, ICalTime *instanceStart, const QTimeZone &floatingZone)
{
    ICalTime *original = nullptr;
    if (ICalProperty *property = i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY)) {
        original = i_cal_component_get_recurrenceid(component);
        g_object_unref(property);
    }
    ICalTime *time = original ? original : instanceStart;
    const QString key = i_cal_time_is_date(time)
        ? EventStore::occurrenceKey(dateOf(time))
        : EventStore::occurrenceKey(instantOf(time, i_cal_time_get_timezone(instanceStart), floatingZone));
    if (original)
        g_object_unref(original);
    return key;
}

gboolean addInstance(ICalComponent *component, ICalTime *instanceStart, ICalTime *instanceEnd, gpointer data,
    GCancellable *, GError **)
{
    auto &expansion = *static_cast<Expansion *>(data);
    if (g_cancellable_is_cancelled(expansion.cancel))
        return FALSE;
    if (i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED)
        return TRUE;
    EventStoreEvent event;
    event.calendarId = expansion.calendarId;
    event.isAllDay = i_cal_time_is_date(instanceStart);
    event.start = instantOf(instanceStart, nullptr, expansion.floatingZone);
    event.end = instanceEnd
        ? instantOf(instanceEnd, i_cal_time_get_timezone(instanceStart), expansion.floatingZone)
        : event.start;
    if (!EventStore::overlaps(event.start, event.end, expansion.start, expansion.end))
        return TRUE;
    event.title = text(i_cal_component_get_summary(component));
    event.notes = nonEmptyText(i_cal_component_get_description(component));
    event.location = nonEmptyText(i_cal_component_get_location(component));
    if (const auto uid = nonEmptyText(i_cal_component_get_uid(component))) {
        event.eventIdentifier = isSeries(component)
            ? *uid + u'/' + occurrenceKeyOf(component, instanceStart, expansion.floatingZone)
            : *uid;
        event.calendarItemIdentifier = *uid;
    } else {
        event.calendarItemIdentifier
            = expansion.calendarId + u'#' + EventStore::occurrenceKey(event.start) + u'#' + event.title;
    }
    expansion.events.append(event);
    return ++expansion.returned < EdsEventStore::maxOccurrencesPerCalendar;
}

QList<EventStoreEvent> readEvents(EdsConnections &connections, const QSet<QString> &calendarIds,
    const QDateTime &start, const QDateTime &end, const QTimeZone &floatingZone, GCancellable *cancel)
{
    const EnabledCalendars sources(connections, cancel);
    QSet<QString> existing;
    for (GList *item = sources.list; item; item = item->next)
        existing.insert(text(e_source_get_uid(E_SOURCE(item->data))));
    const QSet<QString> wanted = EventStore::calendarsToRead(calendarIds, existing);

    const QByteArray zoneName = floatingZone.id();
    ICalTimezone *defaultZone = i_cal_timezone_get_builtin_timezone(zoneName.constData());
    QList<EventStoreEvent> events;
    for (GList *item = sources.list; item && !g_cancellable_is_cancelled(cancel); item = item->next) {
        ESource *source = E_SOURCE(item->data);
        const QString id = text(e_source_get_uid(source));
        if (!wanted.contains(id))
            continue;
        GError *error = nullptr;
        ECalClient *calendarClient = connections.calendar(source, connectSeconds, cancel, &error);
        if (!calendarClient) {
            logError("A calendar could not be opened", error);
            continue;
        }
        if (defaultZone)
            e_cal_client_set_default_timezone(calendarClient, defaultZone);
        Expansion expansion {id, start, end, floatingZone, cancel, {}};
        e_cal_client_generate_instances_sync(calendarClient, start.toSecsSinceEpoch(), end.toSecsSinceEpoch(),
            cancel, addInstance, &expansion);
        events.append(expansion.events);
    }
    return events;
}
} // namespace

EdsEventStore::EdsEventStore(const QTimeZone &floatingZone, QObject *parent)
    : EventStore(parent)
    , m_floatingZone(floatingZone)
    , m_cancel(g_cancellable_new(), [](GCancellable *cancel) { g_object_unref(cancel); })
    , m_connections(std::make_shared<EdsConnections>())
{
    m_worker.setMaxThreadCount(1);
}

EdsEventStore::~EdsEventStore()
{
    g_cancellable_cancel(m_cancel.get());
    m_worker.waitForDone();
}

bool EdsEventStore::registryAnswers()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *daemon = bus.interface();
    return daemon->isServiceRegistered(registryService).value()
        || daemon->activatableServiceNames().value().contains(registryService);
}

CalendarAuthorizationStatus EdsEventStore::authorizationStatus() const
{
    return registryAnswers() ? CalendarAuthorizationStatus::FullAccess
                             : CalendarAuthorizationStatus::NotDetermined;
}

QString EdsEventStore::noCalendarsMessage() const
{
    return u"The desktop's calendar store has no calendars. Add an account in the desktop's settings, or a "
           "calendar in a calendar program, and it shows here."_s;
}

QCoro::Task<CalendarAccessOutcome> EdsEventStore::requestFullAccess()
{
    if (registryAnswers())
        co_return CalendarAccessOutcome {true, std::nullopt};
    co_return CalendarAccessOutcome {false, u"The desktop's calendar store is not running."_s};
}

QCoro::Task<QList<EventStoreCalendar>> EdsEventStore::calendars()
{
    return onCalendarWorker<QList<EventStoreCalendar>>(
        m_worker, [connections = m_connections, cancel = m_cancel] {
            return readCalendars(*connections, cancel.get());
        });
}

QCoro::Task<QList<EventStoreEvent>> EdsEventStore::events(
    QSet<QString> calendarIds, QDateTime start, QDateTime end)
{
    return onCalendarWorker<QList<EventStoreEvent>>(m_worker,
        [connections = m_connections, calendarIds, start, end, zone = m_floatingZone, cancel = m_cancel] {
            return readEvents(*connections, calendarIds, start, end, zone, cancel.get());
        });
}
