#include "models/AgreedServerBase.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView dateKey = u"\"updated_at\":\"";

} // namespace

namespace AgreedBaseText {

std::optional<Parts> partsOf(QStringView text, QStringView members)
{
    if (!text.startsWith(members) || !text.endsWith(u"\"}"))
        return std::nullopt;
    const qsizetype dateAt = text.lastIndexOf(dateKey);
    if (dateAt < members.size())
        return std::nullopt;
    const qsizetype from = dateAt + dateKey.size();
    const std::optional<QDateTime> at = Iso8601::parse(text.mid(from, text.size() - 2 - from));
    if (!at)
        return std::nullopt;
    return Parts {text.mid(members.size(), dateAt - members.size()), *at};
}

QString joined(QString members, QStringView kept, const QDateTime &agreedAt)
{
    members += kept;
    JsonText::appendMember(members, u"updated_at"_s, Iso8601::withMilliseconds(agreedAt));
    members.back() = u'}';
    return members;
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

} // namespace AgreedBaseText
