// The reports screen's deletes, drawn from a random stream of their own: single deletes with and
// without Undo, batches, on- and offline, and a teammate's report the backend refuses to archive.
// At every quiet point an undone report is on both devices once and a deleted one on neither (the
// report checks of ReportWrites.cpp).
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "ai/AIReportService.h"
#include "ai/ReportDeletion.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "models/AIReport.h"
#include "platform/foundation/UuidText.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int screenPercent = 15;

/// The screen as the device shows it, for one action.
struct ScreenOnDevice {
    ScreenOnDevice(SyncDevice &device, const SessionScope &scope)
        : reports(&device.client(), &device.clock())
    {
        AIReportsScreenModel::Dependencies deps;
        deps.context = &device.context();
        deps.client = &device.client();
        deps.reports = &reports;
        deps.clock = &device.clock();
        screen = std::make_unique<AIReportsScreenModel>(std::move(deps));
        // Made before any delete: one of a report never uploaded ends at once.
        ended = std::make_unique<QSignalSpy>(screen->deletion(), &ReportDeletion::deletionFinished);
        screen->setSessionScope(SessionScope(scope.userId(), scope.workspaceId()));
        screen->appear();
        if (!QTest::qWaitFor([this] { return !screen->isLoadingReports(); }, 10000))
            qWarning("the reports screen's pull did not end");
    }

    /// Waits until `count` deletes have ended; their refusals.
    QStringList waitForDeletes(int count)
    {
        if (!QTest::qWaitFor([&] { return ended->size() >= count; }, 10000))
            qWarning("a delete on the reports screen did not end");
        QStringList refusals;
        for (const QList<QVariant> &end : std::as_const(*ended)) {
            if (!end.at(1).toString().isEmpty())
                refusals.append(end.at(1).toString());
        }
        return refusals;
    }

    AIReportService reports;
    std::unique_ptr<AIReportsScreenModel> screen;
    std::unique_ptr<QSignalSpy> ended;
};

} // namespace

void TwoDeviceRun::lookAtReports(int d)
{
    // The screen reads the workspace's reports as it appears.
    const ScreenOnDevice shown(device(d), SessionScope(m_scope.userId, m_scope.workspaceId));
}

void TwoDeviceRun::reportScreenSometimes()
{
    const DrawingFrom own(m_draws, m_reportScreenRandom);
    if (!chance(screenPercent))
        return;
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 15)
        addTeammateReport();
    ScreenOnDevice shown(device(d), SessionScope(m_scope.userId, m_scope.workspaceId));
    AIReportsScreenModel &screen = *shown.screen;
    const int count = screen.rows()->count();
    if (count == 0)
        return log(d, u"has no report on the reports screen"_s);
    if (op < 65) {
        const int row = pick(count);
        const QUuid id = screen.rows()->ids().at(row);
        const AIReport *report = device(d).context().find<AIReport>(id);
        const QString label = reportLabel(report->supabaseId().value_or(id));
        const bool mine = report->userId() == m_scope.userId;
        screen.requestDelete(row);
        screen.confirmDelete();
        const QStringList refused = shown.waitForDeletes(1);
        if (!refused.isEmpty())
            return log(d, u"deletes report %1 on the screen, refused: %2"_s.arg(label, refused.first()));
        const bool undo = chance(50);
        if (undo)
            screen.undoDelete();
        // A teammate's report deleted offline comes back once the backend refuses the archive.
        if (mine)
            m_deletedReports.insert(id);
        log(d,
            u"deletes report %1 on the screen%2%3"_s.arg(label,
                device(d).isOnline() ? QString() : u" offline"_s, undo ? u", then undoes it"_s : QString()));
    } else {
        screen.enterBatchMode();
        const int picks = 1 + pick(std::min(count, 3));
        for (int i = 0; i < picks; ++i)
            screen.tapRow(pick(count));
        const QSet<QUuid> picked = screen.pickedIds();
        QSet<QUuid> teammates;
        for (const QUuid &id : picked) {
            if (device(d).context().find<AIReport>(id)->userId() != m_scope.userId)
                teammates.insert(id);
        }
        screen.confirmBatchDelete();
        screen.performBatchDelete();
        const QStringList refused = shown.waitForDeletes(int(picked.size()));
        QStringList labels;
        for (const QUuid &id : picked) {
            labels.append(reportLabel(id));
            if (!device(d).context().find<AIReport>(id) && !teammates.contains(id))
                m_deletedReports.insert(id);
        }
        labels.sort();
        log(d,
            u"deletes reports %1 in a batch%2%3"_s.arg(labels.join(u", "_s),
                device(d).isOnline() ? QString() : u" offline"_s,
                refused.isEmpty() ? QString() : u" (%1 refused)"_s.arg(refused.size())));
    }
    settle();
}

void TwoDeviceRun::addTeammateReport()
{
    // Bob's report in the person's workspace: they see it, only Bob may archive it.
    m_backend.backend().database().query(
        u"INSERT INTO workspace_members (id, workspace_id, user_id, role, created_at, joined_at) "
        u"SELECT gen_random_uuid(), ?, id, 'member', now(), now() FROM auth_users WHERE email = ? "
        u"AND NOT EXISTS (SELECT 1 FROM workspace_members m WHERE m.workspace_id = ? AND m.user_id = auth_users.id)"_s,
        {m_scope.workspaceId.toString(QUuid::WithoutBraces), u"bob@example.com"_s,
            m_scope.workspaceId.toString(QUuid::WithoutBraces)});
    m_backend.backend().database().query(
        u"INSERT INTO ai_reports (workspace_id, user_id, report_type, title, content, date_start, date_end, "
        u"model_used) SELECT ?, id, 'user', 'Bob''s week', '# Week', '2025-03-03', '2025-03-09', 'default' "
        u"FROM auth_users WHERE email = ?"_s,
        {m_scope.workspaceId.toString(QUuid::WithoutBraces), u"bob@example.com"_s});
    log(0, u"sees a teammate add a report"_s);
}
