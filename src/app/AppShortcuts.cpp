#include "app/AppShortcuts.h"

#include "app/AppCommands.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "models/TaskItem.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/foundation/Settings.h"
#include "platform/shortcuts/GlobalShortcutRegistrar.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

AppShortcuts::AppShortcuts(VeltoApp *app, GlobalShortcutRegistrar *registrar)
    : QObject(app)
    , m_app(app)
    , m_registrar(registrar)
{
}

void AppShortcuts::setUp()
{
    if (m_setUp)
        return;
    m_setUp = true;
    registerDefaultCommandPaletteShortcut(*m_registrar, *m_app->settings());
    VeltoApp *app = m_app;
    AppCommands *commands = app->commands();
    m_registrar->onKeyUp(GlobalShortcutName::startStopTimer, [this] { toggleTimerFromShortcut(); });
    m_registrar->onKeyUp(GlobalShortcutName::openDashboard, [app] { app->showMainWindow(); });
    m_registrar->onKeyUp(GlobalShortcutName::openPopover, [app] { app->setMenuPresented(true); });
    m_registrar->onKeyUp(GlobalShortcutName::commandPalette, [commands] { commands->showCommandPalette(); });
    m_registrar->onKeyUp(GlobalShortcutName::generateAIReport, [commands] { commands->generateReport(); });
    m_registrar->onKeyUp(GlobalShortcutName::openAIReports, [commands] { commands->viewReports(); });
}

void AppShortcuts::registerDefaultCommandPaletteShortcut(
    GlobalShortcutRegistrar &registrar, Settings &settings)
{
    if (settings.contains(GlobalShortcutRegistrar::settingsKey(GlobalShortcutName::commandPalette)))
        return;
    registrar.setShortcut(GlobalShortcutName::commandPalette, defaultCommandPaletteShortcut);
}

void AppShortcuts::toggleTimerFromShortcut()
{
    AppServices *services = m_app->services();
    ModelContainer *container = m_app->modelContainer();
    if (!services || !container)
        return;
    AuthController *auth = services->authController();
    const std::optional<QUuid> userId
        = auth->isSignedIn() ? auth->authState().userId() : std::optional<QUuid>();
    toggleTimer(*services->timerEngine(), container->mainContext(), userId, auth->workspaceId());
}

void AppShortcuts::toggleTimer(TimerEngine &timer, ModelContext &context, const std::optional<QUuid> &userId,
    const std::optional<QUuid> &workspaceId)
{
    // Stopping never needs a session: a timer left running after a sign-out can still be stopped.
    if (timer.isRunning()) {
        timer.stop(false, false);
        return;
    }
    if (!userId)
        return;
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate
        = [&](const TaskItem &task) { return !task.isArchived() && task.isInScope(workspaceId, userId); };
    descriptor.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)};
    descriptor.limit = 1;
    const std::vector<TaskItem *> tasks = context.fetch(descriptor);
    if (!tasks.empty())
        timer.start(*tasks.front(), QString());
}
