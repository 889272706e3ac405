#include "invoices/InvoiceMoney.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString currencySymbol(const QString &currencyCode)
{
    static const QHash<QString, QString> symbols {
        {u"USD"_s, u"$"_s}, {u"EUR"_s, u"€"_s}, {u"GBP"_s, u"£"_s}, {u"AUD"_s, u"A$"_s}, {u"CAD"_s, u"C$"_s}};
    return symbols.value(currencyCode, currencyCode);
}
