#include "invoices/InvoiceDashboardStats.h"

#include "money/CurrencySymbols.h"
#include "money/MoneyText.h"

QString InvoiceDashboardStats::currencySymbol() const
{
    return CurrencySymbols::symbol(currencyCode);
}

QString InvoiceDashboardStats::formatCurrency(const Decimal &amount) const
{
    return MoneyText::format(amount, currencyCode);
}
