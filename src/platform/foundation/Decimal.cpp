#include "platform/foundation/Decimal.h"

#include "platform/foundation/ExactJson.h"

#include <QDebug>
#include <QHashFunctions>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using Int = __int128;
using UInt = unsigned __int128;

constexpr int maxDigits = 38;

constexpr UInt pow10(int n)
{
    UInt value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

// 38 nines: a mantissa never has more digits than fromString reads back.
constexpr UInt maxMagnitude = pow10(maxDigits) - 1;

UInt magnitude(Int value)
{
    return value < 0 ? UInt(0) - UInt(value) : UInt(value);
}

std::optional<Int> fromMagnitude(UInt value, bool negative)
{
    if (value > maxMagnitude)
        return std::nullopt;
    return negative ? -Int(value) : Int(value);
}

Int fromMagnitudeOrThrow(UInt value, bool negative)
{
    const auto result = fromMagnitude(value, negative);
    if (!result)
        throw std::overflow_error("Decimal overflow");
    return *result;
}

// Whether a quotient q with remainder r (0 < r < divisor) moves one step away from zero.
bool roundsAway(UInt quotient, UInt remainder, UInt divisor, RoundingMode mode)
{
    if (remainder == 0)
        return false;
    const UInt rest = divisor - remainder; // distance to the next step, no overflow
    switch (mode) {
    case RoundingMode::Down:
        return false;
    case RoundingMode::Up:
        return true;
    case RoundingMode::HalfUp:
        return remainder >= rest;
    case RoundingMode::HalfEven:
        return remainder > rest || (remainder == rest && (quotient & 1) != 0);
    }
    return false;
}

UInt divideRounded(UInt value, UInt divisor, RoundingMode mode)
{
    const UInt quotient = value / divisor;
    return quotient + (roundsAway(quotient, value % divisor, divisor, mode) ? 1 : 0);
}

// The mantissa for `to` places of a value stored with `from` places; nothing on overflow.
std::optional<Int> rescaled(Int mantissa, int from, int to, RoundingMode mode)
{
    if (to == from || mantissa == 0)
        return mantissa;
    const bool negative = mantissa < 0;
    if (to > from) {
        if (to - from > maxDigits)
            return std::nullopt;
        UInt result;
        if (__builtin_mul_overflow(magnitude(mantissa), pow10(to - from), &result))
            return std::nullopt;
        return fromMagnitude(result, negative);
    }
    if (from - to > maxDigits)
        return fromMagnitude(roundsAway(0, 1, 4, mode) ? 1 : 0, negative); // below a tenth of a step
    return fromMagnitude(divideRounded(magnitude(mantissa), pow10(from - to), mode), negative);
}

QString digitsOf(UInt value)
{
    char buffer[48];
    int position = sizeof(buffer);
    do {
        buffer[--position] = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    return QString::fromLatin1(buffer + position, int(sizeof(buffer)) - position);
}

QString format(Int mantissa, int scale, int places)
{
    QString digits = digitsOf(magnitude(mantissa));
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.prepend(QString(scale + 1 - digits.size(), QLatin1Char('0')));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    if (places > scale) {
        if (scale == 0)
            digits.append(QLatin1Char('.'));
        digits.append(QString(places - scale, QLatin1Char('0')));
    }
    if (mantissa < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

[[maybe_unused]] const bool metaTypeConvertersRegistered = [] {
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &value) { return value.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal &value) { return value.toDouble(); });
    return true;
}();

} // namespace

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    std::string digits; // significant digits, integer and fraction together
    long long fractionDigits = 0;
    bool sawDigit = false;
    bool inFraction = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            if (!(digits.empty() && c == u'0'))
                digits.push_back(char(c.unicode()));
            if (inFraction)
                ++fractionDigits;
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return std::nullopt;

    long long exponent = 0;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        bool sawExponentDigit = false;
        for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            sawExponentDigit = true;
            exponent = std::min<long long>(exponent * 10 + (text[i].unicode() - u'0'), 100000);
        }
        if (!sawExponentDigit)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != size)
        return std::nullopt;
    if (digits.empty())
        return Decimal();

    // Digits counted from the left may include zeros that followed the point: "0.05" gives "5"
    // with two fraction digits, which is still value = digits / 10^fractionDigits.
    long long scale = fractionDigits - exponent;
    if (scale < 0) {
        if (qsizetype(digits.size()) - scale > maxDigits)
            return std::nullopt;
        digits.append(size_t(-scale), '0');
        scale = 0;
    }
    bool roundAway = false;
    if (scale > maxScale) {
        const long long cut = scale - maxScale;
        if (cut > qsizetype(digits.size())) {
            digits.clear(); // below half of the smallest place
        } else {
            const std::string dropped = digits.substr(digits.size() - size_t(cut));
            digits.erase(digits.size() - size_t(cut));
            const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
            const bool lastKeptOdd = !digits.empty() && ((digits.back() - '0') & 1);
            roundAway = dropped[0] > '5' || (dropped[0] == '5' && (restNonZero || lastKeptOdd));
        }
        scale = maxScale;
    }
    // Zeros that only pad the fraction ("1.50000…", as toString(places) writes) are no digits.
    while (!roundAway && qsizetype(digits.size()) > maxDigits && scale > 0 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (qsizetype(digits.size()) > maxDigits)
        return std::nullopt;
    UInt value = 0;
    for (char d : digits)
        value = value * 10 + UInt(d - '0');
    if (roundAway)
        ++value;
    const auto mantissa = fromMagnitude(value, negative);
    if (!mantissa)
        return std::nullopt;
    return Decimal(*mantissa, int(scale));
}

std::optional<Decimal> Decimal::fromJson(const QJsonValue &value)
{
    if (const std::optional<QString> digits = ExactJson::numberDigits(value))
        return fromString(*digits);
    if (value.isString())
        return fromString(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return Decimal(variant.toLongLong());
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    // The shortest text that reads back to the same double is the text the sender wrote
    // for anything up to 15 significant digits: 0.1 stays 0.1, not 0.1000000000000000055.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
    return fromString(QString::fromLatin1(buffer, int(result.ptr - buffer)));
}

QString Decimal::toString() const
{
    const Decimal value = trimmed();
    return format(value.mantissa(), value.m_scale, 0);
}

QString Decimal::toString(int places, RoundingMode mode) const
{
    places = std::clamp(places, 0, maxScale);
    const Decimal value = rounded(places, mode);
    return format(value.mantissa(), value.m_scale, places);
}

double Decimal::toDouble() const
{
    const QByteArray text = toString().toLatin1();
    double result = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

QJsonValue Decimal::toJsonNumber() const
{
    const Decimal value = trimmed();
    constexpr Int exactDoubleLimit = Int(1) << 53;
    if (value.m_scale == 0 && value.mantissa() < exactDoubleLimit && value.mantissa() > -exactDoubleLimit)
        return QJsonValue(qint64(value.mantissa()));
    // A double that reads back as this value goes as it is; any other is written digit for digit.
    const QJsonValue number(toDouble());
    if (fromJson(number) == value)
        return number;
    return ExactJson::number(value.toString());
}

QJsonValue Decimal::toJsonString() const
{
    return QJsonValue(toString());
}

Decimal Decimal::rounded(int places, RoundingMode mode) const
{
    places = std::clamp(places, 0, maxScale);
    if (places >= m_scale)
        return *this;
    return Decimal(*rescaled(mantissa(), m_scale, places, mode), places);
}

Decimal Decimal::abs() const
{
    return isNegative() ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    return Decimal(-mantissa(), m_scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    // Exact when the aligned values fit; otherwise the finest places give way.
    for (int scale = std::max(m_scale, other.m_scale); scale >= 0; --scale) {
        const auto a = rescaled(mantissa(), m_scale, scale, RoundingMode::HalfEven);
        const auto b = rescaled(other.mantissa(), other.m_scale, scale, RoundingMode::HalfEven);
        Int sum;
        if (!a || !b || __builtin_add_overflow(*a, *b, &sum) || !fromMagnitude(magnitude(sum), false))
            continue;
        return Decimal(sum, scale);
    }
    throw std::overflow_error("Decimal overflow in addition");
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    Decimal a = *this;
    Decimal b = other;
    for (;;) {
        UInt product;
        if (!__builtin_mul_overflow(magnitude(a.mantissa()), magnitude(b.mantissa()), &product)) {
            if (const auto mantissa = fromMagnitude(product, (a.mantissa() < 0) != (b.mantissa() < 0))) {
                const int scale = a.m_scale + b.m_scale;
                if (scale <= maxScale)
                    return Decimal(*mantissa, scale);
                return Decimal(*rescaled(*mantissa, scale, maxScale, RoundingMode::HalfEven), maxScale);
            }
        }
        const Decimal trimmedA = a.trimmed();
        const Decimal trimmedB = b.trimmed();
        if (trimmedA.m_scale != a.m_scale || trimmedB.m_scale != b.m_scale) {
            a = trimmedA;
            b = trimmedB;
            continue;
        }
        Decimal &finer = a.m_scale >= b.m_scale ? a : b;
        if (finer.m_scale == 0)
            throw std::overflow_error("Decimal overflow in multiplication");
        finer = finer.rounded(finer.m_scale - 1, RoundingMode::HalfEven);
    }
}

std::optional<Decimal> Decimal::divided(const Decimal &divisor, int places, RoundingMode mode) const
{
    if (divisor.isZero())
        return std::nullopt;
    places = std::clamp(places, 0, maxScale);
    const Decimal d = divisor.trimmed();
    const bool negative = (mantissa() < 0) != (d.mantissa() < 0);
    const UInt numerator = magnitude(mantissa());
    const UInt denominator = magnitude(d.mantissa());
    // result mantissa = numerator * 10^shift / denominator
    const int shift = places - m_scale + d.m_scale;
    if (shift < 0) {
        UInt scaledDenominator;
        if (-shift > maxDigits || __builtin_mul_overflow(denominator, pow10(-shift), &scaledDenominator))
            return Decimal(
                *fromMagnitude(roundsAway(0, numerator == 0 ? 0 : 1, 4, mode) ? 1 : 0, negative), places);
        return Decimal(*fromMagnitude(divideRounded(numerator, scaledDenominator, mode), negative), places);
    }
    if (denominator > (~UInt(0)) / 10)
        throw std::overflow_error("Decimal divisor has too many digits");
    UInt quotient = numerator / denominator;
    UInt remainder = numerator % denominator;
    for (int i = 0; i < shift; ++i) {
        remainder *= 10;
        if (__builtin_mul_overflow(quotient, UInt(10), &quotient)
            || __builtin_add_overflow(quotient, remainder / denominator, &quotient))
            throw std::overflow_error("Decimal overflow in division");
        remainder %= denominator;
    }
    if (roundsAway(quotient, remainder, denominator, mode))
        ++quotient;
    return Decimal(fromMagnitudeOrThrow(quotient, negative), places);
}

Decimal Decimal::operator/(const Decimal &other) const
{
    if (other.isZero())
        throw std::domain_error("Decimal division by zero");
    // Large quotients keep fewer places rather than fail.
    for (int places = defaultDivisionScale;; --places) {
        try {
            return divided(other, places, RoundingMode::HalfEven)->trimmed();
        } catch (const std::overflow_error &) {
            if (places == 0)
                throw;
        }
    }
}

int Decimal::compare(const Decimal &other) const
{
    const bool negative = isNegative();
    if (negative != other.isNegative())
        return negative ? -1 : 1;
    const UInt a = magnitude(mantissa());
    const UInt b = magnitude(other.mantissa());
    const UInt integerA = a / pow10(m_scale);
    const UInt integerB = b / pow10(other.m_scale);
    int result = 0;
    if (integerA != integerB) {
        result = integerA < integerB ? -1 : 1;
    } else {
        const int scale = std::max(m_scale, other.m_scale);
        const UInt fractionA = (a % pow10(m_scale)) * pow10(scale - m_scale);
        const UInt fractionB = (b % pow10(other.m_scale)) * pow10(scale - other.m_scale);
        result = fractionA == fractionB ? 0 : (fractionA < fractionB ? -1 : 1);
    }
    return negative ? -result : result;
}

Decimal Decimal::trimmed() const
{
    Int digits = mantissa();
    int scale = m_scale;
    if (digits == 0)
        return Decimal();
    while (scale > 0 && digits % 10 == 0) {
        digits /= 10;
        --scale;
    }
    return Decimal(digits, scale);
}

size_t qHash(const Decimal &value, size_t seed) noexcept
{
    const Decimal normal = value.trimmed();
    const auto bits = UInt(normal.mantissa());
    return qHashMulti(seed, quint64(bits), quint64(bits >> 64), int(normal.m_scale));
}

QDebug operator<<(QDebug debug, const Decimal &value)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Decimal(" << value.toString() << ')';
    return debug;
}
