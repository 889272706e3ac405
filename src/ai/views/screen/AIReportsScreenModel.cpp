#include "ai/views/screen/AIReportsScreenModel.h"

#include "ai/AIReportCacheService.h"
#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/AIReportService.h"
#include "ai/ReportDeletion.h"
#include "ai/report/ReportExportFlow.h"
#include "ai/views/report/AIReportContentModel.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/AIReportsStatusModel.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "ai/views/screen/ReportTimeEntries.h"
#include "ai/views/screen/sheets/AIReportSheetsPresenter.h"
#include "backend/BackendConnection.h"
#include "models/AIReport.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelContext.h"
#include "sync/aireports/AIReportSyncService.h"

using namespace Qt::StringLiterals;

AIReportsScreenModel::AIReportsScreenModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_rows(new AIReportsRowModel(this))
    , m_status(new AIReportsStatusModel(m_deps.reports, m_deps.clock, this))
{
    m_deletion = new ReportDeletion(
        {m_deps.context, m_deps.clock, [this]() -> AIReportSyncService & { return syncService(); }}, this);
    ReportExportFlow::Dependencies exports;
    exports.panel = m_deps.savePanel;
    exports.entries = [this](const AIReport &report) {
        return ReportTimeEntries::entriesForReport(
            *m_deps.context, report, workspaceId(), m_scope.userId(), m_deps.zone);
    };
    exports.printDialog = m_deps.printDialog;
    exports.printer = m_deps.printer;
    m_exports = new ReportExportFlow(std::move(exports), this);
    connect(m_deletion, &ReportDeletion::toastChanged, this, &AIReportsScreenModel::toastChanged);

    if (m_deps.reports) {
        m_rows->setCache(m_deps.reports->cacheService());
        connect(m_deps.reports->cacheService(), &AIReportCacheService::contentsChanged, m_rows,
            &AIReportsRowModel::refreshRows);
        connect(m_deps.reports, &AIReportService::isGenerationInProgressChanged, this, [this] {
            if (!m_deps.reports->isGenerationInProgress())
                return;
            m_runUserId = m_scope.userId();
            m_runWorkspaceId = m_scope.workspaceId();
            setGenerationFailure(std::nullopt);
        });
        connect(m_deps.reports, &AIReportService::generationFailed, this,
            [this](const QString &, const QUuid &workspace) { handleGenerationFailed(workspace); });
    }
    connect(m_deps.context, &ModelContext::changed, this, &AIReportsScreenModel::onStoreChanged);
    if (m_deps.connection) {
        connect(m_deps.connection, &BackendConnection::reachabilityChanged, this, [this] {
            Q_EMIT isOfflineChanged();
            recompute();
        });
    }
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(ReportDeletion::toastMs);
    connect(&m_noticeTimer, &QTimer::timeout, this, &AIReportsScreenModel::dismissGenerationNotice);
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, [this] {
        m_status->tick();
        // A cache entry ages out with time alone.
        m_rows->refreshRows();
    });
    if (m_deps.center) {
        m_observations.push_back(m_deps.center->observe(AppNotificationName::aiReportGenerationFinished, this,
            [this](const AppNotification &notification) { handleGenerationFinished(notification); }));
        m_observations.push_back(m_deps.center->observe(AIReportCrossAreaIntegration::selectAIReport, this,
            [this](const AppNotification &notification) { handleSelectReport(notification); }));
        m_observations.push_back(m_deps.center->observe(AppNotificationName::timeEntriesChanged, this,
            [this](const AppNotification &notification) { handleTimeEntriesChanged(notification); }));
    }
    recompute();
}

AIReportsScreenModel::~AIReportsScreenModel() = default;

AIReportSyncService &AIReportsScreenModel::syncService()
{
    if (!m_sync) {
        m_sync = std::make_unique<AIReportSyncService>(*m_deps.client, *m_deps.context);
        m_sync->setClock(m_deps.clock);
        m_sync->setSessionScope(m_scope);
        m_status->setSyncService(m_sync.get());
    }
    return *m_sync;
}

void AIReportsScreenModel::setSessionScope(const SessionScope &scope)
{
    // A failure belongs to the person and workspace it was shown to.
    if (!m_scope.sameIds(scope.userId(), scope.workspaceId()))
        setGenerationFailure(std::nullopt);
    m_scope = scope;
    if (m_sync)
        m_sync->setSessionScope(scope);
    if (m_sheets)
        m_sheets->setSessionScope(scope);
    m_criteria.workspaceId = scope.workspaceId();
    if (scope.workspaceId() != m_currentWorkspaceId) {
        m_currentWorkspaceId = scope.workspaceId();
        setSelected(nullptr);
        // Picks and an undo belong to the workspace they were made in.
        setPicked({});
        m_deletion->reset();
        // Hidden, the screen pulls when it next appears.
        if (m_currentWorkspaceId && m_appeared)
            syncCurrentWorkspace();
    }
    recompute();
    refreshMonthlyUsage();
}

std::vector<AIReport *> AIReportsScreenModel::storedReports() const
{
    return m_deps.context->fetch<AIReport>(
        {{}, {SortDescriptor<AIReport>::by(&AIReport::createdAt, SortOrder::Reverse)}, std::nullopt, 0});
}

std::vector<AIReport *> AIReportsScreenModel::filteredReports() const
{
    return ReportListFilter::filtered(
        storedReports(), m_criteria, m_deps.clock->now(), m_deps.zone, &m_searchTexts);
}

void AIReportsScreenModel::onStoreChanged(const ModelChange &change)
{
    if (change.touches<AIReport>()) {
        // A report generated, restored or pushed changes what waits for upload.
        if (m_sync)
            m_sync->refreshPendingSyncCount();
        // The selected report may be gone: the detail pane follows the store.
        if (!m_selected.get() && !m_selectedId.isNull())
            setSelected(nullptr);
        recompute();
        const qsizetype stored = m_deps.context->fetchCount<AIReport>();
        if (stored != m_storedCount) {
            m_storedCount = stored;
            refreshMonthlyUsage();
        }
    }
    // Entries change the breakdown only: the open report keeps its view, place and save panel.
    if (change.touches<TimeEntry>() && m_content && m_selected.get()) {
        m_content->setEntries(ReportTimeEntries::entriesForReport(
            *m_deps.context, *m_selected.get(), workspaceId(), m_scope.userId(), m_deps.zone));
    }
}

void AIReportsScreenModel::recompute()
{
    const std::vector<AIReport *> stored = storedReports();
    m_searchTexts.retainOnly(stored);
    const std::vector<AIReport *> visible
        = ReportListFilter::filtered(stored, m_criteria, m_deps.clock->now(), m_deps.zone, &m_searchTexts);
    m_rows->setReports(visible);
    QString state;
    if (m_isLoadingReports && !backendOutOfReach())
        state = u"loading"_s;
    else if (!visible.empty())
        state = u"list"_s;
    else if (!stored.empty())
        state = u"noMatch"_s;
    else
        state = u"empty"_s;
    if (state != m_listState) {
        m_listState = state;
        Q_EMIT listStateChanged();
    }
}

bool AIReportsScreenModel::backendOutOfReach() const
{
    return m_deps.connection && !m_deps.connection->isReachable();
}

QString AIReportsScreenModel::offlineText() const
{
    const QString line = u"You're offline. Some features may be limited."_s;
    return m_deps.connection ? line + u' ' + m_deps.connection->lastUpdatedText() + u'.' : line;
}

QString AIReportsScreenModel::listState() const
{
    return m_listState;
}

void AIReportsScreenModel::refreshMonthlyUsage()
{
    if (!m_deps.reports)
        return;
    // The month's reports of the workspace, whatever the search or filters show.
    std::vector<AIReport *> workspace;
    for (AIReport *report : storedReports()) {
        if (workspaceId() && report->workspaceId() == *workspaceId() && !report->isArchived())
            workspace.push_back(report);
    }
    m_deps.reports->recomputeMonthlyUsage(workspace);
}

void AIReportsScreenModel::setSearchText(const QString &text)
{
    if (m_criteria.searchText == text)
        return;
    m_criteria.searchText = text;
    recompute();
    Q_EMIT filtersChanged();
}

void AIReportsScreenModel::setFilterType(const QString &type)
{
    std::optional<QString> kind;
    if (type == u"workspace"_s || type == u"user"_s)
        kind = type;
    if (m_criteria.reportType == kind)
        return;
    m_criteria.reportType = kind;
    recompute();
    Q_EMIT filtersChanged();
}

void AIReportsScreenModel::setDatePreset(const QString &title)
{
    const std::optional<DateFilterPreset> preset = ReportListFilter::presetFromRaw(title);
    if (!preset || m_criteria.preset == *preset)
        return;
    m_criteria.preset = *preset;
    recompute();
    Q_EMIT filtersChanged();
}

void AIReportsScreenModel::setSortOrder(const QString &title)
{
    const std::optional<ReportSortOrder> order = ReportListFilter::sortOrderFromRaw(title);
    if (!order || m_criteria.sortOrder == *order)
        return;
    m_criteria.sortOrder = *order;
    recompute();
    Q_EMIT filtersChanged();
}

QStringList AIReportsScreenModel::presetTitles() const
{
    QStringList titles;
    for (DateFilterPreset preset : ReportListFilter::allPresets())
        titles.append(ReportListFilter::rawValue(preset));
    return titles;
}

QString AIReportsScreenModel::dateMenuLabel() const
{
    return m_criteria.preset == DateFilterPreset::All ? u"Date"_s : datePreset();
}

bool AIReportsScreenModel::hasActiveFilters() const
{
    return m_criteria.reportType.has_value() || m_criteria.preset != DateFilterPreset::All;
}

QString AIReportsScreenModel::typeChipText() const
{
    if (!m_criteria.reportType)
        return {};
    return *m_criteria.reportType == u"workspace"_s ? u"Team"_s : u"Personal"_s;
}

void AIReportsScreenModel::clearTypeFilter()
{
    setFilterType({});
}

void AIReportsScreenModel::clearDateFilter()
{
    setDatePreset(ReportListFilter::rawValue(DateFilterPreset::All));
}

void AIReportsScreenModel::clearAllFilters()
{
    // The sort order stays.
    setSearchText({});
    setFilterType({});
    clearDateFilter();
}

void AIReportsScreenModel::clearSearchFilters()
{
    setSearchText({});
    setFilterType({});
}

AIReportContentModel *AIReportsScreenModel::selectedContent() const
{
    AIReport *report = m_selected.get();
    if (!m_content && report) {
        auto *self = const_cast<AIReportsScreenModel *>(this);
        m_content = new AIReportContentModel(report,
            ReportTimeEntries::entriesForReport(
                *m_deps.context, *report, workspaceId(), m_scope.userId(), m_deps.zone),
            self);
        if (m_deps.printDialog)
            m_content->setPrinting(m_deps.printDialog, m_deps.printer);
    }
    return m_content;
}

AIReport *AIReportsScreenModel::selectedReport() const
{
    return m_selected.get();
}

void AIReportsScreenModel::setSelected(AIReport *report)
{
    const QUuid id = report ? report->id() : QUuid();
    if (id == m_selectedId && m_selected.get() == report)
        return;
    m_selected = ModelRef<AIReport>(report);
    m_selectedId = id;
    m_rows->setSelected(id);
    rebuildContent();
}

void AIReportsScreenModel::rebuildContent()
{
    // The next read makes it anew, with the entries as they are now.
    if (m_content)
        m_content->deleteLater();
    m_content = nullptr;
    Q_EMIT selectionChanged();
}

bool AIReportsScreenModel::selectReport(const QUuid &id)
{
    AIReport *report = m_deps.context->find<AIReport>(id);
    if (!report || report->isArchived() || !workspaceId() || report->workspaceId() != *workspaceId())
        return false;
    setSelected(report);
    return true;
}

void AIReportsScreenModel::tapRow(int row)
{
    AIReport *report = m_rows->reportAt(row);
    if (!report)
        return;
    if (!m_isBatchMode) {
        setSelected(report);
        return;
    }
    QSet<QUuid> picked = m_picked;
    if (!picked.remove(report->id()))
        picked.insert(report->id());
    setPicked(picked);
}

void AIReportsScreenModel::viewRow(int row)
{
    if (AIReport *report = m_rows->reportAt(row))
        setSelected(report);
}

QString AIReportsScreenModel::titleAt(int row) const
{
    const AIReport *report = m_rows->reportAt(row);
    return report ? report->title() : QString();
}
