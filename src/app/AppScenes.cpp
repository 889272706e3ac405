#include "app/AppScenes.h"

#include "app/AppCommands.h"
#include "app/FeedbackFormModel.h"
#include "app/VeltoApp.h"
#include "kit/controls/AppAccentSetting.h"
#include "platform/foundation/Logging.h"
#include "platform/memory/HeapRelease.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/updates/UpdaterService.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

using namespace Qt::StringLiterals;

// The popover's and the sidebar's views; imported here so every program that builds the scenes has them.
Q_IMPORT_QML_PLUGIN(Velto_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskCardsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_InsightsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_WorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_SummaryPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Reports_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EstimatesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_RulesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_WorkManagementPlugin)
Q_IMPORT_QML_PLUGIN(Velto_InvoicesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ReportSheetPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportSheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AISettingsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AssistantPlugin)
Q_IMPORT_QML_PLUGIN(Velto_LedgerPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Tracking_LedgerRowsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EntryRowsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TrackingWorkspacePlugin)

Q_LOGGING_CATEGORY(lcScenes, "com.fernlake.Velto.App")

namespace {

QString sceneFile(const QString &identifier)
{
    if (identifier == AppScenes::mainIdentifier)
        return u"MainWindowScene.qml"_s;
    if (identifier == AppScenes::feedbackIdentifier)
        return u"FeedbackScene.qml"_s;
    if (identifier == AppScenes::settingsIdentifier)
        return u"SettingsScene.qml"_s;
    if (identifier == AppScenes::updatesIdentifier)
        return u"UpdateCheckScene.qml"_s;
    if (identifier == AppScenes::menuBarExtraIdentifier)
        return u"MenuBarExtraScene.qml"_s;
    return {};
}

QUrl sceneUrl(const QString &identifier)
{
    const QString file = sceneFile(identifier);
    return file.isEmpty() ? QUrl() : QUrl(u"qrc:/qt/qml/Velto/App/"_s + file);
}

bool isShownMainWindow(QWindow *window, bool byTitle)
{
    if (!window->isVisible())
        return false;
    return byTitle ? window->title() == u"Velto"_s : window->objectName() == AppScenes::mainIdentifier;
}

} // namespace

AppScenes::AppScenes(VeltoApp *app)
    : QObject(app)
    , m_app(app)
    , m_engine(new QQmlEngine(this))
{
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    AppAccentSetting::attach(m_engine, app->settings());
}

AppScenes::~AppScenes()
{
    if (m_fontReader)
        m_fontReader->wait();
    // Scenes still loading, and windows, go before the engine that built them.
    qDeleteAll(m_loading);
    for (const QPointer<QQuickWindow> &window : std::as_const(m_windows))
        delete window.data();
    for (const QPointer<QQuickWindow> &window : std::as_const(m_closed))
        delete window.data();
    delete m_statusItemMenu;
}

void AppScenes::declare()
{
    // Loading the scenes' types (Qt Quick's, the style's plugins, every module they import) keeps the
    // loader thread busy for about a tenth of a second: the event loop turns meanwhile.
    for (const QString &identifier : {mainIdentifier, menuBarExtraIdentifier}) {
        auto *component
            = new QQmlComponent(m_engine, sceneUrl(identifier), QQmlComponent::Asynchronous, this);
        m_loading.insert(identifier, component);
        // Queued: the component is done with when its window is made, not inside its own signal.
        connect(component, &QQmlComponent::statusChanged, this, &AppScenes::makeLoadedScenes,
            Qt::QueuedConnection);
    }
    // The first text the windows make reads the font database (fontconfig's configuration and cache,
    // 10-20 ms): read on a thread of its own meanwhile.
    m_fontReader = QThread::create([] { QFontDatabase::families(); });
    m_fontReader->setParent(this);
    m_fontReader->start(QThread::LowPriority);
    makeLoadedScenes();
}

void AppScenes::makeLoadedScenes()
{
    for (const QQmlComponent *component : std::as_const(m_loading)) {
        if (component->isLoading())
            return;
    }
    if (m_loading.isEmpty())
        return;
    // Both in one turn, and the main window shown on the next, so that an event that came in meanwhile
    // is handled between the making and the first frame. The popover comes before the main window's
    // appearance, which hands the session over: its icon is to show while the restore runs.
    const std::unique_ptr<QQmlComponent> main(m_loading.take(mainIdentifier));
    const std::unique_ptr<QQmlComponent> popover(m_loading.take(menuBarExtraIdentifier));
    QPointer<QQuickWindow> window = createWindow(mainIdentifier, *main);
    StatusItem *statusItem = m_app->statusItem();
    statusItem->setPopover(createWindow(menuBarExtraIdentifier, *popover));
    statusItem->setToolTip(u"Velto"_s);
    m_statusItemMenu = buildStatusItemMenu();
    statusItem->setContextMenu(m_statusItemMenu);
    QMetaObject::invokeMethod(
        this,
        [this, window] {
            m_declared = true;
            Q_EMIT declared();
            if (window)
                show(window, mainIdentifier);
        },
        Qt::QueuedConnection);
}

QQuickWindow *AppScenes::window(const QString &identifier) const
{
    return m_windows.value(identifier);
}

QQuickWindow *AppScenes::openWindow(const QString &identifier)
{
    QQuickWindow *window = m_windows.value(identifier);
    // Made at once would be a second one: the launch makes it when its scene is loaded.
    if (!window && m_loading.contains(identifier))
        return nullptr;
    if (!window)
        window = createWindow(identifier);
    if (!window)
        return nullptr;
    show(window, identifier);
    return window;
}

void AppScenes::show(QQuickWindow *window, const QString &identifier)
{
    if (window->isVisible()) {
        window->raise();
    } else {
        centreOverMainWindow(window, identifier);
        window->show();
    }
    window->requestActivate();
}

void AppScenes::centreOverMainWindow(QWindow *window, const QString &identifier) const
{
    // The popover has its own place at the tray icon; other windows open over the main one.
    if (identifier == mainIdentifier || identifier == menuBarExtraIdentifier)
        return;
    QWindow *main = m_windows.value(mainIdentifier);
    if (!main || !main->isVisible())
        return;
    const QRect frame = main->frameGeometry();
    window->setPosition(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

void AppScenes::showMainWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (bool byTitle : {false, true}) {
        for (QWindow *window : windows) {
            if (isShownMainWindow(window, byTitle)) {
                window->raise();
                window->requestActivate();
                return;
            }
        }
    }
    openWindow(mainIdentifier);
}

QQuickWindow *AppScenes::createWindow(const QString &identifier)
{
    const QUrl url = sceneUrl(identifier);
    if (url.isEmpty())
        return nullptr;
    QQmlComponent component(m_engine, url);
    return createWindow(identifier, component);
}

QQuickWindow *AppScenes::createWindow(const QString &identifier, QQmlComponent &component)
{
    QVariantMap properties {{u"app"_s, QVariant::fromValue(m_app)}};
    if (identifier == feedbackIdentifier)
        properties.insert(
            u"form"_s, QVariant::fromValue(new FeedbackFormModel(m_app->errorReporting(), this)));
    if (identifier == updatesIdentifier)
        properties.insert(u"updater"_s, QVariant::fromValue(m_app->updaterService()));

    QObject *object = component.createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        veltoError(lcScenes, "AppScenes")
            << "Could not build the window " << identifier << ": " << component.errorString();
        delete object;
        return nullptr;
    }
    if (auto *form = properties.value(u"form"_s).value<FeedbackFormModel *>())
        form->setParent(window);
    m_windows.insert(identifier, window);
    if (identifier != menuBarExtraIdentifier)
        releaseWhenClosed(identifier, window);
    Q_EMIT windowCreated(identifier, window);
    return window;
}

void AppScenes::releaseWhenClosed(const QString &identifier, QQuickWindow *window)
{
    // A hidden window keeps its items, their images and caches, and its animations keep running: a
    // window that closed (nothing here hides one otherwise) goes, and the heap it leaves is handed back.
    connect(window, &QWindow::visibleChanged, this, [this, identifier, window](bool visible) {
        if (visible)
            return;
        QTimer::singleShot(0, this, [this, identifier, closed = QPointer<QQuickWindow>(window)] {
            if (!closed || closed->isVisible())
                return; // opened again at once
            if (m_windows.value(identifier) == closed)
                m_windows.remove(identifier);
            m_closed.removeAll(nullptr);
            m_closed.append(closed);
            connect(closed, &QObject::destroyed, this, [] { HeapRelease::releaseNow(); });
            closed->deleteLater();
        });
    });
}

QMenu *AppScenes::buildStatusItemMenu()
{
    auto *menu = new QMenu();
    AppCommands *commands = m_app->commands();
    // The Dock menu's items: a tray has no Dock icon to bring a closed window back, so they open it.
    QList<QAction *> needAccount {menu->addAction(tr("New Task"), commands, &AppCommands::newTask)};
    menu->addSeparator();
    for (const auto &[title, section] : {std::pair {tr("Tracking"), u"Tracking"_s},
             std::pair {tr("Summary"), u"Summary"_s}, std::pair {tr("Reports"), u"Reports"_s}}) {
        needAccount.append(
            menu->addAction(title, commands, [commands, section] { commands->navigateToSection(section); }));
    }
    // Signed out there is no task to make and no section to show: they wait for a sign-in.
    const auto followSignIn = [commands, needAccount] {
        for (QAction *action : needAccount)
            action->setEnabled(commands->accountCommandsEnabled());
    };
    followSignIn();
    connect(commands, &AppCommands::accountCommandsEnabledChanged, menu, followSignIn);
    menu->addSeparator();
    menu->addAction(tr("Open Velto"), m_app, &VeltoApp::showMainWindow);
    menu->addAction(tr("Settings…"), commands, &AppCommands::openSettings);
    menu->addAction(tr("Send Feedback…"), commands, &AppCommands::sendFeedback);
    menu->addAction(tr("Check for Updates…"), commands, &AppCommands::checkForUpdates);
    menu->addSeparator();
    menu->addAction(tr("Quit Velto"), commands, &AppCommands::quit);
    return menu;
}
