#pragma once

#include "platform/foundation/Decimal.h"

#include <QLocale>
#include <QString>

/// An amount as people read it in its own currency: the locale's currency pattern, grouping and
/// decimal mark, exactly two fraction digits (also for JPY or KRW), and the symbol from the one
/// table (CurrencySymbols), not the locale's. Rounded half-up to cents for display only.
///
///     MoneyText::format(Decimal(1234), u"EUR"_s, QLocale(QLocale::English, QLocale::UnitedStates))
///         // "€1,234.00"
namespace MoneyText {

QString format(const Decimal &amount, const QString &currencyCode, const QLocale &locale = QLocale());

} // namespace MoneyText
