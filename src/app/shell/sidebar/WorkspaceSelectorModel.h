#pragma once

#include "app/shell/sidebar/SidebarModel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The workspace header at the top of the sidebar and its selector: the current workspace's
/// name, role and logo, the user's other workspaces, and the workspace actions the role allows.
class WorkspaceSelectorModel : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName READ displayName NOTIFY workspaceChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY workspaceChanged)
    /// "Owner workspace", "Admin workspace", "Member workspace", or "Current workspace" without a role.
    Q_PROPERTY(QString roleSubtitle READ roleSubtitle NOTIFY workspaceChanged)
    /// "Owner", "Admin", "Member", or empty without a role.
    Q_PROPERTY(QString roleTitle READ roleTitle NOTIFY workspaceChanged)
    Q_PROPERTY(QUrl logoSource READ logoSource NOTIFY workspaceChanged)
    /// One map per workspace when there are two or more: "id", "name", "isCurrent".
    Q_PROPERTY(QVariantList workspaceRows READ workspaceRows NOTIFY workspaceChanged)
    Q_PROPERTY(bool showsSetUpWorkspace READ showsSetUpWorkspace NOTIFY workspaceChanged)
    /// The logo, members, integrations, external-work and clients entries of owners and admins.
    Q_PROPERTY(bool showsManagementEntries READ showsManagementEntries NOTIFY workspaceChanged)
    Q_PROPERTY(bool showsRemoveLogo READ showsRemoveLogo NOTIFY workspaceChanged)
    Q_PROPERTY(bool showsExternalWork READ showsExternalWork NOTIFY workspaceChanged)
    Q_PROPERTY(bool isWorkspaceSelectorPresented READ isWorkspaceSelectorPresented WRITE
            setWorkspaceSelectorPresented NOTIFY isWorkspaceSelectorPresentedChanged)

public:
    explicit WorkspaceSelectorModel(QObject *parent = nullptr);

    QString displayName() const;
    QString initial() const;
    QString roleSubtitle() const;
    QString roleTitle() const;
    QUrl logoSource() const;
    QVariantList workspaceRows() const;
    bool showsSetUpWorkspace() const;
    bool showsManagementEntries() const;
    bool showsRemoveLogo() const;
    bool showsExternalWork() const;
    bool isWorkspaceSelectorPresented() const { return m_isPresented; }
    void setWorkspaceSelectorPresented(bool presented);

    Q_INVOKABLE void toggleWorkspaceSelector() { setWorkspaceSelectorPresented(!m_isPresented); }
    /// Closes the selector, switches, and once the switch is applied asks for Tracking.
    Q_INVOKABLE void switchToWorkspace(const QString &workspaceId);
    Q_INVOKABLE void refreshWorkspaces();
    Q_INVOKABLE void setUpWorkspace();
    /// Closes the selector, then asks for the workspace tab and the Workspace section.
    Q_INVOKABLE void openWorkspaceSection(const QString &section);
    Q_INVOKABLE void openClients();

Q_SIGNALS:
    void workspaceChanged();
    void isWorkspaceSelectorPresentedChanged();
    /// The sidebar asks the main window to select a section (its raw value).
    void selectionRequested(const QString &item);
    void workspaceSectionRequested(const QString &section);

protected:
    void followEnvironment(SidebarEnvironment &environment) override;

private:
    bool m_isPresented = false;
};
