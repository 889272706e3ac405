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
    /// Never throws: a sum past what a Decimal holds stops and says so (overflowed()).
    void add(const Decimal &amount, const QString &currencyCode);

    const QString &currencyCode() const { return m_currencyCode; }
    /// The total; meaningless once overflowed().
    const Decimal &total() const { return m_total; }
    /// The amounts added up to more than a Decimal holds (only amounts outside the money range can).
    bool overflowed() const { return m_overflowed; }
    /// What a view shows in place of the total once it overflowed.
    static QString overflowText();
    /// How many amounts in other currencies were left out.
    int leftOutCount() const { return m_leftOut; }
    /// "" when none was left out; else "(1 amount in another currency not included)" or
    /// "(N amounts in other currencies not included)".
    QString leftOutText() const;

private:
    QString m_currencyCode;
    Decimal m_total;
    int m_leftOut = 0;
    bool m_overflowed = false;
};
