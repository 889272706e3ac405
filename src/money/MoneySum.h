#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

/// A sum that never adds different currencies: it totals the amounts in its own currency (the
/// workspace's) and counts the others it left out, so a view can say so beside the total.
///
///     MoneySum sum(u"EUR"_s);
///     sum.add(invoice.total(), invoice.currency());
///     label = MoneyText::format(sum.total(), sum.currencyCode()) + u" " + sum.leftOutText();
class MoneySum {
public:
    explicit MoneySum(QString currencyCode);

    /// Adds the amount when its currency is the sum's (an exact, case-sensitive match); else counts it.
    void add(const Decimal &amount, const QString &currencyCode);

    const QString &currencyCode() const { return m_currencyCode; }
    const Decimal &total() const { return m_total; }
    /// How many amounts in other currencies were left out.
    int leftOutCount() const { return m_leftOut; }
    /// "" when none was left out; else "(1 amount in another currency not included)" or
    /// "(N amounts in other currencies not included)".
    QString leftOutText() const;

private:
    QString m_currencyCode;
    Decimal m_total;
    int m_leftOut = 0;
};
