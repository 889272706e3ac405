#pragma once

#include "team/TeamRecords.h"
#include "team/views/TeamContext.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/// The Members section: the roster of members and pending invitations, the invite sheet, and the
/// removal and cancellation behind their confirmations. Texts are the screen's own.
class TeamMembersModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Workspace screen")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rosterChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY rosterChanged)
    Q_PROPERTY(QString seatsCaption READ seatsCaption NOTIFY rosterChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY roleChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY alertsChanged)
    /// While the backend cannot be reached: what the roster shows is what was read before, and no
    /// placeholder waits on an answer.
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY rosterChanged)
    Q_PROPERTY(QString inviteStatusMessage READ inviteStatusMessage NOTIFY alertsChanged)
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY alertsChanged)
    Q_PROPERTY(QString cancellationMessage READ cancellationMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showInviteSheet READ showInviteSheet NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteEmail READ inviteEmail WRITE setInviteEmail NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteRole READ inviteRole WRITE setInviteRole NOTIFY inviteChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY roleChanged)
    Q_PROPERTY(bool canSendInvite READ canSendInvite NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteDenialText READ inviteDenialText CONSTANT)

public:
    explicit TeamMembersModel(TeamContext context, QObject *parent = nullptr);

    const QList<RosterEntry> &roster() const { return m_roster; }
    QVariantList rows() const;
    bool isLoading() const { return m_isLoading && !waitsOnUnreachableBackend(); }
    QString seatsCaption() const;
    bool canManage() const { return m_context.managesWorkspace(); }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    QString offlineText() const;
    QString inviteStatusMessage() const { return m_inviteStatusMessage.value_or(QString()); }
    QString removalMessage() const;
    QString cancellationMessage() const;
    const std::optional<RosterEntry> &memberPendingRemoval() const { return m_pendingRemoval; }
    const std::optional<RosterEntry> &invitePendingCancellation() const { return m_pendingCancellation; }
    const std::optional<QString> &rosterActionInFlightId() const { return m_inFlightId; }
    bool showInviteSheet() const { return m_showInviteSheet; }
    QString inviteEmail() const { return m_inviteEmail; }
    void setInviteEmail(const QString &email);
    QString inviteRole() const { return m_inviteRole; }
    void setInviteRole(const QString &role);
    bool canInvite() const { return m_context.managesWorkspace(); }
    bool canSendInvite() const { return canInvite() && !sendableInviteEmail().isEmpty(); }
    static QString inviteDenialText();
    /// The address as it is sent: trimmed of white space, line breaks too, and lower-cased.
    QString sendableInviteEmail() const { return m_inviteEmail.trimmed().toLower(); }
    bool canRemoveMember(const RosterEntry &entry) const;
    static QString inviteResultMessage(const TeamInviteResponse &response);

    QCoro::Task<> loadRoster();
    QCoro::Task<> removeMember(RosterEntry entry);
    QCoro::Task<> cancelInvite(RosterEntry entry);
    /// Marks the row busy, runs the change, then reloads the roster or shows why it failed.
    QCoro::Task<> changeRoster(QString rowId, std::function<QCoro::Task<>()> change);
    QCoro::Task<> sendInvite();

    /// "requestTeamInvite" while Members shows: the sheet, or the denial in the "Invite" alert.
    Q_INVOKABLE void requestInvite();
    Q_INVOKABLE void dismissInviteSheet();
    Q_INVOKABLE void startSendInvite();
    Q_INVOKABLE void requestAction(const QString &rowId);
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void confirmCancellation();
    /// "Cancel" or "Keep Invite", or the alert closed.
    Q_INVOKABLE void dismissConfirmation();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void dismissInviteStatus();

    /// Another user or workspace: everything shown belongs to the one before.
    void reset();

Q_SIGNALS:
    void rosterChanged();
    void roleChanged();
    void alertsChanged();
    void inviteChanged();
    /// A start…() task ended (tests wait on it).
    void actionFinished();

private:
    void setError(const QString &message);
    void setInFlight(std::optional<QString> id);
    QString rowAction(const RosterEntry &entry) const;

    bool waitsOnUnreachableBackend() const;
    /// The settings key of the roster kept for this person and workspace; empty without either.
    QString keptRosterKey(const std::optional<QUuid> &workspaceId) const;

    TeamContext m_context;
    QList<RosterEntry> m_roster;
    QString m_offlineText;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_inviteStatusMessage;
    std::optional<RosterEntry> m_pendingRemoval;
    std::optional<RosterEntry> m_pendingCancellation;
    std::optional<QString> m_inFlightId;
    bool m_showInviteSheet = false;
    QString m_inviteEmail;
    QString m_inviteRole = QStringLiteral("member");
};
