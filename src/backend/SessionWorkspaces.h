#pragma once

#include "backend/SessionFollowUps.h"
#include "backend/WorkspaceRecords.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>

struct AuthCore;

/// The signed-in user's workspaces: pending invitations accepted, memberships read (the first
/// workspace made when there is none), the current one chosen, switched and remembered, and the
/// pulls of clients, projects, tasks and release flags that follow. Writes the shared session state.
class SessionWorkspaces : public QObject {
    Q_OBJECT
public:
    inline static const QString selectedWorkspaceDefaultsKey = QStringLiteral("selectedWorkspaceId");

    /// `core` must outlive this; `taxonomy` may be null.
    SessionWorkspaces(AuthCore &core, TaxonomyPuller *taxonomy, QObject *parent = nullptr);
    ~SessionWorkspaces() override;

    TaxonomyPuller *taxonomy() const { return m_taxonomy; }
    void setTaxonomy(TaxonomyPuller *taxonomy) { m_taxonomy = taxonomy; }
    ReleaseFlagRefresher *releaseFlags() const { return m_releaseFlags; }
    /// Not owned.
    void setReleaseFlags(ReleaseFlagRefresher *releaseFlags) { m_releaseFlags = releaseFlags; }
    /// The latest membership load could not reach the backend.
    bool membershipUnreached() const { return m_membershipUnreached; }

    QCoro::Task<> acceptPendingInvites();
    QCoro::Task<> loadWorkspaceMembership(QUuid userId);
    QCoro::Task<> retryWorkspaceSetup();
    QCoro::Task<> triggerTaxonomySync();
    QCoro::Task<> refreshReleaseFlags();
    /// Makes the option current; starts a release-flag refresh it does not wait for.
    void applyWorkspace(const WorkspaceOption &option);
    /// Until the backend names one, the workspace last read for the signed-in user.
    void applyKnownWorkspace(const QUuid &userId);
    /// Switches to the listed workspace of that id and remembers it; unknown ids are ignored.
    QCoro::Task<> switchWorkspace(WorkspaceOption option);
    /// Forgets the sign-in's first-workspace attempt and the release flags.
    void endSignIn();

Q_SIGNALS:
    /// A default workspace creation of this sign-in finished (for loads waiting on it).
    void defaultWorkspaceCreationFinished();

private:
    struct DefaultWorkspaceAttempt;
    enum class CreationPolicy;

    QCoro::Task<> loadWorkspaceMembership(QUuid userId, CreationPolicy policy);
    /// True when a first workspace exists now (created here or by a concurrent load).
    QCoro::Task<bool> ensureDefaultWorkspace(QUuid userId, CreationPolicy policy);
    void reportWorkspaceCreationFailure(const QString &description);
    QCoro::Task<QUuid> createDefaultWorkspace(QUuid ownerId);

    AuthCore &m_core;
    TaxonomyPuller *m_taxonomy;
    ReleaseFlagRefresher *m_releaseFlags = nullptr;
    std::shared_ptr<DefaultWorkspaceAttempt> m_defaultWorkspaceAttempt;
    bool m_membershipUnreached = false;
};
