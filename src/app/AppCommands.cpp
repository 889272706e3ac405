#include "app/AppCommands.h"

#include "app/AppScenes.h"
#include "app/VeltoApp.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/updates/UpdaterService.h"
#include "tracking/views/palette/CommandPaletteLauncher.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The window a new task goes to: the main window, else one titled with the product name,
// else any other open window that is not a panel such as the popover.
QWindow *newTaskWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible() && window->objectName() == AppScenes::mainIdentifier)
            return window;
    }
    for (QWindow *window : windows) {
        if (window->isVisible() && window->title().contains(u"Velto"_s))
            return window;
    }
    for (QWindow *window : windows) {
        const bool isPanel = window->type() == Qt::Tool || window->type() == Qt::Popup;
        if (window->isVisible() && !isPanel)
            return window;
    }
    return nullptr;
}

} // namespace

AppCommands::AppCommands(VeltoApp *app)
    : QObject(app)
    , m_app(app)
{
}

void AppCommands::setSignedIn(bool signedIn)
{
    if (m_signedIn == signedIn)
        return;
    m_signedIn = signedIn;
    Q_EMIT accountCommandsEnabledChanged();
}

void AppCommands::quit()
{
    QCoreApplication::quit();
}

void AppCommands::newTask()
{
    // Shortcuts reach here too: signed out, the sign-in window has nothing to put a task in.
    if (!m_signedIn)
        return;
    if (QWindow *window = newTaskWindow()) {
        window->raise();
        window->requestActivate();
        postLater(AppNotificationName::requestNewTask, 100ms);
        return;
    }
    m_app->scenes()->openWindow(AppScenes::mainIdentifier);
    postLater(AppNotificationName::requestNewTask, 300ms);
}

void AppCommands::generateReport()
{
    if (!m_signedIn)
        return;
    showMainWindowThen(AppNotificationName::requestAIReportGeneration, 100ms);
}

void AppCommands::viewReports()
{
    if (!m_signedIn)
        return;
    showMainWindowThen(AppNotificationName::requestAIReportsView, 100ms);
}

void AppCommands::showCommandPalette()
{
    if (!m_signedIn)
        return;
    m_app->commandPaletteLauncher()->showCommandPalettePanel();
}

void AppCommands::sendFeedback()
{
    m_app->scenes()->openWindow(AppScenes::feedbackIdentifier);
}

void AppCommands::viewOnboarding()
{
    showMainWindowThen(AppNotificationName::requestOnboarding, 100ms);
}

void AppCommands::whatsNew()
{
    showMainWindowThen(AppNotificationName::requestWhatsNew, 100ms);
}

void AppCommands::checkForUpdates()
{
    UpdaterService *updater = m_app->updaterService();
    m_app->scenes()->openWindow(AppScenes::updatesIdentifier);
    updater->checkForUpdates();
}

void AppCommands::openSettings()
{
    m_app->scenes()->openWindow(AppScenes::settingsIdentifier);
}

void AppCommands::navigateToSection(const QString &sidebarItem)
{
    const std::optional<SidebarItem> item = SidebarItems::fromRawValue(sidebarItem);
    if (!item || !m_signedIn)
        return;
    m_app->showMainWindow();
    NotificationCenter *center = m_app->notificationCenter();
    QTimer::singleShot(100ms, center, [center, section = *item] {
        center->post(AppNotificationName::navigateToSidebarItem, QVariant::fromValue(section));
    });
}

QString AppCommands::shortcutText(const QVariant &shortcut) const
{
    const QKeySequence sequence = shortcut.metaType() == QMetaType::fromType<QKeySequence>()
        ? shortcut.value<QKeySequence>()
        : QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
    return sequence.toString(QKeySequence::NativeText);
}

void AppCommands::showMainWindowThen(const QString &notification, std::chrono::milliseconds delay)
{
    m_app->showMainWindow();
    postLater(notification, delay);
}

void AppCommands::postLater(const QString &notification, std::chrono::milliseconds delay)
{
    NotificationCenter *center = m_app->notificationCenter();
    QTimer::singleShot(delay, center, [center, notification] { center->post(notification); });
}
