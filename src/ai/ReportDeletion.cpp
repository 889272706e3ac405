#include "ai/ReportDeletion.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/ModelRef.h"
#include "sync/aireports/AIReportSyncError.h"
#include "sync/aireports/AIReportSyncService.h"

using namespace Qt::StringLiterals;

ReportDeletion::ReportDeletion(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AIReport::Values ReportDeletion::restoredValues(const AIReport &report)
{
    return {.id = QUuid::createUuid(),
        .supabaseId = std::nullopt,
        .workspaceId = report.workspaceId(),
        .userId = report.userId(),
        // Only the two known kinds come back.
        .reportType = report.reportType() == u"workspace"_s ? u"workspace"_s : u"user"_s,
        .title = report.title(),
        .content = report.content(),
        .summary = report.summary(),
        .dateStart = report.dateStart(),
        .dateEnd = report.dateEnd(),
        .clientId = report.clientId(),
        .clientName = report.clientName(),
        .projectId = report.projectId(),
        .projectName = report.projectName(),
        .modelUsed = report.modelUsed(),
        .generationMs = report.generationMs(),
        .inputTokens = report.inputTokens(),
        .outputTokens = report.outputTokens(),
        .estimatedCost = report.estimatedCost(),
        .isDeepAnalysis = report.isDeepAnalysis(),
        .privacyMode = report.privacyMode(),
        .templateVersion = report.templateVersion(),
        .isArchived = false,
        .createdAt = report.createdAt(),
        .updatedAt = report.updatedAt(),
        .isSyncedToCloud = false,
        .syncPending = true,
        .syncError = std::nullopt,
        .qualityScore = report.qualityScore(),
        .actualModelUsed = report.actualModelUsed(),
        .wasModelFallback = report.wasModelFallback()};
}

void ReportDeletion::deleteWithUndo(AIReport &report, bool offerUndo)
{
    if (offerUndo) {
        m_snapshot = restoredValues(report);
        m_snapshotOf = report.id();
    } else {
        m_snapshot.reset();
        m_snapshotOf = {};
    }
    setToast(true, u"\"%1\" deleted"_s.arg(report.title()));
    // Every delete ends its own toast: a later one within the six seconds goes with it.
    scheduleDismissal();
    startDeletion(report, true);
}

void ReportDeletion::deleteAll(const std::vector<AIReport *> &reports)
{
    for (AIReport *report : reports)
        startDeletion(*report, false);
}

void ReportDeletion::startDeletion(AIReport &report, bool fromSingle)
{
    const QUuid id = report.id();
    BackgroundTask::start(this,
        [id, fromSingle, held = ModelRef<AIReport>(&report)](
            QPointer<ReportDeletion> self, CancellationToken token) -> QCoro::Task<> {
            AIReport *report = held.get();
            if (!report)
                co_return;
            QString refusal;
            try {
                co_await self->m_deps.sync().deleteReport(*report);
            } catch (const AIReportSyncError &error) {
                refusal = error.message();
            } catch (const std::exception &error) {
                refusal = QString::fromUtf8(error.what());
            }
            if (!self || token.isCancelled())
                co_return;
            if (!refusal.isEmpty())
                self->refused(id, refusal, fromSingle);
            Q_EMIT self->deletionFinished(id, refusal);
        });
}

void ReportDeletion::refused(const QUuid &reportId, const QString &message, bool fromSingle)
{
    // The report stayed: a copy Undo stored meanwhile would hold it twice.
    if (const QUuid copyId = m_restoredCopies.take(reportId); !copyId.isNull()) {
        if (AIReport *copy = m_deps.context->find<AIReport>(copyId); copy && !copy->supabaseId()) {
            m_deps.context->remove(copy);
            try {
                m_deps.context->save(u"drop restored AI report"_s);
            } catch (...) {
                m_deps.context->rollback();
            }
        }
    }
    if (m_snapshotOf == reportId) {
        m_snapshot.reset();
        m_snapshotOf = {};
    }
    // Shown for the time the toast has left, or for a toast's time when none is showing.
    const bool fresh = !(fromSingle && m_showToast);
    setToast(true, message);
    if (fresh)
        scheduleDismissal();
}

void ReportDeletion::scheduleDismissal()
{
    BackgroundTask::start(this,
        [clock = m_deps.clock](QPointer<ReportDeletion> self, CancellationToken token) -> QCoro::Task<> {
            if (!co_await Waits::sleepFor(clock, std::chrono::milliseconds(toastMs), token) || !self)
                co_return;
            self->dismissToast();
        });
}

std::optional<QUuid> ReportDeletion::undo()
{
    if (!m_snapshot)
        return std::nullopt;
    AIReport *restored = m_deps.context->insert(AIReport::make(*m_snapshot));
    const QUuid id = restored->id();
    try {
        m_deps.context->save(u"undo delete AI report"_s);
    } catch (...) {
        // The copy stays in memory and goes with the next save.
    }
    m_restoredCopies.insert(m_snapshotOf, id);
    m_snapshot.reset();
    m_snapshotOf = {};
    setToast(false, m_toastText);
    return id;
}

void ReportDeletion::dismissToast()
{
    m_snapshot.reset();
    m_snapshotOf = {};
    setToast(false, m_toastText);
}

void ReportDeletion::reset()
{
    dismissToast();
}

void ReportDeletion::setToast(bool show, const QString &text)
{
    if (m_showToast == show && m_toastText == text)
        return;
    m_showToast = show;
    m_toastText = text;
    Q_EMIT toastChanged();
}
