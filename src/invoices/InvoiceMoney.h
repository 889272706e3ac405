#pragma once

#include <QString>

/// The symbol an invoice amount shows before it: "$" for USD, "€" EUR, "£" GBP, "A$" AUD, "C$" CAD, any
/// other code by the money rule's table, else the code itself (never "$" for another currency).
QString currencySymbol(const QString &currencyCode);
