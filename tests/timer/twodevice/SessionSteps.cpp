// What happens to the person's session: a sign-out (which ends the session on every device) and
// the sign-in again, a switch to another workspace and back, and a renewal of the access token. None
// may lose, revive or misplace tracked time. Also the long history some runs start with: more rows
// than one read of the server answers.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "SupabaseTestBackend.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr int signOutPercent = 2;
constexpr int switchPercent = 3;
constexpr int renewPercent = 4;
/// Runs that start with a long history, one in this many.
constexpr int historyEvery = 6;
/// More than the server answers in one read.
constexpr int historyRows = 1100;

} // namespace

void TwoDeviceRun::writeHistory()
{
    if (m_seed % historyEvery != 0)
        return;
    // Stopped entries of the weeks before, written elsewhere: a device reads them in pages.
    const QDateTime first = m_now.addDays(-60);
    for (int from = 0; from < historyRows; from += 500) {
        QJsonArray rows;
        for (int i = from; i < std::min(historyRows, from + 500); ++i) {
            const QDateTime start = first.addSecs(qint64(i) * 3600);
            rows.append(QJsonObject {{u"id"_s, UuidText::upper(QUuid::createUuid())},
                {u"user_id"_s, UuidText::upper(m_scope.userId)},
                {u"workspace_id"_s, UuidText::upper(m_scope.workspaceId)},
                {u"started_at"_s, Iso8601::withMilliseconds(start)},
                {u"ended_at"_s, Iso8601::withMilliseconds(start.addSecs(1800))},
                {u"duration_seconds"_s, 1800}, {u"is_billable"_s, true},
                {u"billing_status"_s, u"unbilled"_s}});
        }
        awaitBlocking(m_observer->from(u"time_entries"_s).insert(rows).execute());
    }
    m_historyWritten = true;
}

void TwoDeviceRun::learnHistory()
{
    if (!m_historyWritten)
        return;
    const SyncSnapshot server
        = awaitBlocking(SyncSnapshot::ofServer(*m_observer, m_scope.userId, m_scope.workspaceId));
    for (auto it = server.entries.cbegin(); it != server.entries.cend(); ++it)
        m_model->add(SyncModel::Kind::Entry, 0, it.key(), it.key(), it.value());
    m_outcome.steps.append(u"  the server holds %1 entries of the weeks before"_s.arg(server.entries.size()));
}

void TwoDeviceRun::sessionSometimes()
{
    const DrawingFrom own(m_draws, m_sessionRandom);
    const int roll = pick(100);
    const int d = pick(SyncModel::devices);
    if (roll >= signOutPercent + switchPercent + renewPercent || !device(d).isLaunched())
        return;
    if (roll < signOutPercent)
        signOutEverywhere(d);
    else if (roll < signOutPercent + switchPercent)
        switchWorkspaceAndBack(d);
    else
        renewToken(d);
    settle();
    checkDevices();
}

void TwoDeviceRun::signOutEverywhere(int d)
{
    if (!device(0).isOnline() || !device(1).isOnline() || !device(0).isLaunched() || !device(1).isLaunched())
        return;
    // Signing out ends the session everywhere: the other device signs in again as well.
    device(d).signOut();
    device(1 - d).signOut();
    log(d, u"signs out (every device's session ends)"_s);
    advance(5 + pick(120));
    for (int each : {d, 1 - d})
        device(each).signIn(m_scope);
    log(d, u"signs in again, and so does %1"_s.arg(device(1 - d).name()));
}

void TwoDeviceRun::switchWorkspaceAndBack(int d)
{
    if (!device(d).isOnline())
        return;
    device(d).switchWorkspace({m_scope.userId, m_otherWorkspace});
    log(d, u"switches to the other workspace"_s);
    advance(5 + pick(600));
    device(d).switchWorkspace(m_scope);
    log(d, u"switches back"_s);
}

void TwoDeviceRun::renewToken(int d)
{
    if (!device(d).isOnline())
        return;
    try {
        awaitBlocking(device(d).client().auth().refreshSession());
        log(d, u"renews its access token"_s);
    } catch (const std::exception &error) {
        fail({{u"token renewal failed"_s, device(d).name() + u": "_s + QString::fromUtf8(error.what())}});
    }
}
