#include "platform/autostart/LaunchAtLogin.h"

#include "platform/autostart/DesktopEntryExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ourMarker = u"X-Velto-LaunchAtLogin=true"_s;

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

/// The value of `key` in the [Desktop Entry] group, trimmed; empty when absent.
QString entryValue(const QString &text, const QString &key)
{
    bool inEntryGroup = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inEntryGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString programPath, QString configFolder)
    : m_programPath(std::move(programPath))
    , m_configFolder(std::move(configFolder))
{
}

LaunchAtLogin LaunchAtLogin::forThisProgram()
{
    return LaunchAtLogin(QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString LaunchAtLogin::entryPath() const
{
    return m_configFolder + u"/autostart/"_s + entryFileName;
}

QString LaunchAtLogin::entryText() const
{
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=Velto\n"
           u"Comment=Time tracking for freelancers and small teams\n"
           u"Exec=%1\n"
           u"Icon=com.fernlake.Velto\n"
           u"Terminal=false\n"
           u"X-GNOME-Autostart-enabled=true\n"
           u"%2\n"_s.arg(DesktopEntryExec::value({m_programPath}), ourMarker);
}

bool LaunchAtLogin::isOurs(const QString &text) const
{
    return text.split(u'\n').contains(ourMarker);
}

LaunchAtLogin::Status LaunchAtLogin::status() const
{
    const std::optional<QString> text = readText(entryPath());
    if (!text || !isOurs(*text))
        return Status::NotRegistered;
    if (entryValue(*text, u"Hidden"_s).compare(u"true"_s, Qt::CaseInsensitive) == 0
        || entryValue(*text, u"X-GNOME-Autostart-enabled"_s).compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return Status::NotRegistered;
    return Status::Enabled;
}

bool LaunchAtLogin::registerEntry(QString *error) const
{
    const QString wanted = entryText();
    if (readText(entryPath()) == wanted)
        return true;
    if (!QDir().mkpath(m_configFolder + u"/autostart"_s)) {
        if (error)
            *error = u"Cannot create the folder %1"_s.arg(m_configFolder + u"/autostart"_s);
        return false;
    }
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool LaunchAtLogin::unregisterEntry(QString *error) const
{
    const std::optional<QString> text = readText(entryPath());
    if (!text || !isOurs(*text))
        return true;
    QFile file(entryPath());
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
