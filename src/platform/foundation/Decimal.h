#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <concepts>
#include <optional>

class QDebug;

/// How a value is brought to fewer decimal places.
enum class RoundingMode {
    HalfUp, ///< ties away from zero: the money default (2.345 -> 2.35, -2.345 -> -2.35)
    HalfEven, ///< ties to the even neighbour (2.345 -> 2.34, 2.355 -> 2.36)
    Down, ///< towards zero (2.349 -> 2.34, -2.349 -> -2.34)
    Up, ///< away from zero (2.341 -> 2.35, -2.341 -> -2.35)
};

/// An exact decimal number for money, rates and quantities: a 128-bit integer mantissa and a
/// power-of-ten scale. No binary floating point takes part in arithmetic.
///
/// Values carry up to 38 significant digits and up to `maxScale` decimal places. Arithmetic
/// that would need more digits rounds the finest places half-even (as decimal128 does); only
/// a result whose integer part alone exceeds 38 digits throws std::overflow_error.
class Decimal {
public:
    static constexpr int maxScale = 28;
    /// Places kept by operator/ before trailing zeros are dropped.
    static constexpr int defaultDivisionScale = 16;

    constexpr Decimal() = default;
    /// Any integer, implicitly, so `hours * 5` and `total == 0` read naturally.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Decimal(T value) // NOLINT(google-explicit-constructor)
        : Decimal(Int(value), 0)
    {
    }
    // A double already lost the exact value; go through fromJson() or fromString().
    Decimal(double) = delete;
    Decimal(float) = delete;

    /// "12", "-0.5", "+1234.5678", ".5", "1e3", "2.5E-2". No blanks, no thousands separators.
    /// More than maxScale places are rounded half-even; a value beyond 38 digits is rejected.
    static std::optional<Decimal> fromString(QStringView text);
    /// A JSON number (taken from the shortest text that round-trips the double, so 0.1 is
    /// exactly 0.1; a number ExactJson kept digit for digit exactly) or a JSON string holding a number.
    static std::optional<Decimal> fromJson(const QJsonValue &value);

    /// Plain decimal notation, no exponent, trailing fractional zeros dropped: "12", "-0.5".
    QString toString() const;
    /// Exactly `places` decimal places (rounded with `mode`): toString(2) of 3 is "3.00".
    QString toString(int places, RoundingMode mode = RoundingMode::HalfUp) const;
    /// The nearest double; for the wire (JSON numbers) and for display and charts only.
    double toDouble() const;
    /// A JSON number of exactly this value: a double when one holds it, else ExactJson's number,
    /// which ExactJson::serialize writes digit for digit.
    QJsonValue toJsonNumber() const;
    QJsonValue toJsonString() const;

    Decimal rounded(int places, RoundingMode mode = RoundingMode::HalfUp) const;
    /// This divided by `divisor`, rounded to `places` decimal places; nothing for a zero divisor.
    std::optional<Decimal> divided(
        const Decimal &divisor, int places, RoundingMode mode = RoundingMode::HalfUp) const;

    bool isZero() const { return m_low == 0 && m_high == 0; }
    bool isNegative() const { return m_high < 0; }
    /// Decimal places as stored (trailing zeros included): 1.50 parsed has scale 2.
    int scale() const { return m_scale; }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    /// Rounded half-even to defaultDivisionScale places, trailing zeros dropped.
    /// Throws std::domain_error for a zero divisor; use divided() to choose places and rounding.
    Decimal operator/(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    /// Compares values: 1.5 == 1.50.
    bool operator==(const Decimal &other) const { return compare(other) == 0; }
    std::strong_ordering operator<=>(const Decimal &other) const { return compare(other) <=> 0; }

private:
    using Int = __int128;
    constexpr Decimal(Int mantissa, int scale)
        : m_low(quint64(mantissa))
        , m_high(qint64(mantissa >> 64))
        , m_scale(qint8(scale))
    {
    }
    constexpr Int mantissa() const
    {
        return Int((static_cast<unsigned __int128>(quint64(m_high)) << 64) | m_low);
    }
    int compare(const Decimal &other) const;
    Decimal trimmed() const;
    friend size_t qHash(const Decimal &value, size_t seed) noexcept;

    // The mantissa in two halves: a 128-bit member would align the value, and every record holding
    // one, to 16 bytes and pad it to 32; so it takes 24.
    quint64 m_low = 0;
    qint64 m_high = 0;
    qint8 m_scale = 0;
};

size_t qHash(const Decimal &value, size_t seed = 0) noexcept;
QDebug operator<<(QDebug debug, const Decimal &value);

Q_DECLARE_METATYPE(Decimal)
