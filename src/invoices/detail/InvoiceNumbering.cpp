#include "invoices/detail/InvoiceNumbering.h"

#include "models/WorkspaceInvoiceSettings.h"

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

} // namespace InvoiceNumbering
