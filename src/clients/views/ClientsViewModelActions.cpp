// The clients screen's actions: editor requests, archiving, deleting and the insight card's.
#include "backend/AuthController.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientOrder.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/ClientsViewModel.h"
#include "clients/views/EditorEnvironment.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/TaxonomySyncService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClientsScreen, "com.fernlake.Velto.ClientsScreen")

using namespace Qt::StringLiterals;

void ClientsViewModel::newClient()
{
    if (canManage())
        m_inspector->setRequest(ClientsEditorRequest::client(ClientEditorRequest::create()));
}

void ClientsViewModel::editClient(const QString &clientId)
{
    if (Client *client = clientById(clientId); client && canManage())
        m_inspector->setRequest(ClientsEditorRequest::client(ClientEditorRequest::edit(client)));
}

void ClientsViewModel::addProject()
{
    if (Client *client = selectedClient(); client && canManage())
        m_inspector->setRequest(ClientsEditorRequest::project(ProjectEditorRequest::create(client)));
}

void ClientsViewModel::editProject(const QString &projectId)
{
    if (Project *project = projectById(projectId); project && canManage())
        m_inspector->setRequest(ClientsEditorRequest::project(ProjectEditorRequest::edit(project)));
}

void ClientsViewModel::save(const QString &reason)
{
    try {
        m_services.context->save(reason);
    } catch (const StoreError &error) {
        // The change stays in memory; the next successful save writes it.
        qCWarning(lcClientsScreen, "Failed to save %s: %s", qUtf8Printable(reason),
            qUtf8Printable(error.message()));
    }
}

void ClientsViewModel::writeClientThrough(Client &client)
{
    if (!m_services.auth->isSignedIn())
        return;
    // Under the editors' environment, which outlives this screen: the write finishes after it goes.
    // A failed write leaves the client pending for the next sync pass.
    BackgroundTask::start(m_services.editors,
        [ref = ModelRef<Client>(&client)](
            QPointer<EditorEnvironment> environment, CancellationToken) -> QCoro::Task<> {
            Client *target = ref.get();
            if (!environment || !target)
                co_return;
            try {
                co_await environment->syncService().updateClient(*target);
            } catch (const std::exception &error) {
                qCInfo(lcClientsScreen, "Client write stays pending: %s", error.what());
            }
        });
}

void ClientsViewModel::writeProjectThrough(Project &project)
{
    if (!m_services.auth->isSignedIn())
        return;
    BackgroundTask::start(m_services.editors,
        [ref = ModelRef<Project>(&project)](
            QPointer<EditorEnvironment> environment, CancellationToken) -> QCoro::Task<> {
            Project *target = ref.get();
            if (!environment || !target)
                co_return;
            try {
                co_await environment->syncService().updateProject(*target);
            } catch (const std::exception &error) {
                qCInfo(lcClientsScreen, "Project write stays pending: %s", error.what());
            }
        });
}

void ClientsViewModel::toggleClientArchived(const QString &clientId)
{
    Client *client = clientById(clientId);
    if (!client || !canManage())
        return;
    client->setArchived(!client->isArchived());
    client->setUpdatedAt(m_services.clock->now());
    client->setNeedsSync(true);
    save(u"archive client"_s);
    if (client->isArchived() && !m_showArchivedClients && selectedClient() == client)
        setSelectedClient(nullptr);
    writeClientThrough(*client);
}

void ClientsViewModel::toggleProjectArchived(const QString &projectId)
{
    Project *project = projectById(projectId);
    if (!project || !canManage())
        return;
    project->setArchived(!project->isArchived());
    project->setUpdatedAt(m_services.clock->now());
    project->setNeedsSync(true);
    save(u"archive project"_s);
    writeProjectThrough(*project);
}

void ClientsViewModel::requestDeleteClient(const QString &clientId)
{
    Client *client = clientById(clientId);
    if (!client || !canManage() || client->supabaseId())
        return;
    m_deleting = ModelRef<Client>(client);
    m_showDeleteConfirm = true;
    Q_EMIT deleteConfirmChanged();
}

QString ClientsViewModel::deleteMessage() const
{
    const Client *client = m_deleting.get();
    if (!client)
        return {};
    const qsizetype projects = m_metrics.value(client->id()).projectIds.size();
    return u"\"%1\" has %2 project(s). Deleting it will reassign projects to the Unassigned client."_s.arg(
        client->name(), QString::number(projects));
}

void ClientsViewModel::cancelDelete()
{
    if (!m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = false;
    Q_EMIT deleteConfirmChanged();
}

void ClientsViewModel::confirmDelete()
{
    m_showDeleteConfirm = false;
    // A sync may have removed or uploaded it while the question stood.
    if (Client *client = m_deleting.get(); client && !client->supabaseId() && canManage())
        deleteClient(*client);
    Q_EMIT deleteConfirmChanged();
}

void ClientsViewModel::deleteClient(Client &client)
{
    // Move the projects first: the client's projects are deleted with it, and their tasks and
    // time with them.
    std::vector<Project *> moving
        = m_services.context->fetch<Project>({[&](const Project &p) { return p.client() == &client; }});
    std::vector<Client *> others = m_services.context->fetch<Client>(
        {[&](const Client &c) { return &c != &client && c.workspaceId() == client.workspaceId(); }});
    std::stable_sort(others.begin(), others.end(),
        [](const Client *a, const Client *b) { return ClientOrder::nameAscending(*a, *b); });
    Client *target = nullptr;
    for (Client *candidate : others) {
        if (!candidate->supabaseId() && candidate->name() == u"Unassigned"_s) {
            target = candidate;
            break;
        }
    }
    for (Client *candidate : others) {
        if (!target && candidate->name().toLower() == u"unassigned"_s)
            target = candidate;
    }
    const QDateTime now = m_services.clock->now();
    std::vector<ModelRef<Project>> synced;
    for (Project *project : moving) {
        project->setClient(target);
        // A project the backend holds carries its new client with the next write.
        if (project->supabaseId()) {
            project->setUpdatedAt(now);
            project->setNeedsSync(true);
            synced.emplace_back(project);
        }
    }
    if (selectedClient() == &client)
        setSelectedClient(nullptr);
    m_services.context->remove(&client);
    save(u"delete client"_s);
    for (const ModelRef<Project> &ref : synced) {
        if (Project *project = ref.get())
            writeProjectThrough(*project);
    }
}

void ClientsViewModel::retryInsights()
{
    const Client *client = selectedClient();
    const std::optional<QUuid> workspaceId = m_services.auth->workspaceId();
    if (!client || !client->supabaseId() || !workspaceId)
        return;
    if (m_insights->insightsState().kind == ClientInsightsState::Kind::Error)
        m_insights->fetchInsights(*client->supabaseId(), *workspaceId, true);
}

void ClientsViewModel::refreshInsights()
{
    const Client *client = selectedClient();
    const std::optional<QUuid> workspaceId = m_services.auth->workspaceId();
    if (client && client->supabaseId() && workspaceId)
        m_insights->fetchInsights(*client->supabaseId(), *workspaceId, true);
}

void ClientsViewModel::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
