#pragma once

#include "settings/SettingsTabModel.h"
#include "workmanagement/WorkManagementProvider.h"

#include <QCoroTask>
#include <QPointer>

class BackgroundTask;

/// The Labs tab, a testing surface behind the Labs gate: the context the backend decides release
/// flags in, a button that fetches them again, and the work-management data kept loaded to match
/// the flags that are on (again whenever the context key changes while the tab is shown).
class IntegrationPreviewSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString workspaceText READ workspaceText NOTIFY contextChanged)
    Q_PROPERTY(QString userText READ userText NOTIFY contextChanged)
    Q_PROPERTY(QString lastRefreshText READ lastRefreshText NOTIFY contextChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY contextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY contextChanged)
    Q_PROPERTY(bool canRefreshFlags READ canRefreshFlags NOTIFY contextChanged)
    Q_PROPERTY(QString contextKey READ contextKey NOTIFY contextChanged)

public:
    using SettingsTabModel::SettingsTabModel;

    QString workspaceText() const;
    QString userText() const;
    QString lastRefreshText() const;
    QString lastError() const;
    bool isLoading() const;
    bool canRefreshFlags() const;
    /// Workspace, user and the two integration flags, joined by "|".
    QString contextKey() const;

    Q_INVOKABLE void refreshFlags();
    /// The integration refresh for the flags as they are now.
    QCoro::Task<> refreshIntegrations();

Q_SIGNALS:
    void contextChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    void restartIntegrations();
    QCoro::Task<> refreshProjectLinking(WorkManagementProvider provider);
    QCoro::Task<> refreshIntegrationState();
    bool flagOn(const QString &key) const;

    QString m_runningKey;
    QPointer<BackgroundTask> m_integrations;
};
