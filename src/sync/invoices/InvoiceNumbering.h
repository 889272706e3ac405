#pragma once

#include <QSet>
#include <QString>

#include <optional>

class Invoice;
class ModelContext;
class WorkspaceInvoiceSettings;

/// Choosing the number an invoice gets when it leaves the draft stage.
namespace InvoiceNumbering {

/// The settings' prefix when not blank (as stored), else "INV-".
QString prefixFor(const WorkspaceInvoiceSettings *settings);
/// The settings' counter, else 1.
qint64 firstCandidate(const WorkspaceInvoiceSettings *settings);
/// From `candidate` upwards, the first number whose text is neither in `taken` bare ("12") nor
/// after the prefix ("INV-12"). Nothing when the search would reach the largest integer, since the
/// counter after it could not be stored.
std::optional<qint64> firstFree(qint64 candidate, const QString &prefix, const QSet<QString> &taken);
/// Gives the invoice the first free number of its workspace's settings, past the numbers the other
/// invoices here hold and `refused`; false when none is left.
bool renumber(ModelContext &context, Invoice &invoice, const QSet<QString> &refused);

} // namespace InvoiceNumbering
