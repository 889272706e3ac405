#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// A row of `invoices`. Amounts are read from the number's own digits (never through a double).
struct RemoteInvoice {
    QUuid id;
    QUuid workspaceId;
    QUuid clientId;
    QString invoiceNumber;
    QString status;
    std::optional<QDateTime> issuedAt;
    std::optional<QDateTime> dueAt;
    std::optional<QString> notes;
    Decimal subtotal;
    Decimal taxRate;
    Decimal taxAmount;
    Decimal total;
    QString currency;
    QString invoicePrefix;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the latest change the row holds was made, on the server's clock; none on rows from
    /// before the server kept it.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteInvoice fromJson(const QJsonValue &json);
};

/// The body of an invoice insert, under the invoice's own id; the table fills both timestamps. Every
/// write names when its change was made, on the server's clock (`changed_at`).
struct RemoteInvoiceInsertPayload {
    QUuid id;
    QUuid workspaceId;
    QUuid clientId;
    QString invoiceNumber;
    QString status;
    QDateTime issuedAt;
    QDateTime dueAt;
    std::optional<QString> notes;
    Decimal subtotal;
    Decimal taxRate;
    Decimal taxAmount;
    Decimal total;
    QString currency;
    QString invoicePrefix;
    std::optional<QDateTime> changedAt;

    QJsonObject toJson() const;
};

/// The body of an invoice update: every field an edit can change, never id, workspace or creation
/// time. The server stamps updated_at. Notes that are none are sent as null, so clearing them clears
/// the column.
struct RemoteInvoiceUpdatePayload {
    QUuid clientId;
    QString invoiceNumber;
    QString status;
    QDateTime issuedAt;
    QDateTime dueAt;
    std::optional<QString> notes;
    Decimal subtotal;
    Decimal taxRate;
    Decimal taxAmount;
    Decimal total;
    QString currency;
    QString invoicePrefix;
    std::optional<QDateTime> changedAt;

    QJsonObject toJson() const;
};

/// A row of `invoice_line_items`.
struct RemoteInvoiceLineItem {
    QUuid id;
    QUuid invoiceId;
    QString description;
    Decimal quantity;
    Decimal rate;
    Decimal amount;
    std::optional<QUuid> timeEntryId;
    std::optional<QString> projectName;
    QDateTime createdAt;
    /// The row's updated_at, or its created_at where the table keeps none.
    QDateTime updatedAt;
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    static RemoteInvoiceLineItem fromJson(const QJsonValue &json);
};

/// The body of a line insert, under the line's own id; absent optional fields are left out.
struct RemoteInvoiceLineItemInsertPayload {
    QUuid id;
    QUuid invoiceId;
    QString description;
    Decimal quantity;
    Decimal rate;
    Decimal amount;
    std::optional<QUuid> timeEntryId;
    std::optional<QString> projectName;
    std::optional<QDateTime> changedAt;

    QJsonObject toJson() const;
};

/// A row of `invoice_payments`.
struct RemoteInvoicePayment {
    QUuid id;
    QUuid invoiceId;
    Decimal amount;
    QDateTime paidAt;
    std::optional<QString> paymentMethod;
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> changedAt;

    static RemoteInvoicePayment fromJson(const QJsonValue &json);
};

/// The body of a payment insert, under the payment's own id.
struct RemoteInvoicePaymentInsertPayload {
    QUuid id;
    QUuid invoiceId;
    Decimal amount;
    QDateTime paidAt;
    std::optional<QString> paymentMethod;
    std::optional<QString> notes;
    std::optional<QDateTime> changedAt;

    QJsonObject toJson() const;
};

/// The billing columns of one `time_entries` row. Without an invoice id only the status goes, so the
/// row keeps the invoice id it had.
struct RemoteTimeEntryBillingUpdatePayload {
    QString billingStatus;
    std::optional<QUuid> invoiceId;

    QJsonObject toJson() const;
};
