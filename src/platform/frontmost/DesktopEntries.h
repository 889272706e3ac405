#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

/// How a window is named after the application it belongs to: its desktop id and the name of its
/// desktop entry, read from the desktop's own files. Another process's environment is never read.
namespace DesktopEntries {

/// The application id of a systemd unit in a /proc/<pid>/cgroup text
/// ("app-gnome-org.gnome.Terminal-1234.scope" gives "org.gnome.Terminal"); none outside one.
std::optional<QString> desktopIdFromCgroup(const QString &cgroupText);

/// The process's short name from /proc/<pid>/comm.
std::optional<QString> processName(qint64 pid);
/// The text of /proc/<pid>/cgroup.
QString cgroupText(qint64 pid);

/// Desktop entries in the applications folders of the XDG data directories, read once.
class Directory {
public:
    /// The folders to search; empty means the XDG data directories' "applications".
    explicit Directory(QStringList folders = {});

    /// The id of the entry whose StartupWMClass or file name matches a WM_CLASS part, ignoring case.
    std::optional<QString> idForWindowClass(const QString &instance, const QString &className);
    /// The entry's Name in the user's language, else its plain Name.
    std::optional<QString> localizedName(const QString &desktopId);

    /// An installed application as its entry describes it.
    struct Application {
        /// The entry's file name without ".desktop".
        QString id;
        /// The Name in the user's language, else the plain Name; empty when the entry has none.
        QString name;
        /// The Icon value: a theme icon name or an absolute path; empty when the entry has none.
        QString icon;
    };
    /// None when no entry has the id (compared ignoring case).
    std::optional<Application> application(const QString &desktopId);

private:
    struct Entry {
        QString id;
        QString wmClass;
        QString name;
        QString icon;
        QHash<QString, QString> localizedNames;
    };
    void load();
    const Entry *find(const QString &desktopId);

    QStringList m_folders;
    bool m_loaded = false;
    QHash<QString, Entry> m_byId; ///< by lower-case id
};

} // namespace DesktopEntries
