#pragma once

#include <QString>
#include <QStringList>

/// The one table of currency symbols. The match is exact and case-sensitive; a code that is not
/// in the table is its own symbol ("XYZ" shows as "XYZ", never as "$").
///
///     CurrencySymbols::symbol(u"EUR"_s)  // "€"
namespace CurrencySymbols {

QString symbol(const QString &code);
/// The codes of the table, in its order (35).
const QStringList &codes();

} // namespace CurrencySymbols
