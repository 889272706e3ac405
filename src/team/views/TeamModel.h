#pragma once

#include "team/views/TeamContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

class NotificationCenter;
class NotificationObservation;
class TeamIntegrationsModel;
class TeamMembersModel;

Q_MOC_INCLUDE("team/views/TeamIntegrationsModel.h")
Q_MOC_INCLUDE("team/views/TeamMembersModel.h")

/// The Workspace screen: its header, the selected section (kept by the main window), the loads on
/// appearance and on a section change, "requestTeamInvite", and the set-up card while the user has
/// no workspace. Made once by the application; a switch of user or workspace starts it afresh.
class TeamModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(TeamMembersModel *members READ members CONSTANT)
    Q_PROPERTY(TeamIntegrationsModel *integrations READ integrations CONSTANT)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY headerChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY headerChanged)
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY headerChanged)
    Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(bool isSettingUpWorkspace READ isSettingUpWorkspace NOTIFY setupChanged)
    Q_PROPERTY(QString workspaceSetupError READ workspaceSetupError NOTIFY setupChanged)

public:
    TeamModel(TeamContext context, TeamMembersModel *members, TeamIntegrationsModel *integrations,
        NotificationCenter *notifications, QObject *parent = nullptr);
    ~TeamModel() override;

    TeamMembersModel *members() const { return m_members; }
    TeamIntegrationsModel *integrations() const { return m_integrations; }
    QString workspaceName() const;
    QString headerSubtitle() const;
    bool hasWorkspace() const { return m_context.workspaceId().has_value(); }
    QString selectedSection() const { return m_section; }
    static QVariantList sections();
    bool isSettingUpWorkspace() const;
    QString workspaceSetupError() const;

    /// The screen was shown with this section: the roster, then the integrations when they show.
    QCoro::Task<> appear(QString section);
    Q_INVOKABLE void appeared(const QString &section);
    Q_INVOKABLE void disappeared();
    /// The main window's section changed (not called for the one the screen opens with).
    Q_INVOKABLE void changeSection(const QString &section);
    Q_INVOKABLE void setUpWorkspace();
    /// A new user or workspace was handed over: nothing of the one before stays, and a shown
    /// screen loads again.
    void sessionChanged();

Q_SIGNALS:
    void headerChanged();
    void selectedSectionChanged();
    void setupChanged();
    void appearanceLoaded();

private:
    void startAppearance();

    TeamContext m_context;
    TeamMembersModel *m_members;
    TeamIntegrationsModel *m_integrations;
    std::unique_ptr<NotificationObservation> m_inviteRequests;
    QString m_section = QStringLiteral("members");
    bool m_shown = false;
};
