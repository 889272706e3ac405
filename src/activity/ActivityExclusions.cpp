#include "activity/ActivityExclusions.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace ActivityExclusions {

namespace {

constexpr std::array<QStringView, 8> excludedIdPrefixes {u"com.apple.notificationcenter",
    u"com.apple.loginwindow", u"com.apple.controlcenter", u"com.apple.quicklook", u"org.gnome.shell",
    u"org.kde.plasma", u"xfce4-panel", u"xfce4-notifyd"};

constexpr std::array<QStringView, 13> excludedNamePhrases {u"login window", u"notification center",
    u"control center", u"dock", u"systemuiserver", u"window server", u"quick look", u"spotlight",
    u"screensaver", u"screen locker", u"plasmashell", u"gnome shell", u"notification daemon"};

} // namespace

const QSet<QString> &builtInIds()
{
    static const QSet<QString> ids {ownDesktopId.toString().toLower(), u"com.apple.loginwindow"_s,
        u"com.apple.notificationcenterui"_s, u"com.apple.controlcenter"_s, u"com.apple.dock"_s,
        u"com.apple.systemuiserver"_s, u"com.apple.finder"_s, u"com.apple.documentsapp"_s,
        u"com.apple.quicklook.ui.helper"_s, u"com.apple.spotlight"_s, u"com.apple.siri"_s,
        u"com.apple.talagent"_s,
        // This desktop's shell, panels, docks, lock screens and notification daemons.
        u"gnome-shell"_s, u"org.gnome.shell"_s, u"plasmashell"_s, u"org.kde.plasmashell"_s, u"xfce4-panel"_s,
        u"xfdesktop"_s, u"lxpanel"_s, u"mate-panel"_s, u"plank"_s, u"gnome-screensaver"_s, u"light-locker"_s,
        u"xscreensaver"_s, u"i3lock"_s, u"kscreenlocker_greet"_s, u"xfce4-notifyd"_s, u"dunst"_s,
        u"notify-osd"_s, u"org.kde.kded6"_s};
    return ids;
}

bool isExcluded(const ActivitySnapshot &snapshot, const QSet<QString> &personExcluded)
{
    const QString id = snapshot.bundleIdentifier.toLower();
    const QString name = snapshot.appName.toLower();
    if (builtInIds().contains(id) || personExcluded.contains(id))
        return true;
    if (name == QCoreApplication::applicationName().toLower() && !name.isEmpty())
        return true;
    for (QStringView prefix : excludedIdPrefixes) {
        if (id.startsWith(prefix))
            return true;
    }
    for (QStringView phrase : excludedNamePhrases) {
        if (name.contains(phrase))
            return true;
    }
    return false;
}

} // namespace ActivityExclusions
