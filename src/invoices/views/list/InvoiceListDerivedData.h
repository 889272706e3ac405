#pragma once

#include "invoices/ReminderHistoryState.h"
#include "platform/foundation/Decimal.h"
#include "sync/invoices/InvoiceReminderLogService.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

class ModelContext;

/// One invoice of the workspace as the list shows and searches it, its texts made once.
struct InvoiceListItem {
    QUuid id;
    std::optional<QUuid> supabaseId;
    std::optional<QUuid> clientSupabaseId;
    QString status;
    QDateTime dueAt;
    Decimal total;
    QString currency;
    /// Lower-cased for the search.
    QString numberLower;
    QString prefixLower;
    QString clientLower;
    /// Prefix and number ("INV-7"), or "Draft" while unnumbered.
    QString numberText;
    bool isUnnumbered = false;
    QString clientName;
    /// In the invoice's own currency.
    QString amountText;
    QString dueText;
};

/// What the list derives from the store for the current workspace, rebuilt on the store's changes,
/// a workspace switch and a new reminder log; never on a keystroke.
struct InvoiceListDerivedData {
    /// In the store's order.
    QList<InvoiceListItem> invoices;
    QHash<QUuid, QString> clientNameBySupabaseId;
    /// Per backend invoice id, newest first.
    QHash<QUuid, QList<InvoiceReminderLogService::ReminderEntry>> reminderLogByInvoiceId;
    /// Which of them the backend answered for, or why it could not.
    ReminderHistoryState reminderHistory;
    /// The workspace's currency: group totals count only invoices in it.
    QString workspaceCurrency = QStringLiteral("USD");

    /// The invoices whose client (by backend id) belongs to the workspace; nothing without one.
    static InvoiceListDerivedData build(const ModelContext &context, const std::optional<QUuid> &workspaceId,
        const QList<InvoiceReminderLogService::ReminderEntry> &reminderLog, const QLocale &locale);
    /// The backend ids of the overdue invoices at `now`, in list order.
    QList<QUuid> overdueSupabaseIds(const QDateTime &now) const;
};
