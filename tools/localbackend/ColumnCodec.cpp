#include "localbackend/ColumnCodec.h"

#include "localbackend/ApiError.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void invalid(const ColumnInfo &column, const QString &text)
{
    throw ApiError::postgrest(
        400, u"22P02"_s, u"invalid input syntax for type %1: \"%2\""_s.arg(column.type, text.left(200)));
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
        if (!value.isArray())
            invalid(column, jsonText(value));
        return jsonText(value);
    case ColumnKind::Boolean:
        if (value.isBool())
            return value.toBool();
        break;
    case ColumnKind::Integer:
        if (value.isDouble()) {
            const double d = value.toDouble();
            if (d == double(qint64(d)))
                return qint64(d);
            invalid(column, jsonText(value));
        }
        break;
    case ColumnKind::Numeric:
        if (value.isDouble())
            return value.toDouble();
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
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            invalid(column, text);
        return n;
    }
    case ColumnKind::Numeric: {
        static const QRegularExpression number(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"_s);
        if (!number.match(text).hasMatch())
            invalid(column, text);
        return text.trimmed().toDouble();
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
    case ColumnKind::Json:
    case ColumnKind::Array: {
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            invalid(column, text);
        return text;
    }
    }
    return text;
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
