#include "invoices/InvoiceMoney.h"

#include "money/CurrencySymbols.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString currencySymbol(const QString &currencyCode)
{
    // The invoice screens' own five first, then the money rule's table, which shows any other code
    // as itself.
    static const QHash<QString, QString> invoiceSymbols {
        {u"USD"_s, u"$"_s}, {u"EUR"_s, u"€"_s}, {u"GBP"_s, u"£"_s}, {u"AUD"_s, u"A$"_s}, {u"CAD"_s, u"C$"_s}};
    const auto found = invoiceSymbols.constFind(currencyCode);
    return found != invoiceSymbols.constEnd() ? *found : CurrencySymbols::symbol(currencyCode);
}
