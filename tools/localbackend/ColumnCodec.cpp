#include "localbackend/ColumnCodec.h"

#include "money/MoneyRange.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/ExactJson.h"

#include "localbackend/ApiError.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <cmath>
#include <limits>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void invalid(const ColumnInfo &column, const QString &text)
{
    throw ApiError::postgrest(
        400, u"22P02"_s, u"invalid input syntax for type %1: \"%2\""_s.arg(column.type, text.left(200)));
}

[[noreturn]] void outOfRange(const ColumnInfo &column, const QString &text)
{
    throw ApiError::postgrest(
        400, u"22003"_s, u"value \"%1\" is out of range for type %2"_s.arg(text.left(200), column.type));
}

/// The range of an integer column's declared type.
std::pair<qint64, qint64> integerRange(const ColumnInfo &column)
{
    if (column.type == u"smallint"_s || column.type == u"int2"_s)
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    if (column.type == u"bigint"_s || column.type == u"int8"_s)
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

qint64 checkedInteger(const ColumnInfo &column, qint64 value, const QString &text)
{
    const auto [low, high] = integerRange(column);
    if (value < low || value > high)
        outOfRange(column, text);
    return value;
}

/// A numeric value as the column's type stores it: numeric(p, s) rounds to s places and holds
/// fewer than p - s digits before the point; no numeric holds an infinity.
double checkedNumeric(const ColumnInfo &column, double value, const QString &text)
{
    if (!std::isfinite(value))
        outOfRange(column, text);
    static const QRegularExpression precision(
        u"^(?:numeric|decimal)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"_s);
    const auto m = precision.match(column.type);
    if (!m.hasMatch())
        return value;
    const int digits = m.captured(1).toInt();
    const int scale = m.captured(2).toInt();
    const double factor = std::pow(10.0, scale);
    const double rounded = std::round(value * factor) / factor;
    if (!std::isfinite(rounded) || std::fabs(rounded) >= std::pow(10.0, digits - scale))
        throw ApiError::postgrest(400, u"22003"_s, u"numeric field overflow"_s,
            u"A field with precision %1, scale %2 must round to an absolute value less than 10^%3."_s
                .arg(digits)
                .arg(scale)
                .arg(digits - scale));
    return rounded;
}

/// A numeric value as stored. An unscaled numeric keeps the exact digits it was given, as Postgres
/// does: as a double when one holds them, else as their text in a blob, which SQLite's numeric
/// affinity leaves alone (a double would turn 29.999999999999997 into 29.999999999999996).
QVariant numericValue(const ColumnInfo &column, const QString &text)
{
    const bool money = column.type == u"money_amount"_s;
    if (column.type != u"numeric"_s && column.type != u"decimal"_s && !money)
        return checkedNumeric(column, text.toDouble(), text);
    const std::optional<Decimal> exact = Decimal::fromString(text);
    if (!exact)
        outOfRange(column, text);
    if (money && !MoneyRange::holds(text))
        throw ApiError::postgrest(400, u"23514"_s,
            u"value for domain money_amount violates check constraint \"money_amount_check\""_s);
    const double nearest = exact->toDouble();
    if (!std::isfinite(nearest))
        outOfRange(column, text);
    // The double stands for the digits only when its shortest text is those digits, so the answer
    // and a second write of it keep the same value.
    if (Decimal::fromString(QString::number(nearest, 'g', QLocale::FloatingPointShortest)) == *exact)
        return nearest;
    return exact->toString().toLatin1();
}

/// A text[] value: a JSON array of strings (or nulls).
bool isTextArray(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray items = value.toArray();
    return std::all_of(
        items.begin(), items.end(), [](const QJsonValue &item) { return item.isString() || item.isNull(); });
}

QString jsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

} // namespace

QString ColumnCodec::normalizeTimestamp(const QString &text)
{
    static const QRegularExpression pattern(
        u"^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"_s);
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    int offsetSeconds = 0;
    const QString zone = m.captured(6);
    if (!zone.isEmpty() && zone.compare(u"Z"_s, Qt::CaseInsensitive) != 0) {
        const QString digits = QString(zone.mid(1)).remove(u':');
        offsetSeconds = digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60;
        if (zone.startsWith(u'-'))
            offsetSeconds = -offsetSeconds;
    }
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    QString fraction = m.captured(5).left(6);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return utc.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + (fraction.isEmpty() ? QString() : u'.' + fraction)
        + u"+00:00"_s;
}

QVariant ColumnCodec::fromJson(const ColumnInfo &column, const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant();
    switch (column.kind) {
    case ColumnKind::Json:
        return jsonText(value);
    case ColumnKind::Array:
        if (!isTextArray(value))
            invalid(column, jsonText(value));
        return jsonText(value);
    case ColumnKind::Boolean:
        if (value.isBool())
            return value.toBool();
        break;
    case ColumnKind::Integer:
        if (value.isDouble()) {
            // Whole numbers the parser kept as integers keep every digit, past 2^53 too.
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                return checkedInteger(column, number.toLongLong(), jsonText(value));
            const double d = value.toDouble();
            if (!std::isfinite(d) || std::floor(d) != d)
                invalid(column, jsonText(value));
            // 2^63 is exact as a double; anything at or past it does not fit.
            if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
                outOfRange(column, jsonText(value));
            return checkedInteger(column, qint64(d), jsonText(value));
        }
        break;
    case ColumnKind::Numeric:
        if (const std::optional<QString> digits = ExactJson::numberDigits(value))
            return numericValue(column, *digits);
        if (value.isDouble())
            return numericValue(column, jsonText(value));
        break;
    case ColumnKind::Text:
        if (!value.isString())
            return jsonText(value);
        break;
    default:
        break;
    }
    if (!value.isString())
        invalid(column, jsonText(value));
    return fromText(column, value.toString());
}

QVariant ColumnCodec::fromText(const ColumnInfo &column, const QString &text)
{
    switch (column.kind) {
    case ColumnKind::Text:
        return text;
    case ColumnKind::Uuid: {
        const QUuid id = QUuid::fromString(text);
        if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000"_s)
            invalid(column, text);
        if (text.size() != 36 && text.size() != 38)
            invalid(column, text);
        return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces));
    }
    case ColumnKind::Integer: {
        static const QRegularExpression digits(u"^\\s*[+-]?\\d+\\s*$"_s);
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok && digits.match(text).hasMatch())
            outOfRange(column, text);
        if (!ok)
            invalid(column, text);
        return checkedInteger(column, n, text);
    }
    case ColumnKind::Numeric: {
        static const QRegularExpression number(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"_s);
        if (!number.match(text).hasMatch())
            invalid(column, text);
        return numericValue(column, text.trimmed());
    }
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == u"true"_s || t == u"t"_s || t == u"1"_s || t == u"yes"_s || t == u"on"_s)
            return true;
        if (t == u"false"_s || t == u"f"_s || t == u"0"_s || t == u"no"_s || t == u"off"_s)
            return false;
        invalid(column, text);
    }
    case ColumnKind::Timestamp: {
        const QString normalized = normalizeTimestamp(text);
        if (normalized.isEmpty())
            invalid(column, text);
        return normalized;
    }
    case ColumnKind::Date: {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!date.isValid())
            invalid(column, text);
        return date.toString(Qt::ISODate);
    }
    case ColumnKind::Json: {
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            invalid(column, text);
        return text;
    }
    case ColumnKind::Array: {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray() || !isTextArray(doc.array()))
            invalid(column, text);
        return text;
    }
    }
    return text;
}

std::optional<Decimal> ColumnCodec::storedDecimal(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return std::nullopt;
    if (stored.typeId() == QMetaType::QByteArray)
        return Decimal::fromString(QString::fromLatin1(stored.toByteArray()));
    if (stored.typeId() == QMetaType::Double)
        return Decimal::fromJson(QJsonValue(stored.toDouble()));
    if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int)
        return Decimal(stored.toLongLong());
    return Decimal::fromString(stored.toString().trimmed());
}

QJsonValue ColumnCodec::toJson(const ColumnInfo &column, const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return QJsonValue::Null;
    switch (column.kind) {
    case ColumnKind::Boolean:
        return stored.toLongLong() != 0;
    case ColumnKind::Integer:
        return stored.toLongLong();
    case ColumnKind::Numeric:
        if (stored.typeId() == QMetaType::QByteArray)
            return ExactJson::number(QString::fromLatin1(stored.toByteArray()));
        return stored.toDouble();
    case ColumnKind::Json:
    case ColumnKind::Array: {
        if (stored.typeId() != QMetaType::QString)
            return QJsonValue::fromVariant(stored);
        const QByteArray wrapped = "[" + stored.toString().toUtf8() + "]";
        const QJsonDocument doc = QJsonDocument::fromJson(wrapped);
        return doc.isArray() && !doc.array().isEmpty() ? doc.array().at(0) : QJsonValue(stored.toString());
    }
    default:
        return stored.toString();
    }
}

} // namespace localbackend
