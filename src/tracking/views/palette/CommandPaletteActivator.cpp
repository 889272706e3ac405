#include "tracking/views/palette/CommandPaletteActivator.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/links/WebLink.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"
#include "tracking/views/palette/CommandPaletteImportFlow.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "workmanagement/ExternalWorkProjectAssociationRequest.h"
#include "workmanagement/WorkManagementService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

using Kind = CommandPaletteEntry::Kind;
using ActionKind = CommandPaletteActionEntry::Kind;

CommandPaletteActivator::CommandPaletteActivator(CommandPaletteModel *palette)
    : QObject(palette)
    , m_palette(palette)
{
}

void CommandPaletteActivator::close()
{
    m_palette->setPresented(false);
}

void CommandPaletteActivator::clearTaskSelection()
{
    CommandPaletteBindings *bindings = m_palette->bindings();
    bindings->setTaskSearchText(QString());
    bindings->clearSelectedTask();
    m_palette->services().center->post(AppNotificationName::clearTaskFilters);
}

bool CommandPaletteActivator::isLoadingIssues() const
{
    return m_palette->services().workManagement->isLoadingIssues();
}

void CommandPaletteActivator::activate(const CommandPaletteEntry &entry)
{
    // A row whose task, project or client was deleted since the list was built does nothing.
    if (entry.kind == Kind::Section || entry.isStale())
        return;
    CommandPaletteBindings *bindings = m_palette->bindings();
    clearTaskSelection();
    switch (entry.kind) {
    case Kind::Section:
        break;
    case Kind::Navigation:
        bindings->setTaskSearchText(QString());
        bindings->setSelectedSidebarItem(entry.navigationItem);
        close();
        break;
    case Kind::CalendarEvent:
        bindings->setSelectedSidebarItem(SidebarItem::Tracking);
        close();
        break;
    case Kind::RunningTask:
        m_palette->openActions({CommandPaletteActionContext::Kind::RunningTask, entry.task, std::nullopt});
        break;
    case Kind::RecentTask:
    case Kind::Task:
        startTimer(*entry.task.get());
        break;
    case Kind::ExternalWork:
        m_palette->openActions({CommandPaletteActionContext::Kind::ExternalWork, {}, entry.externalWork});
        break;
    case Kind::Action:
        perform(*entry.action);
        break;
    case Kind::Project:
        openProject(*entry.project.get());
        break;
    case Kind::Client:
        bindings->setTaskSearchText(QString());
        bindings->setSelectedClientId(entry.client.get()->id());
        bindings->setSelectedProjectId(std::nullopt);
        bindings->setSelectedSidebarItem(SidebarItem::Clients);
        close();
        break;
    case Kind::AiChat:
        bindings->setTaskSearchText(QString());
        bindings->setShowAIChat(true);
        close();
        break;
    }
}

void CommandPaletteActivator::perform(const CommandPaletteActionEntry &action)
{
    switch (action.kind) {
    case ActionKind::StartTask:
        if (TaskItem *task = action.task.get())
            startTimer(*task);
        break;
    case ActionKind::StopTimer:
        m_palette->services().timer->stop();
        close();
        break;
    case ActionKind::OpenTaskExternal:
    case ActionKind::OpenExternalWork:
        WebLink::open(action.url);
        close();
        break;
    case ActionKind::CopyTaskExternalURL:
    case ActionKind::CopyExternalWorkURL:
        if (WebLink::openable(action.url)) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(action.url.toString(QUrl::FullyEncoded));
        }
        close();
        break;
    case ActionKind::FindExternalWork:
        if (TaskItem *task = action.task.get())
            m_palette->beginExternalWorkSearch(task->name());
        break;
    case ActionKind::StartExternalWork:
        importExternalWork(*action.item, true);
        break;
    case ActionKind::ImportExternalWork:
        importExternalWork(*action.item, false);
        break;
    case ActionKind::LinkExternalProject:
        requestProjectAssociation(*action.item, action.startTimer, !action.startTimer);
        break;
    case ActionKind::OpenVeltoProject:
        if (Project *project = action.project.get())
            openProject(*project);
        break;
    }
}

void CommandPaletteActivator::startTimer(TaskItem &task)
{
    clearTaskSelection();
    m_palette->setLastSelectedTaskId(task.id());
    m_palette->services().timer->start(task, QString());
    close();
}

void CommandPaletteActivator::openProject(Project &project)
{
    CommandPaletteBindings *bindings = m_palette->bindings();
    bindings->setTaskSearchText(QString());
    bindings->setSelectedClientId(
        project.client() ? std::optional<QUuid>(project.client()->id()) : std::nullopt);
    bindings->setSelectedProjectId(project.id());
    bindings->setSelectedSidebarItem(SidebarItem::Clients);
    close();
}

void CommandPaletteActivator::importExternalWork(const CommandPaletteExternalWorkItem &item, bool startTimer)
{
    const std::optional<WorkManagementProjectLink> link
        = CommandPaletteExternalWork::projectLink(item, m_palette->projectLinks());
    Project *project = link ? m_palette->localProject(link->veltoProjectId) : nullptr;
    if (!project) {
        requestProjectAssociation(item, startTimer, !startTimer);
        return;
    }
    if (!startTimer)
        m_palette->bindings()->setSelectedSidebarItem(SidebarItem::Tracking);
    CommandPaletteImportFlow::Request request {
        item, ModelRef<Project>(project), m_palette->bindings()->sectionRoute(), startTimer};
    close();
    CommandPaletteImportFlow::start(m_palette->services(), std::move(request));
}

void CommandPaletteActivator::requestProjectAssociation(
    const CommandPaletteExternalWorkItem &item, bool startTimer, bool mapOnly)
{
    close();
    ExternalWorkProjectAssociationRequest request;
    request.provider = item.provider;
    request.issue = item.issue;
    request.startTimer = startTimer;
    request.mapOnly = mapOnly;
    NotificationCenter *center = m_palette->services().center;
    QTimer::singleShot(associationDelayMs, center, [center, request] {
        center->post(
            AppNotificationName::presentExternalWorkProjectAssociation, QVariant::fromValue(request));
    });
}
