// The reports screen's actions: lifecycle, batch selection, exports, deletion, sync and
// generation, and its answers to app-wide notifications.
#include "ai/AIReportCacheService.h"
#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/AIReportRequestChecks.h"
#include "ai/AIReportService.h"
#include "ai/ReportDeletion.h"
#include "ai/report/ReportExportFlow.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "ai/views/screen/AIReportsStatusModel.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "ai/views/sheet/ReportSheetRules.h"
#include "models/AIReport.h"
#include "platform/documents/SavePanel.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/aireports/AIReportSyncService.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QUuid> reportIdOf(const AppNotification &notification)
{
    const QVariant value = notification.userInfo.value(u"reportId"_s);
    if (value.metaType() == QMetaType::fromType<QUuid>())
        return value.value<QUuid>();
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    return id.isNull() ? std::nullopt : std::optional(id);
}

} // namespace

void AIReportsScreenModel::appear()
{
    m_appeared = true;
    m_currentWorkspaceId = workspaceId();
    // A selection the filters hid while the screen was away is dropped.
    if (AIReport *selected = m_selected.get()) {
        const std::vector<AIReport *> visible = filteredReports();
        if (std::find(visible.begin(), visible.end(), selected) == visible.end())
            setSelected(nullptr);
    }
    recompute();
    refreshMonthlyUsage();
    m_status->tick();
    m_countdown.start();
    checkConnectivity();
    if (m_currentWorkspaceId)
        syncCurrentWorkspace();
    if (m_deps.reports && m_deps.reports->pendingPreset() && !(m_deps.sheetShown && m_deps.sheetShown()))
        openGenerationSheet();
    if (const std::optional<QUuid> existing = std::exchange(m_pendingExistingReport, std::nullopt))
        showExistingReport(*existing);
}

void AIReportsScreenModel::disappear()
{
    m_appeared = false;
    m_countdown.stop();
}

void AIReportsScreenModel::setBusy(bool loading, bool syncing)
{
    if (m_isLoadingReports == loading && m_isSyncing == syncing)
        return;
    m_isLoadingReports = loading;
    m_isSyncing = syncing;
    Q_EMIT busyChanged();
    recompute();
}

void AIReportsScreenModel::setOffline(bool offline)
{
    if (m_isOffline == offline)
        return;
    m_isOffline = offline;
    Q_EMIT isOfflineChanged();
}

void AIReportsScreenModel::syncCurrentWorkspace()
{
    const quint64 pull = ++m_pullGeneration;
    setBusy(true, m_isSyncing);
    BackgroundTask::start(this,
        [pull, workspace = *workspaceId()](
            QPointer<AIReportsScreenModel> self, CancellationToken token) -> QCoro::Task<> {
            try {
                co_await self->syncService().syncReports(workspace);
            } catch (...) {
                // The sync service keeps its own last error.
            }
            if (!self || token.isCancelled() || pull != self->m_pullGeneration)
                co_return;
            self->setBusy(false, false);
        });
}

void AIReportsScreenModel::refreshReports()
{
    if (!workspaceId())
        return;
    setBusy(m_isLoadingReports, true);
    syncCurrentWorkspace();
}

void AIReportsScreenModel::syncPendingReportsNow()
{
    if (m_isSyncing)
        return;
    setBusy(m_isLoadingReports, true);
    BackgroundTask::start(
        this, [](QPointer<AIReportsScreenModel> self, CancellationToken token) -> QCoro::Task<> {
            try {
                co_await self->syncService().pushPendingReports();
            } catch (...) {
            }
            if (!self || token.isCancelled())
                co_return;
            self->setBusy(self->m_isLoadingReports, false);
        });
}

void AIReportsScreenModel::checkConnectivity()
{
    if (!m_deps.client)
        return;
    BackgroundTask::start(this,
        [client = QPointer<SupabaseClient>(m_deps.client)](
            QPointer<AIReportsScreenModel> self, CancellationToken token) -> QCoro::Task<> {
            if (!client)
                co_return;
            const bool reachable = co_await AIReportRequestChecks::checkBackendReachable(
                client->transport(), client->url(), client->anonKey());
            if (!self || token.isCancelled())
                co_return;
            self->setOffline(!reachable);
        });
}

void AIReportsScreenModel::cancelGeneration()
{
    if (m_deps.reports)
        m_deps.reports->cancelCurrentGeneration();
}

void AIReportsScreenModel::openGenerationSheet()
{
    if (m_deps.center)
        m_deps.center->post(AppNotificationName::requestAIReportGeneration);
}

void AIReportsScreenModel::setPicked(const QSet<QUuid> &picked)
{
    if (m_picked == picked)
        return;
    m_picked = picked;
    m_rows->setPicked(picked);
    Q_EMIT batchChanged();
}

void AIReportsScreenModel::enterBatchMode()
{
    if (m_isBatchMode || m_rows->count() == 0)
        return;
    m_isBatchMode = true;
    Q_EMIT batchChanged();
}

void AIReportsScreenModel::exitBatchMode()
{
    m_isBatchMode = false;
    setPicked({});
    Q_EMIT batchChanged();
}

void AIReportsScreenModel::selectAllVisible()
{
    const QList<QUuid> ids = m_rows->ids();
    setPicked(QSet<QUuid>(ids.begin(), ids.end()));
}

void AIReportsScreenModel::deselectAll()
{
    setPicked({});
}

std::vector<AIReport *> AIReportsScreenModel::pickedReports() const
{
    // Picked reports the filters hide count too; only the current workspace's.
    std::vector<AIReport *> picked;
    for (AIReport *report : storedReports()) {
        if (m_picked.contains(report->id()) && workspaceId() && report->workspaceId() == *workspaceId())
            picked.push_back(report);
    }
    return picked;
}

void AIReportsScreenModel::exportSelectedReports(int format)
{
    m_exports->exportReports(pickedReports(), AIReportExportPreference(format));
}

void AIReportsScreenModel::exportRow(int row, int format)
{
    if (AIReport *report = m_rows->reportAt(row))
        m_exports->exportReports({report}, AIReportExportPreference(format));
}

void AIReportsScreenModel::copyRow(int row)
{
    if (const AIReport *report = m_rows->reportAt(row))
        m_exports->copyContent(*report);
}

int AIReportsScreenModel::printRow(int row)
{
    const AIReport *report = m_rows->reportAt(row);
    return report ? m_exports->print(*report) : 0;
}

void AIReportsScreenModel::requestDelete(int row)
{
    AIReport *report = m_rows->reportAt(row);
    if (!report)
        return;
    m_reportToDelete = ModelRef<AIReport>(report);
    Q_EMIT alertsChanged();
}

QString AIReportsScreenModel::deleteAlertMessage() const
{
    const AIReport *report = m_reportToDelete.get();
    return report ? ReportScreenTexts::deleteAlertMessage(report->title()) : QString();
}

void AIReportsScreenModel::cancelDelete()
{
    m_reportToDelete = {};
    Q_EMIT alertsChanged();
}

void AIReportsScreenModel::confirmDelete()
{
    AIReport *report = m_reportToDelete.get();
    m_reportToDelete = {};
    Q_EMIT alertsChanged();
    if (!report)
        return;
    if (report->id() == m_selectedId)
        setSelected(nullptr);
    m_deletion->deleteWithUndo(*report, m_scope.userId() == report->userId());
}

void AIReportsScreenModel::undoDelete()
{
    if (const std::optional<QUuid> restored = m_deletion->undo())
        selectReport(*restored);
}

void AIReportsScreenModel::dismissUndoToast()
{
    m_deletion->dismissToast();
}

bool AIReportsScreenModel::showUndoToast() const
{
    return m_deletion->showUndoToast();
}

QString AIReportsScreenModel::toastText() const
{
    return m_deletion->toastText();
}

QObject *AIReportsScreenModel::savePanel() const
{
    return m_deps.savePanel;
}

bool AIReportsScreenModel::canUndo() const
{
    return m_deletion->canUndo();
}

QString AIReportsScreenModel::batchDeleteTitle() const
{
    return ReportScreenTexts::batchDeleteTitle(pickedCount());
}

QString AIReportsScreenModel::batchDeleteMessage() const
{
    return ReportScreenTexts::batchDeleteMessage(pickedCount());
}

void AIReportsScreenModel::confirmBatchDelete()
{
    if (m_picked.isEmpty())
        return;
    m_showBatchDeleteConfirmation = true;
    Q_EMIT alertsChanged();
}

void AIReportsScreenModel::cancelBatchDelete()
{
    m_showBatchDeleteConfirmation = false;
    Q_EMIT alertsChanged();
}

void AIReportsScreenModel::performBatchDelete()
{
    m_showBatchDeleteConfirmation = false;
    Q_EMIT alertsChanged();
    const std::vector<AIReport *> reports = pickedReports();
    if (m_picked.contains(m_selectedId))
        setSelected(nullptr);
    exitBatchMode();
    m_deletion->deleteAll(reports);
}

void AIReportsScreenModel::handleGenerationFinished(const AppNotification &notification)
{
    const std::optional<QUuid> id = reportIdOf(notification);
    // The report asked for exists already: nothing new to export; the person is shown it.
    if (id && notification.userInfo.value(AIReportCrossAreaIntegration::existingReportKey).toBool()) {
        if (m_appeared)
            showExistingReport(*id);
        else
            m_pendingExistingReport = *id;
        return;
    }
    // Only while the screen is shown: its save panel lives in the view.
    if (!m_appeared || !id || !selectReport(*id))
        return;
    const AIReportExportPreference format = AIReportPreferences::exportFormatFromStored(
        m_deps.settings ? m_deps.settings->text(AIReportPreferences::exportFormatKey) : std::nullopt);
    m_exports->exportReports({m_selected.get()}, format);
}

void AIReportsScreenModel::showExistingReport(const QUuid &id)
{
    if (!selectReport(id))
        return;
    m_generationNotice = u"You already have this report, so it was not generated again."_s;
    Q_EMIT generationNoticeChanged();
    m_noticeTimer.start();
}

void AIReportsScreenModel::dismissGenerationNotice()
{
    m_noticeTimer.stop();
    if (m_generationNotice.isEmpty())
        return;
    m_generationNotice.clear();
    Q_EMIT generationNoticeChanged();
}

void AIReportsScreenModel::handleGenerationFailed(const QUuid &workspaceId)
{
    // Kept for the person and workspace it ran for, whichever way it was started: the sheet has
    // closed by then, and the queue runs with no sheet at all.
    if (!m_scope.sameIds(m_runUserId, m_runWorkspaceId) || !this->workspaceId()
        || workspaceId != *this->workspaceId())
        return;
    setGenerationFailure(m_deps.reports->lastError());
}

void AIReportsScreenModel::setGenerationFailure(const std::optional<AIReportError> &failure)
{
    if (m_generationFailure == failure)
        return;
    m_generationFailure = failure;
    Q_EMIT generationFailureChanged();
}

QString AIReportsScreenModel::generationFailureText() const
{
    return m_generationFailure ? m_generationFailure->description() : QString();
}

bool AIReportsScreenModel::generationFailureIsTemporary() const
{
    return m_generationFailure && ReportSheetRules::isTemporary(*m_generationFailure);
}

void AIReportsScreenModel::dismissGenerationFailure()
{
    setGenerationFailure(std::nullopt);
}

void AIReportsScreenModel::handleSelectReport(const AppNotification &notification)
{
    if (const std::optional<QUuid> id = reportIdOf(notification))
        selectReport(*id);
}

void AIReportsScreenModel::handleTimeEntriesChanged(const AppNotification &notification)
{
    if (!m_deps.reports)
        return;
    const QVariant date = notification.userInfo.value(u"date"_s);
    if (date.metaType() == QMetaType::fromType<QDateTime>() && date.toDateTime().isValid())
        m_deps.reports->cacheService()->invalidateReportsCovering(date.toDateTime());
    else if (workspaceId())
        m_deps.reports->cacheService()->invalidateWorkspace(*workspaceId());
}
