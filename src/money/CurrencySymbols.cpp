#include "money/CurrencySymbols.h"

#include <QHash>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<std::pair<const char16_t *, const char16_t *>, 35> symbolTable {{
    {u"USD", u"$"},
    {u"EUR", u"€"},
    {u"GBP", u"£"},
    {u"JPY", u"¥"},
    {u"AUD", u"A$"},
    {u"CAD", u"C$"},
    {u"CHF", u"CHF"},
    {u"CNY", u"¥"},
    {u"INR", u"₹"},
    {u"BRL", u"R$"},
    {u"MXN", u"MX$"},
    {u"NZD", u"NZ$"},
    {u"SEK", u"kr"},
    {u"NOK", u"kr"},
    {u"DKK", u"kr"},
    {u"SGD", u"S$"},
    {u"HKD", u"HK$"},
    {u"KRW", u"₩"},
    {u"ZAR", u"R"},
    {u"RUB", u"₽"},
    {u"TRY", u"₺"},
    {u"PLN", u"zł"},
    {u"THB", u"฿"},
    {u"IDR", u"Rp"},
    {u"HUF", u"Ft"},
    {u"CZK", u"Kč"},
    {u"ILS", u"₪"},
    {u"PHP", u"₱"},
    {u"TWD", u"NT$"},
    {u"MYR", u"RM"},
    {u"ARS", u"ARS"},
    {u"CLP", u"CLP"},
    {u"COP", u"COP"},
    {u"PEN", u"PEN"},
    {u"UYU", u"UYU"},
}};

const QHash<QString, QString> &symbolsByCode()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> byCode;
        for (const auto &[code, symbol] : symbolTable)
            byCode.insert(QString::fromUtf16(code), QString::fromUtf16(symbol));
        return byCode;
    }();
    return table;
}

} // namespace

namespace CurrencySymbols {

QString symbol(const QString &code)
{
    return symbolsByCode().value(code, code);
}

const QStringList &codes()
{
    static const QStringList list = [] {
        QStringList all;
        for (const auto &entry : symbolTable)
            all.append(QString::fromUtf16(entry.first));
        return all;
    }();
    return list;
}

} // namespace CurrencySymbols
