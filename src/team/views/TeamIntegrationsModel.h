#pragma once

#include "team/TeamRecords.h"
#include "team/views/TeamContext.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <QCoro/QCoroTask>

#include <optional>

class AppActivation;
class BrowserOpener;
class ReleaseFlagService;
class StripeService;
class WorkManagementService;

/// The Integrations section: the five integration rows, the payments-account onboarding with one
/// reload on the return from the browser, the webhook set-up sheets, the configured hooks with
/// their details panel (pause, enable, delete) and delivery logs.
class TeamIntegrationsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Workspace screen")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList webhooks READ webhookRows NOTIFY webhooksChanged)
    Q_PROPERTY(bool isLoadingIntegrations READ isLoadingIntegrations NOTIFY statusChanged)
    Q_PROPERTY(QString integrationError READ integrationError NOTIFY statusChanged)
    Q_PROPERTY(QString integrationStatusMessage READ integrationStatusMessage NOTIFY statusChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY rowsChanged)
    // Set-up sheets
    Q_PROPERTY(bool showZapierSetup READ showZapierSetup NOTIFY setupChanged)
    Q_PROPERTY(bool showRawWebhookSetup READ showRawWebhookSetup NOTIFY setupChanged)
    Q_PROPERTY(bool showLinearManage READ showLinearManage NOTIFY setupChanged)
    Q_PROPERTY(bool showAsanaManage READ showAsanaManage NOTIFY setupChanged)
    Q_PROPERTY(QString zapierWebhookURL READ zapierWebhookURL WRITE setZapierWebhookURL NOTIFY setupChanged)
    Q_PROPERTY(QString rawWebhookURL READ rawWebhookURL WRITE setRawWebhookURL NOTIFY setupChanged)
    Q_PROPERTY(QVariantList eventOptions READ eventOptions NOTIFY setupChanged)
    Q_PROPERTY(QString selectedEventsSummary READ selectedEventsSummary NOTIFY setupChanged)
    Q_PROPERTY(bool canSaveZapier READ canSaveZapier NOTIFY setupChanged)
    Q_PROPERTY(bool canSaveRaw READ canSaveRaw NOTIFY setupChanged)
    // Details panel
    Q_PROPERTY(bool hasSelectedWebhook READ hasSelectedWebhook NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedWebhook READ selectedWebhookRow NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList deliveryLogs READ deliveryLogRows NOTIFY logsChanged)
    Q_PROPERTY(bool isLoadingWebhookLogs READ isLoadingWebhookLogs NOTIFY logsChanged)

public:
    struct Services {
        StripeService *stripe = nullptr;
        BrowserOpener *browser = nullptr;
        AppActivation *activation = nullptr;
        WorkManagementService *workManagement = nullptr;
        ReleaseFlagService *flags = nullptr;
    };

    TeamIntegrationsModel(TeamContext context, Services services, QObject *parent = nullptr);

    QVariantList rows() const;
    const QList<WorkspaceWebhook> &webhooks() const { return m_webhooks; }
    QVariantList webhookRows() const;
    const std::optional<QString> &stripeConnectedAccountId() const { return m_stripeAccountId; }
    bool isLoadingIntegrations() const { return m_isLoadingIntegrations; }
    QString integrationError() const { return m_integrationError.value_or(QString()); }
    QString integrationStatusMessage() const { return m_integrationStatusMessage.value_or(QString()); }
    bool isStartingStripeConnect() const { return m_isStartingStripeConnect; }
    bool canManage() const { return m_context.managesWorkspace(); }
    bool isWatchingPaymentsReturn() const { return bool(m_returnWatch); }

    bool showZapierSetup() const { return m_showZapierSetup; }
    bool showRawWebhookSetup() const { return m_showRawWebhookSetup; }
    bool showLinearManage() const { return m_showLinearManage; }
    bool showAsanaManage() const { return m_showAsanaManage; }
    /// The manage sheet's "Done".
    Q_INVOKABLE void closeManageSheet();
    QString zapierWebhookURL() const { return m_zapierURL; }
    void setZapierWebhookURL(const QString &url);
    QString rawWebhookURL() const { return m_rawURL; }
    void setRawWebhookURL(const QString &url);
    QVariantList eventOptions() const;
    const QSet<QString> &selectedWebhookEvents() const { return m_selectedEvents; }
    QString selectedEventsSummary() const;
    bool canSaveZapier() const { return !m_zapierURL.trimmed().isEmpty() && !m_isLoadingIntegrations; }
    bool canSaveRaw() const { return !m_rawURL.trimmed().isEmpty() && !m_isLoadingIntegrations; }

    bool hasSelectedWebhook() const { return m_selectedWebhook.has_value(); }
    const std::optional<WorkspaceWebhook> &selectedWebhook() const { return m_selectedWebhook; }
    QVariantMap selectedWebhookRow() const;
    const QList<WebhookDeliveryLog> &deliveryLogs() const { return m_logs; }
    QVariantList deliveryLogRows() const;
    bool isLoadingWebhookLogs() const { return m_isLoadingLogs; }
    /// The second line of a log row: "HTTP 500 · Failed", the error, or the status.
    static QString deliveryLogDetail(const WebhookDeliveryLog &log);

    QCoro::Task<> loadIntegrations();
    QCoro::Task<> startPaymentsOnboarding();
    /// Checks and inserts a webhook; `sheet` is "zapier" or "raw" (its field empties on success).
    QCoro::Task<> saveWebhook(QString address, QString sheet);
    QCoro::Task<> setWebhookActive(WorkspaceWebhook hook, bool isActive);
    QCoro::Task<> deleteWebhook(WorkspaceWebhook hook);
    QCoro::Task<> loadWebhookDeliveryLogs(WorkspaceWebhook hook);

    /// A row's "Manage".
    Q_INVOKABLE void runRowAction(const QString &action);
    Q_INVOKABLE void toggleEvent(const QString &eventId);
    Q_INVOKABLE void cancelSetup();
    /// The shown sheet's prominent button.
    Q_INVOKABLE void saveSetup();
    Q_INVOKABLE void openWebhookDetails(const QString &webhookId);
    Q_INVOKABLE void closeWebhookDetails();
    Q_INVOKABLE void toggleSelectedWebhookActive();
    Q_INVOKABLE void deleteSelectedWebhook();
    Q_INVOKABLE void refreshDeliveryLogs();

    /// Another user or workspace: nothing of the one before stays.
    void reset();

Q_SIGNALS:
    void rowsChanged();
    void webhooksChanged();
    void statusChanged();
    void setupChanged();
    void selectionChanged();
    void logsChanged();
    /// A task a button started ended (tests wait on it).
    void actionFinished();

private:
    void setLoadingIntegrations(bool loading);
    void setIntegrationError(std::optional<QString> error);
    void observePaymentsReturn();
    void startAction(std::function<QCoro::Task<>(TeamIntegrationsModel *)> body);

    TeamContext m_context;
    Services m_services;
    QList<WorkspaceWebhook> m_webhooks;
    std::optional<QString> m_stripeAccountId;
    bool m_isLoadingIntegrations = false;
    std::optional<QString> m_integrationError;
    std::optional<QString> m_integrationStatusMessage;
    bool m_isStartingStripeConnect = false;
    QMetaObject::Connection m_returnWatch;
    bool m_showZapierSetup = false;
    bool m_showRawWebhookSetup = false;
    bool m_showLinearManage = false;
    bool m_showAsanaManage = false;
    QString m_zapierURL;
    QString m_rawURL;
    QSet<QString> m_selectedEvents {QStringLiteral("time_entry.stopped")};
    std::optional<WorkspaceWebhook> m_selectedWebhook;
    QList<WebhookDeliveryLog> m_logs;
    bool m_isLoadingLogs = false;
};
