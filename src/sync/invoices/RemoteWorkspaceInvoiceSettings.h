#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// A row of `workspace_invoice_settings`, one per workspace.
struct RemoteWorkspaceInvoiceSettings {
    QUuid workspaceId;
    std::optional<QString> companyName;
    std::optional<QString> companyAddress;
    std::optional<QString> bankDetails;
    QString defaultCurrency;
    qint64 defaultPaymentDays = 0;
    qint64 nextInvoiceNumber = 0;
    QString invoicePrefix;
    std::optional<QString> logoUrl;
    Decimal taxRate;
    std::optional<QString> stripeConnectedAccountId;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the latest change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteWorkspaceInvoiceSettings fromJson(const QJsonValue &json);
};

/// The body of a settings write. Every synced field is sent, an emptied text as the empty text (left
/// out, the old value would stay on the server and come back); optional values that are none go as
/// null for the same reason. The payments account is not among them: only the onboarding sets it.
struct RemoteWorkspaceInvoiceSettingsPayload {
    QUuid workspaceId;
    QString companyName;
    QString companyAddress;
    QString bankDetails;
    QString defaultCurrency;
    qint64 defaultPaymentDays = 30;
    qint64 nextInvoiceNumber = 1;
    QString invoicePrefix;
    std::optional<QString> logoUrl;
    Decimal taxRate;
    /// When this change was made, on the server's clock.
    std::optional<QDateTime> changedAt;

    QJsonObject toJson() const;
};
