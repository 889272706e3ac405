#pragma once

#include "models/InvoiceStatus.h"
#include "platform/foundation/Decimal.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class Client;
class Invoice;

/// The texts and flags the invoice screens show for an invoice. Amounts here are never grouped:
/// "$1234.50" (the PDF groups, with its own formatter).
namespace InvoiceDisplay {

/// Two places, ties to even, "." as the mark, no grouping, whatever the person's locale.
QString formatAmount(const Decimal &value);
/// The currency's symbol directly followed by formatAmount: "$1234.50", "$-5.00".
QString money(const Decimal &value, const QString &currency);
/// "Draft — unnumbered" while unnumbered, else prefix + number.
QString displayNumber(const Invoice &invoice);
/// The invoice's client: the first of `clients` (in name order) with the invoice's client id that
/// belongs to the workspace; none without a workspace.
Client *clientOf(
    const Invoice &invoice, const QList<Client *> &clients, const std::optional<QUuid> &workspaceId);
QString clientName(const Client *client);
/// A client whose e-mail is not blank.
bool clientHasEmail(const Client *client);
/// "Draft", "Sent", "Paid".
QString statusLabel(InvoiceStatus status);
/// The badge: "Overdue" wins over the status.
QString badgeLabel(InvoiceStatus status, bool overdue);
/// "overdue", "draft", "sent" or "paid": the badge's colour role.
QString badgeTone(InvoiceStatus status, bool overdue);
/// "Tax (8.00%)".
QString taxLabel(const Decimal &taxRate);
/// The delete dialog's question: the longer one for a sent invoice.
QString deleteMessage(const Invoice &invoice);
/// The status dialog's question, for a pending target or none.
QString statusChangeMessage(InvoiceStatus current, const std::optional<InvoiceStatus> &target);
/// The payment link: base URL + "functions/v1/invoice-pay/" + the backend id in lower case, when
/// the account id is not blank and the invoice has a backend id.
std::optional<QString> paymentLink(const QString &backendBaseUrl,
    const std::optional<QString> &connectedAccountId, const std::optional<QUuid> &invoiceRowId);

} // namespace InvoiceDisplay
