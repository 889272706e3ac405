#include "money/MoneyRange.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MoneyRange {

namespace {

const Decimal &limit()
{
    static const Decimal bound = *Decimal::fromString(u"1000000000000000"_s);
    return bound;
}

} // namespace

bool holds(const Decimal &value)
{
    const Decimal magnitude = value < Decimal() ? Decimal() - value : value;
    return magnitude < limit() && value.scale() <= maxPlaces;
}

bool holds(QStringView text)
{
    // Places as written, before Decimal's parse rounds them: "1e-30" has 30, "1.5e3" none.
    static const QRegularExpression number(u"^\\s*[+-]?(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?\\s*$"_s);
    const auto match = number.match(text.toString());
    if (!match.hasMatch())
        return false;
    const qsizetype places = match.capturedView(2).size() - match.capturedView(3).toLongLong();
    if (places > maxPlaces)
        return false;
    const std::optional<Decimal> value = Decimal::fromString(text.trimmed());
    return value && holds(*value);
}

std::optional<Decimal> parse(QStringView text)
{
    if (!holds(text))
        return std::nullopt;
    return Decimal::fromString(text.trimmed());
}

QString outOfRangeMessage()
{
    return u"Amounts can have at most 15 digits before the decimal point and 28 after it."_s;
}

} // namespace MoneyRange
