#include "money/MoneySum.h"

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

MoneySum::MoneySum(QString currencyCode)
    : m_currencyCode(std::move(currencyCode))
{
}

void MoneySum::add(const Decimal &amount, const QString &currencyCode)
{
    if (currencyCode != m_currencyCode) {
        ++m_leftOut;
        return;
    }
    if (m_overflowed)
        return;
    try {
        m_total += amount;
    } catch (const std::overflow_error &) {
        m_overflowed = true;
    }
}

QString MoneySum::overflowText()
{
    return u"Too large to add up"_s;
}

QString MoneySum::leftOutText() const
{
    if (m_leftOut == 0)
        return {};
    if (m_leftOut == 1)
        return u"(1 amount in another currency not included)"_s;
    return u"(%1 amounts in other currencies not included)"_s.arg(m_leftOut);
}
