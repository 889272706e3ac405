// The External Work screen's loads, connections and imports.
#include "workmanagement/views/ExternalWorkPanelModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "models/Project.h"
#include "navigation/WorkspaceSection.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/links/BrowserOpener.h"
#include "platform/links/WebLink.h"
#include "platform/store/ModelRef.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationActions.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"
#include "workmanagement/views/ExternalWorkAssociationTexts.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExternalWork, "com.fernlake.Velto.ExternalWork")

using namespace Qt::StringLiterals;

namespace {

/// Data the service fetched this recently is shown again without a request.
constexpr qint64 externalWorkReuseSeconds = 120;

QHash<QString, bool> flagsOf(const ExternalWorkEnvironment::Services &s)
{
    return s.flags ? s.flags->flags() : QHash<QString, bool>();
}

} // namespace

void ExternalWorkPanelModel::appear()
{
    clearStaleFallbackProject();
    // A model made for this showing has just worked them out over every task and item.
    if (!m_matchesCurrent)
        recomputeMatches();
    startAction([](ExternalWorkPanelModel *self) { return self->refreshExternalWork(false); });
}

void ExternalWorkPanelModel::refresh()
{
    startAction([](ExternalWorkPanelModel *self) { return self->refreshExternalWork(true); });
}

QCoro::Task<> ExternalWorkPanelModel::refreshExternalWork(bool force)
{
    QPointer<ExternalWorkPanelModel> self(this);
    if (!m_environment || !m_environment->services().workManagement)
        co_return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    QPointer<WorkManagementService> work(s.workManagement);
    const auto started = scope();
    if (!started.first || !started.second)
        co_return;

    if (!force) {
        const std::optional<QDateTime> refreshedAt = work->lastExternalWorkRefreshAt();
        if (refreshedAt && refreshedAt->secsTo(m_environment->now()) < externalWorkReuseSeconds
            && !allItems().isEmpty()) {
            m_lastSyncAt = *refreshedAt;
            if (m_seen.isEmpty()) {
                for (const ExternalWorkItem &item : allItems())
                    m_seen.insert(item.id());
            }
            Q_EMIT changed();
            co_return;
        }
    }

    setIssueError(std::nullopt);
    const bool seenWasEmpty = m_seen.isEmpty();
    // The first failure of the load is the one shown: a later success must not hide it.
    std::optional<QString> firstFailure;
    const auto step = [&]() {
        if (!self || !work || !m_environment || scope() != started)
            return false;
        if (!firstFailure && work->lastError())
            firstFailure = work->lastError();
        return true;
    };

    co_await work->refreshState();
    if (!step())
        co_return;
    for (WorkManagementProvider provider : {WorkManagementProvider::Linear, WorkManagementProvider::Asana}) {
        if (!ExternalWorkInbox::takesPart(flagsOf(s), provider, work->state(provider)))
            continue;
        co_await work->loadProjectLinks(provider);
        if (!step())
            co_return;
        co_await work->loadProjects(provider);
        if (!step())
            co_return;
        if (provider == WorkManagementProvider::Linear)
            clearStaleFallbackProject();
        const std::optional<QString> projectId
            = provider == WorkManagementProvider::Linear && !m_selectedLinearProjectId.isEmpty()
            ? std::optional(m_selectedLinearProjectId)
            : std::nullopt;
        co_await work->loadIssues(provider, projectId);
        if (!step())
            co_return;
    }

    if (firstFailure)
        setIssueError(firstFailure);
    work->clearLastError();
    // The links were loaded again: the matches rest on them.
    recomputeMatches();
    m_lastSyncAt = m_environment->now();
    if (seenWasEmpty) {
        for (const ExternalWorkItem &item : allItems())
            m_seen.insert(item.id());
    }
    qCInfo(lcExternalWork) << "loaded" << allItems().size() << "external items";
    Q_EMIT changed();
}

QCoro::Task<> ExternalWorkPanelModel::reloadIssues(WorkManagementProvider provider)
{
    QPointer<ExternalWorkPanelModel> self(this);
    if (!m_environment || !m_environment->services().workManagement)
        co_return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    QPointer<WorkManagementService> work(s.workManagement);
    if (!ExternalWorkInbox::takesPart(flagsOf(s), provider, work->state(provider)))
        co_return;
    const std::optional<QString> projectId
        = provider == WorkManagementProvider::Linear && !m_selectedLinearProjectId.isEmpty()
        ? std::optional(m_selectedLinearProjectId)
        : std::nullopt;
    const auto started = scope();
    co_await work->loadIssues(provider, projectId);
    if (!self || !work || scope() != started)
        co_return;
    if (work->lastError()) {
        setIssueError(work->lastError());
        work->clearLastError();
    }
}

void ExternalWorkPanelModel::connectProvider(const QString &provider)
{
    const std::optional<WorkManagementProvider> parsed = workManagementProviderFromRawValue(provider);
    if (!parsed)
        return;
    startAction([p = *parsed](ExternalWorkPanelModel *self) { return self->connect(p); });
}

QCoro::Task<> ExternalWorkPanelModel::connect(WorkManagementProvider provider)
{
    QPointer<ExternalWorkPanelModel> self(this);
    if (!m_environment || !m_environment->services().workManagement)
        co_return;
    QPointer<WorkManagementService> work(m_environment->services().workManagement);
    std::optional<QString> failure;
    QUrl page;
    try {
        page = co_await work->startConnection(provider);
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self || !work)
        co_return;
    // Only a web page is handed to the browser: the answer is outside text.
    if (!failure && !WebLink::openable(page))
        failure = WorkManagementError::invalidAuthorizeURL().message();
    if (failure) {
        setMessage(std::nullopt);
        setIssueError(failure);
        work->clearLastError();
        co_return;
    }
    m_environment->services().browser->open(page);
    setMessage(ExternalWorkInbox::connectOpenedNotice(provider));
    setIssueError(std::nullopt);
}

void ExternalWorkPanelModel::requestImport(const QString &itemId, bool startTimer)
{
    if (m_activeItemId)
        return;
    const std::optional<ExternalWorkItem> item = itemWithId(itemId);
    if (!item)
        return;
    Project *project = ExternalWorkMatching::effectiveProject(*item, m_matches, selectedFallbackProject());
    if (project && project->supabaseId()) {
        startAction([item = *item, startTimer, project](ExternalWorkPanelModel *self) {
            return self->performImport(item, startTimer, project);
        });
        return;
    }
    setPendingImport(PendingExternalWorkImport {*item, startTimer, false});
}

void ExternalWorkPanelModel::requestProjectMap(const QString &itemId)
{
    if (m_activeItemId)
        return;
    if (const std::optional<ExternalWorkItem> item = itemWithId(itemId))
        setPendingImport(PendingExternalWorkImport {*item, false, true});
}

QCoro::Task<> ExternalWorkPanelModel::performImport(ExternalWorkItem item, bool startTimer, Project *project)
{
    QPointer<ExternalWorkPanelModel> self(this);
    if (m_activeItemId || !m_environment)
        co_return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    if (!project || !project->supabaseId()) {
        setIssueError(ExternalWorkAssociationTexts::importNeedsSyncedProject(item.provider));
        setMessage(std::nullopt);
        co_return;
    }
    setActiveItemId(item.id());
    QPointer<WorkManagementService> work(s.workManagement);
    ExternalWorkAssociationActions::Request request;
    request.services = {s.context, s.auth, s.workManagement, s.timer};
    request.item = item;
    request.chosen = ModelRef<Project>(project);
    request.startTimer = startTimer;
    const ExternalWorkAssociationActions::Outcome outcome
        = co_await ExternalWorkAssociationActions::importItem(std::move(request));
    if (!self)
        co_return;
    if (outcome.result && outcome.result->successMessage) {
        setMessage(outcome.result->successMessage);
        setIssueError(std::nullopt);
    } else if (const std::optional<QString> error
        = outcome.result ? outcome.result->errorMessage : outcome.errorMessage) {
        setIssueError(error);
        setMessage(std::nullopt);
    }
    if (work)
        work->clearLastError();
    setActiveItemId(std::nullopt);
}

void ExternalWorkPanelModel::setPendingImport(std::optional<PendingExternalWorkImport> pending)
{
    if (m_sheet) {
        // The sheet may be reporting from inside its own call: it goes once that returns.
        m_sheet->disconnect(this);
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    m_pendingImport = std::move(pending);
    if (m_pendingImport && m_environment) {
        const ExternalWorkEnvironment::Services &s = m_environment->services();
        QPointer<ExternalWorkPanelModel> self(this);
        m_sheet = new ExternalWorkAssociationModel(
            {s.context, s.auth, s.workManagement, s.timer}, *m_pendingImport,
            [self](const ExternalWorkProjectAssociationResult &result) {
                if (self)
                    self->handleAssociationResult(result);
            },
            [self] {
                if (self)
                    self->dismissAssociation();
            });
    }
    Q_EMIT associationSheetChanged();
}

ExternalWorkAssociationModel *ExternalWorkPanelModel::associationSheet() const
{
    return m_sheet;
}

void ExternalWorkPanelModel::handleAssociationResult(const ExternalWorkProjectAssociationResult &result)
{
    setPendingImport(std::nullopt);
    if (result.successMessage) {
        setMessage(result.successMessage);
        setIssueError(std::nullopt);
    }
    if (result.errorMessage) {
        setIssueError(result.errorMessage);
        setMessage(std::nullopt);
    }
}

void ExternalWorkPanelModel::dismissAssociation()
{
    if (m_pendingImport)
        setPendingImport(std::nullopt);
}

void ExternalWorkPanelModel::openIntegrationsSettings()
{
    if (m_environment && m_environment->services().notifications)
        m_environment->services().notifications->post(AppNotificationName::navigateToWorkspaceSection,
            QVariant::fromValue(WorkspaceSection::Integrations));
}

bool ExternalWorkPanelModel::openItem(const QString &url)
{
    const std::optional<QUrl> link = WebLink::fromText(url);
    if (!link || !m_environment)
        return false;
    return m_environment->services().browser->open(*link);
}
