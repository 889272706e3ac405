#include "models/AgreedServerBase.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView dateKey = u",\"updated_at\":\"";
constexpr QStringView fieldTimesKey = u",\"field_changed_at\":{";

} // namespace

namespace AgreedBaseText {

std::optional<Parts> partsOf(QStringView text)
{
    if (!text.endsWith(u"\"}"))
        return std::nullopt;
    const qsizetype dateAt = text.lastIndexOf(dateKey);
    if (dateAt < 0)
        return std::nullopt;
    const qsizetype from = dateAt + dateKey.size();
    const std::optional<QDateTime> at = Iso8601::parse(text.mid(from, text.size() - 2 - from));
    if (!at)
        return std::nullopt;
    Parts parts {*at, {}};
    // Field change times are an object of names and dates, which hold no brace.
    if (const qsizetype timesAt = text.lastIndexOf(fieldTimesKey, dateAt); timesAt >= 0) {
        const qsizetype open = timesAt + fieldTimesKey.size() - 1;
        if (const qsizetype end = text.indexOf(u'}', open); end >= 0 && end < dateAt)
            parts.fieldTimes = text.mid(open, end + 1 - open);
    }
    return parts;
}

QJsonValue idValue(const std::optional<QUuid> &id)
{
    return id ? QJsonValue(UuidText::lower(*id)) : QJsonValue(QJsonValue::Null);
}

QJsonValue textValue(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue timeValue(const QDateTime &at)
{
    return at.isValid() ? QJsonValue(Iso8601::withMilliseconds(at)) : QJsonValue(QJsonValue::Null);
}

void close(QString &text, QStringView fieldTimes, const QDateTime &agreedAt)
{
    if (!fieldTimes.isEmpty()) {
        JsonText::appendString(text, u"field_changed_at");
        text += u':';
        text += fieldTimes;
        text += u',';
    }
    JsonText::appendMember(text, u"updated_at"_s, Iso8601::withMilliseconds(agreedAt));
    text.back() = u'}';
}

} // namespace AgreedBaseText
