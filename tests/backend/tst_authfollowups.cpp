#include "AuthTestHarness.h"
#include "EventLoopWaits.h"

#include "platform/foundation/Logging.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Stands where the clients, projects and tasks sync is wired; records what the session asks.
class RecordingPuller : public TaxonomyPuller {
public:
    void setWorkspaceId(const std::optional<QUuid> &workspaceId) override { workspaces.append(workspaceId); }
    QCoro::Task<TaxonomyPullCounts> sync() override
    {
        ++pulls;
        if (failing)
            throw std::runtime_error("pull refused");
        co_return TaxonomyPullCounts {3, 7};
    }

    QList<std::optional<QUuid>> workspaces;
    int pulls = 0;
    bool failing = false;
};

/// Stands where the release-flag service is wired; records refreshes and resets.
class RecordingFlags : public ReleaseFlagRefresher {
public:
    QCoro::Task<> refresh(QUuid workspaceId, QUuid userId) override
    {
        refreshes.append({workspaceId, userId});
        co_return;
    }
    void reset() override { ++resets; }

    QList<QPair<QUuid, QUuid>> refreshes;
    int resets = 0;
};

} // namespace

/// What follows a sign-in: the pull of the workspace's clients, projects and tasks, which
/// raises the data generation when it succeeds, and the release flags of the workspace.
class AuthFollowUpsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signInPullsAndFetchesFlagsOfTheWorkspace()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        RecordingPuller puller;
        RecordingFlags flags;
        AuthController &auth = h.controller();
        auth.setTaxonomySyncService(&puller);
        auth.setReleaseFlagService(&flags);
        QSignalSpy generations(&auth, &AuthController::dataGenerationChanged);
        LogCapture log;

        h.signIn(u"ann@example.com"_s);
        // The flag refresh that applying the workspace starts, and whatever else the sign-in sent.
        QVERIFY(EventLoopWaits::settleNetwork(*h.client().network()));
        QCOMPARE(puller.workspaces, QList<std::optional<QUuid>> {auth.workspaceId()});
        QCOMPARE(puller.pulls, 1);
        QCOMPARE(auth.dataGeneration(), 1);
        QCOMPARE(generations.count(), 1);
        QVERIFY(log.contains(u"[AuthController] 🔄 Taxonomy sync triggered — 3 projects, 7 tasks"_s));
        QVERIFY(!flags.refreshes.isEmpty());
        for (const auto &refresh : flags.refreshes) {
            QCOMPARE(refresh.first, *auth.workspaceId());
            QCOMPARE(refresh.second, *auth.authState().userId());
        }

        puller.failing = true;
        awaitBlocking(auth.triggerTaxonomySync());
        QCOMPARE(auth.dataGeneration(), 1);
        QVERIFY(log.contains(u"[AuthController] ⚠️  Taxonomy sync failed (non-fatal): pull refused"_s));

        awaitBlocking(auth.signOut());
        QCOMPARE(flags.resets, 1);
        const int refreshesBefore = flags.refreshes.size();
        awaitBlocking(auth.refreshReleaseFlags());
        QCOMPARE(flags.refreshes.size(), refreshesBefore);
        Q_UNUSED(userId);
    }

    void skipsWhatIsNotWired()
    {
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        LogCapture log;
        h.signIn(u"ann@example.com"_s);
        QCOMPARE(h.controller().dataGeneration(), 0);
        QVERIFY(log.contains(u"[AuthController] ℹ️  TaxonomySyncService not wired — skipping sync"_s));
        QVERIFY(log.contains(
            u"[AuthController] ℹ️  ReleaseFlagService not wired — skipping release-flag fetch"_s));
    }
};

QTEST_GUILESS_MAIN(AuthFollowUpsTest)
#include "tst_authfollowups.moc"
