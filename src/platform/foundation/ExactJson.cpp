#include "platform/foundation/ExactJson.h"

#include "platform/foundation/Decimal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A control character no JSON text of ours begins a string with; QJsonDocument writes it as "\u0001".
constexpr QLatin1StringView exactNumberPrefix = "\u0001#"_L1;
constexpr QByteArrayView serializedPrefix = "\"\\u0001#";

bool isNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

/// Whether the double read from the token holds the token's value. Integers are left alone:
/// QJsonDocument keeps those exactly as 64-bit integers.
bool doubleKeepsToken(QByteArrayView token)
{
    if (!token.contains('.') && !token.contains('e') && !token.contains('E'))
        return true;
    const std::optional<Decimal> exact = Decimal::fromString(QString::fromLatin1(token.data(), token.size()));
    if (!exact)
        return true; // beyond what a Decimal holds: the double is all there is
    double value = 0;
    const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
    if (parsed.ec != std::errc() || !std::isfinite(value))
        return true;
    return Decimal::fromJson(QJsonValue(value)) == exact;
}

} // namespace

namespace ExactJson {

QJsonValue number(const QString &digits)
{
    return QJsonValue(QString(exactNumberPrefix) + digits);
}

std::optional<QString> numberDigits(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (!text.startsWith(exactNumberPrefix))
        return std::nullopt;
    return text.mid(exactNumberPrefix.size());
}

QJsonValue parse(const QByteArray &text, QJsonParseError *error, bool allowScalar)
{
    // Tag every number token (outside strings) a double would change.
    QByteArray rewritten;
    bool inString = false;
    bool escaped = false;
    qsizetype copiedUpTo = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (!(c == '-' || (c >= '0' && c <= '9')))
            continue;
        qsizetype end = i;
        while (end < text.size() && isNumberByte(text.at(end)))
            ++end;
        const QByteArrayView token(text.constData() + i, end - i);
        if (!doubleKeepsToken(token)) {
            rewritten.append(text.constData() + copiedUpTo, i - copiedUpTo);
            rewritten.append(serializedPrefix.data(), serializedPrefix.size());
            rewritten.append(token.data(), token.size());
            rewritten.append('"');
            copiedUpTo = end;
        }
        i = end - 1;
    }
    const QByteArray &source = copiedUpTo == 0 ? text : rewritten.append(text.mid(copiedUpTo));
    QJsonParseError parseError;
    QJsonValue result(QJsonValue::Undefined);
    if (allowScalar) {
        const QJsonDocument document = QJsonDocument::fromJson('[' + source + ']', &parseError);
        if (parseError.error == QJsonParseError::NoError && document.array().size() == 1)
            result = document.array().first();
        else if (parseError.error == QJsonParseError::NoError)
            parseError.error = QJsonParseError::IllegalValue;
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(source, &parseError);
        if (parseError.error == QJsonParseError::NoError)
            result = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    if (error)
        *error = parseError;
    return result;
}

QByteArray serialize(const QJsonValue &value)
{
    QByteArray json;
    if (value.isObject())
        json = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        json = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        json = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    if (!json.contains(serializedPrefix))
        return json;
    // A tagged string holds only number characters, so its closing quote is the next one.
    QByteArray out;
    out.reserve(json.size());
    qsizetype from = 0;
    for (qsizetype at = json.indexOf(serializedPrefix); at >= 0; at = json.indexOf(serializedPrefix, from)) {
        out.append(json.constData() + from, at - from);
        const qsizetype digits = at + serializedPrefix.size();
        const qsizetype close = json.indexOf('"', digits);
        out.append(json.constData() + digits, close - digits);
        from = close + 1;
    }
    out.append(json.constData() + from, json.size() - from);
    return out;
}

} // namespace ExactJson
