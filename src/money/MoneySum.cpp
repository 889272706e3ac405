#include "money/MoneySum.h"

#include <utility>

using namespace Qt::StringLiterals;

MoneySum::MoneySum(QString currencyCode)
    : m_currencyCode(std::move(currencyCode))
{
}

void MoneySum::add(const Decimal &amount, const QString &currencyCode)
{
    if (currencyCode == m_currencyCode)
        m_total += amount;
    else
        ++m_leftOut;
}

QString MoneySum::leftOutText() const
{
    if (m_leftOut == 0)
        return {};
    if (m_leftOut == 1)
        return u"(1 amount in another currency not included)"_s;
    return u"(%1 amounts in other currencies not included)"_s.arg(m_leftOut);
}
