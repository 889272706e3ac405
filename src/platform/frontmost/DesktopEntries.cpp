#include "platform/frontmost/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace DesktopEntries {

namespace {

QString unescapeUnitName(QString text)
{
    // systemd writes a "-" inside a name as "\x2d".
    return text.replace(u"\\x2d"_s, u"-"_s);
}

QString readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(64 * 1024));
}

} // namespace

std::optional<QString> desktopIdFromCgroup(const QString &cgroupText)
{
    for (const QString &line : cgroupText.split(u'\n', Qt::SkipEmptyParts)) {
        const QString unit = line.section(u'/', -1);
        if (!unit.startsWith(u"app-"_s))
            continue;
        QString name = unit.mid(4);
        if (name.endsWith(u".scope"_s)) {
            name.chop(6);
            // app[-<launcher>]-<id>-<random>.scope
            name = name.section(u'-', 0, -2);
        } else if (name.endsWith(u".service"_s)) {
            name.chop(8);
            name = name.section(u'@', 0, 0);
        } else {
            continue;
        }
        // A launcher prefix has no dot; an application id has.
        const QString first = name.section(u'-', 0, 0);
        if (name.contains(u'-') && !first.contains(u'.'))
            name = name.section(u'-', 1);
        name = unescapeUnitName(name);
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<QString> processName(qint64 pid)
{
    const QString name = readSmallFile(u"/proc/%1/comm"_s.arg(pid)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString cgroupText(qint64 pid)
{
    return readSmallFile(u"/proc/%1/cgroup"_s.arg(pid));
}

Directory::Directory(QStringList folders)
    : m_folders(std::move(folders))
{
    if (m_folders.isEmpty()) {
        for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            m_folders << data + u"/applications"_s;
    }
}

void Directory::load()
{
    m_loaded = true;
    QStringList languages;
    const QLocale locale;
    languages << locale.name() << locale.name().section(u'_', 0, 0);
    for (const QString &folder : std::as_const(m_folders)) {
        const QDir dir(folder);
        for (const QString &fileName : dir.entryList({u"*.desktop"_s}, QDir::Files)) {
            Entry entry;
            entry.id = fileName.chopped(8);
            if (m_byId.contains(entry.id.toLower()))
                continue; // the earlier folder wins, as XDG says
            bool inMain = false;
            const QString text = readSmallFile(dir.filePath(fileName));
            for (QStringView line : QStringView(text).split(u'\n')) {
                line = line.trimmed();
                if (line.startsWith(u'[')) {
                    inMain = line == u"[Desktop Entry]";
                    continue;
                }
                const qsizetype equals = line.indexOf(u'=');
                if (!inMain || equals < 0)
                    continue;
                const QString key = line.left(equals).trimmed().toString();
                const QString value = line.mid(equals + 1).trimmed().toString();
                if (key == u"Name")
                    entry.name = value;
                else if (key == u"Icon")
                    entry.icon = value;
                else if (key == u"StartupWMClass")
                    entry.wmClass = value;
                else if (key.startsWith(u"Name["_s) && key.endsWith(u']'))
                    entry.localizedNames.insert(key.mid(5).chopped(1), value);
            }
            for (const QString &language : std::as_const(languages)) {
                if (entry.localizedNames.contains(language)) {
                    entry.name = entry.localizedNames.value(language);
                    break;
                }
            }
            m_byId.insert(entry.id.toLower(), entry);
        }
    }
}

const Directory::Entry *Directory::find(const QString &desktopId)
{
    if (!m_loaded)
        load();
    const auto it = m_byId.constFind(desktopId.toLower());
    return it == m_byId.cend() ? nullptr : &*it;
}

std::optional<QString> Directory::idForWindowClass(const QString &instance, const QString &className)
{
    if (!m_loaded)
        load();
    for (const Entry &entry : std::as_const(m_byId)) {
        if (!entry.wmClass.isEmpty()
            && (entry.wmClass.compare(className, Qt::CaseInsensitive) == 0
                || entry.wmClass.compare(instance, Qt::CaseInsensitive) == 0))
            return entry.id;
    }
    for (const QString &candidate : {className, instance}) {
        if (!candidate.isEmpty()) {
            if (const Entry *entry = find(candidate))
                return entry->id;
        }
    }
    return std::nullopt;
}

std::optional<QString> Directory::localizedName(const QString &desktopId)
{
    const Entry *entry = find(desktopId);
    if (!entry || entry->name.isEmpty())
        return std::nullopt;
    return entry->name;
}

std::optional<Directory::Application> Directory::application(const QString &desktopId)
{
    const Entry *entry = find(desktopId);
    if (!entry)
        return std::nullopt;
    return Application {entry->id, entry->name, entry->icon};
}

} // namespace DesktopEntries
