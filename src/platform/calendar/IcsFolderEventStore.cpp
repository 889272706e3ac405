#include "platform/calendar/IcsFolderEventStore.h"

#include "platform/calendar/CalendarWorker.h"
#include "platform/calendar/IcsCalendarFile.h"
#include "platform/foundation/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCalendarFolder, "com.fernlake.Velto.CalendarFolder")

namespace {
struct CalendarFile {
    QString id; // the path inside the folder, so it stays the same from one read to the next
    QString path;
    QString account;
};

QList<CalendarFile> calendarFiles(const QString &folder)
{
    QList<CalendarFile> files;
    const auto addFiles = [&files](const QDir &dir, const QString &account, const QString &idPrefix) {
        for (const QFileInfo &info : dir.entryInfoList({u"*.ics"_s}, QDir::Files, QDir::Name))
            files.append({idPrefix + info.fileName(), info.filePath(), account});
    };
    const QDir root(folder);
    addFiles(root, IcsFolderEventStore::localAccountTitle, QString());
    for (const QFileInfo &account : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        addFiles(QDir(account.filePath()), account.fileName(), account.fileName() + u'/');
    return files;
}

// A bad file costs only itself: the others are still read.
std::optional<IcsCalendarFile> readFile(const CalendarFile &file)
{
    QFile input(file.path);
    if (input.size() > IcsFolderEventStore::maxFileBytes) {
        veltoWarning(lcCalendarFolder, "IcsFolderEventStore")
            << "Skipping calendar file larger than " << IcsFolderEventStore::maxFileBytes
            << " bytes: " << file.id;
        return std::nullopt;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        veltoWarning(lcCalendarFolder, "IcsFolderEventStore")
            << "Skipping unreadable calendar file: " << file.id << " (" << input.errorString() << ")";
        return std::nullopt;
    }
    auto parsed = IcsCalendarFile::parse(input.readAll());
    if (!parsed)
        veltoWarning(lcCalendarFolder, "IcsFolderEventStore")
            << "Skipping calendar file that is not iCalendar: " << file.id;
    return parsed;
}

QList<EventStoreCalendar> readCalendars(const QString &folder, const std::atomic_bool &stop)
{
    QList<EventStoreCalendar> calendars;
    for (const CalendarFile &file : calendarFiles(folder)) {
        if (stop)
            break;
        const auto parsed = readFile(file);
        if (!parsed)
            continue;
        EventStoreCalendar calendar;
        calendar.id = file.id;
        calendar.title = parsed->name().value_or(QFileInfo(file.path).completeBaseName());
        calendar.sourceTitle = file.account;
        calendar.color = parsed->color();
        calendar.allowsContentModifications = QFileInfo(file.path).isWritable();
        calendars.append(calendar);
    }
    // The files read before a stop are not the folder's calendars: a reader would take the
    // missing ones for deleted.
    if (stop)
        return {};
    return calendars;
}

QList<EventStoreEvent> readEvents(const QString &folder, const QSet<QString> &calendarIds,
    const QDateTime &start, const QDateTime &end, const QTimeZone &floatingZone, const std::atomic_bool &stop)
{
    const QList<CalendarFile> files = calendarFiles(folder);
    QSet<QString> existing;
    for (const CalendarFile &file : files)
        existing.insert(file.id);
    const QSet<QString> wanted = EventStore::calendarsToRead(calendarIds, existing);

    QList<EventStoreEvent> events;
    for (const CalendarFile &file : files) {
        if (stop)
            break;
        if (!wanted.contains(file.id))
            continue;
        if (const auto parsed = readFile(file))
            events.append(parsed->events(file.id, start, end, floatingZone, stop));
    }
    if (stop)
        return {};
    return events;
}

} // namespace

IcsFolderEventStore::IcsFolderEventStore(
    const QString &folder, const QTimeZone &floatingZone, QObject *parent)
    : EventStore(parent)
    , m_folder(folder)
    , m_floatingZone(floatingZone)
{
    m_worker.setMaxThreadCount(1);
}

IcsFolderEventStore::~IcsFolderEventStore()
{
    *m_stop = true;
    m_worker.waitForDone();
}

QString IcsFolderEventStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/calendars"_s;
}

CalendarAuthorizationStatus IcsFolderEventStore::authorizationStatus() const
{
    if (!QFileInfo::exists(m_folder))
        return CalendarAuthorizationStatus::NotDetermined;
    // Opened rather than judged by its mode bits, which say nothing of what this process may do.
    const int descriptor
        = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return CalendarAuthorizationStatus::Denied;
    ::close(descriptor);
    return CalendarAuthorizationStatus::FullAccess;
}

QCoro::Task<CalendarAccessOutcome> IcsFolderEventStore::requestFullAccess()
{
    if (!QFileInfo::exists(m_folder)) {
        const QFileInfo info(m_folder);
        const bool made = QDir().mkpath(info.absolutePath())
            && QDir().mkdir(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!made)
            co_return CalendarAccessOutcome {
                false, u"The calendars folder could not be created: %1"_s.arg(m_folder)};
    }
    co_return CalendarAccessOutcome {
        authorizationStatus() == CalendarAuthorizationStatus::FullAccess, std::nullopt};
}

QString IcsFolderEventStore::noCalendarsMessage() const
{
    return u"No calendar store runs on this desktop, and the calendars folder has no calendars. Add one "
           ".ics file per calendar to %1; files in a subfolder belong to the account named after the "
           "subfolder."_s.arg(m_folder);
}

QCoro::Task<QList<EventStoreCalendar>> IcsFolderEventStore::calendars()
{
    return onCalendarWorker<QList<EventStoreCalendar>>(
        m_worker, [folder = m_folder, stop = m_stop] { return readCalendars(folder, *stop); });
}

QCoro::Task<QList<EventStoreEvent>> IcsFolderEventStore::events(
    QSet<QString> calendarIds, QDateTime start, QDateTime end)
{
    return onCalendarWorker<QList<EventStoreEvent>>(
        m_worker, [folder = m_folder, calendarIds, start, end, zone = m_floatingZone, stop = m_stop] {
            return readEvents(folder, calendarIds, start, end, zone, *stop);
        });
}
