#include "sync/invoices/InvoiceNumbering.h"

#include "models/Invoice.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContext.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace InvoiceNumbering {

QString prefixFor(const WorkspaceInvoiceSettings *settings)
{
    if (settings && !settings->invoicePrefix().trimmed().isEmpty())
        return settings->invoicePrefix();
    return u"INV-"_s;
}

qint64 firstCandidate(const WorkspaceInvoiceSettings *settings)
{
    return settings ? settings->nextInvoiceNumber() : 1;
}

std::optional<qint64> firstFree(qint64 candidate, const QString &prefix, const QSet<QString> &taken)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    for (qint64 n = candidate; n < largest; ++n) {
        const QString text = QString::number(n);
        if (!taken.contains(text) && !taken.contains(prefix + text))
            return n;
    }
    return std::nullopt;
}

bool renumber(ModelContext &context, Invoice &invoice, const QSet<QString> &refused)
{
    const WorkspaceInvoiceSettings *settings = nullptr;
    for (const WorkspaceInvoiceSettings *candidate : context.fetch<WorkspaceInvoiceSettings>()) {
        if (candidate->workspaceId() == invoice.workspaceId())
            settings = candidate;
    }
    QSet<QString> taken = refused;
    for (const Invoice *other : context.fetch<Invoice>()) {
        if (other->id() != invoice.id() && !other->invoiceNumber().isEmpty())
            taken.insert(other->invoiceNumber());
    }
    const QString prefix = prefixFor(settings);
    const std::optional<qint64> free = firstFree(firstCandidate(settings), prefix, taken);
    if (!free)
        return false;
    invoice.setInvoicePrefix(prefix);
    invoice.setInvoiceNumber(QString::number(*free));
    return true;
}

} // namespace InvoiceNumbering
