#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

/// The quick filters of the invoice list, in the panel's order.
enum class InvoiceQuickFilter { All, Due, Unpaid, Paid, Drafts };
/// The status sections, in declaration order; shown by sortOrder (Overdue, Sent, Draft, Paid).
enum class InvoiceStatusGroup { Draft, Sent, Overdue, Paid };

/// The invoice list's rules over an invoice's stored status text and due instant.
namespace InvoiceListRules {

inline constexpr InvoiceQuickFilter quickFilters[] = {InvoiceQuickFilter::All, InvoiceQuickFilter::Due,
    InvoiceQuickFilter::Unpaid, InvoiceQuickFilter::Paid, InvoiceQuickFilter::Drafts};
/// Display order.
inline constexpr InvoiceStatusGroup groupOrder[] = {InvoiceStatusGroup::Overdue, InvoiceStatusGroup::Sent,
    InvoiceStatusGroup::Draft, InvoiceStatusGroup::Paid};

QString filterKey(InvoiceQuickFilter filter);
QString filterTitle(InvoiceQuickFilter filter);
/// The icon of the set the panel draws.
QString filterIcon(InvoiceQuickFilter filter);
/// "Draft", "Sent", "Overdue", "Paid": also the section title.
QString groupTitle(InvoiceStatusGroup group);
int sortOrder(InvoiceStatusGroup group);

/// Exactly "sent" and due strictly before `now`.
bool isOverdue(const QString &status, const QDateTime &dueAt, const QDateTime &now);
/// Due takes the due instant itself (at or before now); drafts count as unpaid.
bool matches(InvoiceQuickFilter filter, const QString &status, const QDateTime &dueAt, const QDateTime &now);
/// Any status that is none of "draft", "sent" and "paid" sits with the drafts.
InvoiceStatusGroup group(const QString &status, const QDateTime &dueAt, const QDateTime &now);

/// The reminder-log key: the upper-case ids, sorted, joined with ","; empty for none.
QString reminderKey(const QList<QUuid> &overdueIds);
/// Rows asked for at once: five per invoice, never below 50.
int reminderLimit(qsizetype invoiceCount);
/// Entries each invoice shows at most; an invoice with fewer is read on its own when a shared
/// answer reached its limit.
inline constexpr int remindersPerInvoice = 5;

} // namespace InvoiceListRules
