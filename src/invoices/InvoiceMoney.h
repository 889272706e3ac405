#pragma once

#include <QString>

/// The symbol an invoice amount shows before it: "$" for USD, "€" EUR, "£" GBP, "A$" AUD, "C$" CAD;
/// any other code shows as itself (never "$" for a currency that is not the dollar).
QString currencySymbol(const QString &currencyCode);
