#pragma once

#include "team/TeamRecords.h"
#include "workmanagement/WorkManagementValues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// The six short facts of an integration row.
struct WorkspaceIntegrationColumns {
    QString account;
    QString payments;
    QString portal;
    QString project;
    QString picker;
    QString flag;

    /// ("Account", account) … ("Availability", flag), in that order.
    QList<QPair<QString, QString>> labelledValues() const;
};

/// One row of the Integrations card. The colour is a token of the view's palette ("green",
/// "orange", "blue", "secondary"); the action a name the screen runs ("payments", "zapier",
/// "raw"), empty for a row without one.
struct WorkspaceIntegrationRow {
    QString logo; ///< "stripe", "linear", "asana", "zapier" or "velto"
    QString title;
    QString subtitle;
    QString statusText;
    QString statusColor;
    WorkspaceIntegrationColumns columns;
    bool isLoading = false;
    bool isDisabled = false;
    QString actionTitle = QStringLiteral("Manage");
    QString action;
    /// Why the button cannot be pressed, for its tooltip; empty when it can.
    QString disabledReason;

    QVariantMap toVariant() const;
};

/// Everything the five rows are derived from.
struct WorkspaceIntegrationInputs {
    std::optional<QString> stripeConnectedAccountId;
    QList<WorkspaceWebhook> webhooks;
    bool managesWorkspace = false;
    QHash<QString, bool> flags;
    std::optional<WorkManagementProviderState> linearState;
    std::optional<WorkManagementProviderState> asanaState;
    qsizetype linearLinkCount = 0;
    qsizetype asanaLinkCount = 0;
    bool isStartingConnection = false;
    bool isRefreshing = false;
    bool isDisconnecting = false;
    bool isStartingStripeConnect = false;
    bool isLoadingIntegrations = false;
};

namespace WorkspaceIntegrations {

/// Payments, Linear, Asana, Zapier, custom webhooks.
QList<WorkspaceIntegrationRow> rows(const WorkspaceIntegrationInputs &inputs);
/// "No connected account", the id when shorter than 11 characters, else "…" and its last 6.
QString paymentsAccountLabel(const std::optional<QString> &accountId);
/// A flag is off only when present and false.
bool isFlagOn(const QHash<QString, bool> &flags, const QString &key);

} // namespace WorkspaceIntegrations
