// The AI report stream: reports generated through the report service, pulled, and deleted on-
// and offline, drawn from a random stream of its own. At every quiet point no report archived on
// the server remains on a device, every live one is on both, and none is held twice.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "LabelOrder.h"
#include "ai/AIReportError.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/aireports/AIReportSyncService.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr int reportPercent = 25;

} // namespace

std::vector<AIReport *> TwoDeviceRun::heldReports(ModelContext &context)
{
    std::vector<AIReport *> reports = context.fetch<AIReport>();
    sortByLabel(reports, [this](const QUuid &id) { return reportLabel(id); });
    return reports;
}

QString TwoDeviceRun::reportLabel(const QUuid &id)
{
    if (!m_reportLabels.contains(id))
        m_reportLabels.insert(id, u"R%1"_s.arg(m_reportLabels.size() + 1));
    return m_reportLabels.value(id);
}

void TwoDeviceRun::reportSometimes()
{
    const DrawingFrom own(m_draws, m_reportRandom);
    if (!chance(reportPercent))
        return;
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 45)
        generateReport(d);
    else if (op < 70)
        pullReports(d, u"pulls reports"_s);
    else
        deleteReport(d);
    settle();
}

void TwoDeviceRun::generateReport(int d)
{
    // As the program does: through the report service, which stores what it generated.
    AIReportService service(&device(d).client(), &device(d).clock());
    const QDate today = device(d).clock().now().toLocalTime().date();
    AIReportGenerationRequest request;
    request.workspaceId = m_scope.workspaceId;
    request.reportType = AIReportType::User;
    request.dateStart = today.addDays(-7).startOfDay();
    request.dateEnd = today.addDays(1).startOfDay();
    request.timezone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    request.privacyMode = chance(50);
    request.deepAnalysis = chance(50);
    request.templateVersion = 1 + pick(3);
    request.timeoutSeconds = 0;
    AIReport *report = nullptr;
    try {
        report = awaitBlocking(service.generate(request, device(d).context(), false, true));
    } catch (const AIReportError &error) {
        if (error.kind() == AIReportError::Kind::EmptyData)
            return log(d, u"generates no report: nothing tracked"_s);
        return log(d, u"cannot generate a report: %1"_s.arg(error.description()));
    }
    log(d, u"generates report %1"_s.arg(reportLabel(report->id())));
}

void TwoDeviceRun::pullReports(int d, const QString &what)
{
    try {
        awaitBlocking(device(d).reports().syncReports(m_scope.workspaceId));
        log(d, what);
    } catch (const AIReportSyncError &error) {
        log(d, what + u" (pull failed: %1)"_s.arg(error.message()));
    }
}

void TwoDeviceRun::deleteReport(int d)
{
    const std::vector<AIReport *> reports = heldReports(device(d).context());
    if (reports.empty())
        return log(d, u"has no report to delete"_s);
    AIReport *report = reports[pick(int(reports.size()))];
    const QUuid id = report->id();
    const QString label = reportLabel(report->supabaseId().value_or(id));
    // A teammate's report (ReportScreenWrites.cpp): an offline delete is refused once the backend answers.
    const bool own = report->userId() == m_scope.userId;
    try {
        awaitBlocking(device(d).reports().deleteReport(*report));
    } catch (const AIReportSyncError &error) {
        return log(d, u"cannot delete report %1: %2"_s.arg(label, error.message()));
    }
    if (device(d).context().find<AIReport>(id))
        return log(d, u"deletes report %1, which stays"_s.arg(label));
    if (own)
        m_deletedReports.insert(id);
    log(d, u"deletes report %1%2"_s.arg(label, device(d).isOnline() ? QString() : u" offline"_s));
}

void TwoDeviceRun::giveUpReportDeletes(int d)
{
    for (const SyncTombstone *tombstone : device(d).context().fetch<SyncTombstone>()) {
        if (tombstone->entityType() == AIReport::entity().name() && !tombstone->confirmedAt()
            && m_deletedReports.remove(tombstone->recordId()))
            log(d, u"gives up deleting report %1 with its store"_s.arg(reportLabel(tombstone->recordId())));
    }
}

void TwoDeviceRun::settleReports(QList<SyncViolation> &violations)
{
    const QJsonArray rows = awaitBlocking(m_observer->from(u"ai_reports"_s)
                                              .select(u"id,is_archived"_s)
                                              .eq(u"workspace_id"_s, m_scope.workspaceId)
                                              .executeArray());
    QSet<QUuid> live;
    QSet<QUuid> archived;
    for (const QJsonValue &row : rows) {
        const QUuid id = QUuid::fromString(row.toObject().value(u"id"_s).toString());
        (row.toObject().value(u"is_archived"_s).toBool() ? archived : live).insert(id);
    }
    for (const QUuid &id : std::as_const(m_deletedReports)) {
        if (live.contains(id))
            violations.append({u"report delete lost"_s, reportLabel(id) + u" is live on the server"_s});
    }
    for (int d = 0; d < SyncModel::devices; ++d) {
        QSet<QUuid> held;
        for (const AIReport *report : heldReports(device(d).context())) {
            const QUuid id = report->supabaseId().value_or(report->id());
            if (held.contains(id))
                violations.append(
                    {u"report doubled"_s, device(d).name() + u" holds "_s + reportLabel(id) + u" twice"_s});
            held.insert(id);
            if (!live.contains(id))
                violations.append(
                    {u"archived report remains"_s, device(d).name() + u" holds "_s + reportLabel(id)});
        }
        for (const QUuid &id : std::as_const(live)) {
            if (!held.contains(id))
                violations.append({u"report missing"_s, device(d).name() + u" lacks "_s + reportLabel(id)});
        }
        for (const SyncTombstone *tombstone : device(d).context().fetch<SyncTombstone>()) {
            if (tombstone->entityType() == AIReport::entity().name() && !tombstone->confirmedAt())
                violations.append({u"report archive pending"_s,
                    device(d).name() + u" still has to archive "_s + reportLabel(tombstone->recordId())});
        }
    }
}
