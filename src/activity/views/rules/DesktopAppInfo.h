#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace DesktopEntries {
class Directory;
}
class QQmlEngine;

/// The name and icon of an installed application by its desktop id, as the Rules screen shows
/// them. Each id is looked up once per run.
class DesktopAppInfo {
public:
    struct App {
        /// The entry's name in the user's language; empty when the entry gives none.
        QString name;
        /// The entry's file name without ".desktop".
        QString id;
        /// An image source for the application's icon; empty when it has none we can draw.
        QUrl iconSource;
    };

    static inline const QString providerId = QStringLiteral("velto-app-icon");

    /// The folders to search; empty means the XDG data directories' "applications".
    explicit DesktopAppInfo(QStringList folders = {});
    ~DesktopAppInfo();

    /// None when no desktop entry has the id.
    std::optional<App> find(const QString &desktopId);

    /// The name a rule shows: the entry's name, else its id; none when not installed.
    std::optional<QString> ruleDisplayName(const QString &desktopId);
    /// The name a review card shows: the entry's name, else the name captured with the session.
    QString sessionDisplayName(const QString &desktopId, const QString &capturedName);

    /// Lets `engine` draw theme icons under "image://velto-app-icon/<name>".
    static void installImageProvider(QQmlEngine *engine);

private:
    static QUrl iconSourceFor(const QString &icon);

    std::unique_ptr<DesktopEntries::Directory> m_directory;
    QHash<QString, std::optional<App>> m_cache; ///< by lower-case id
};
