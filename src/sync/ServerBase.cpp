#include "sync/ServerBase.h"

#include "platform/foundation/Iso8601.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

ServerBase::ServerBase(QJsonObject values)
    : m_values(std::move(values))
{
}

ServerBase ServerBase::fromText(const QString &text)
{
    return fromUtf8(text.toUtf8());
}

ServerBase ServerBase::fromUtf8(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    // A base that does not read is treated as none: the next row becomes the base again.
    return document.isObject() ? ServerBase(document.object()) : ServerBase();
}

QString ServerBase::toText() const
{
    if (m_values.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(m_values).toJson(QJsonDocument::Compact));
}

std::optional<QDateTime> ServerBase::updatedAt() const
{
    const QJsonValue value = m_values.value(u"updated_at"_s);
    if (!value.isString())
        return std::nullopt;
    return Iso8601::parse(value.toString());
}

bool ServerBase::writtenSince(
    const QString &column, const QDateTime &fieldTime, const QDateTime &rowUpdatedAt) const
{
    // A row no newer than the agreement holds no write since, whatever its field's own date: a
    // writer's date may lie a moment past the stamp of the very write that carried it.
    const std::optional<QDateTime> agreedAt = updatedAt();
    if (agreedAt && rowUpdatedAt <= *agreedAt)
        return false;
    const QJsonValue own = m_values.value(u"field_changed_at"_s).toObject().value(column);
    const std::optional<QDateTime> fieldAgreedAt = own.isString() ? Iso8601::parse(own.toString()) : agreedAt;
    return !fieldAgreedAt || fieldTime > *fieldAgreedAt;
}

FieldWinner resolveField(const FieldChange &field)
{
    if (field.local == field.remote)
        return FieldWinner::Remote;
    // A field the base does not hold (added after it was stored) counts as agreed at the row's value.
    const bool known = field.agreed && !field.agreed->isUndefined();
    const QJsonValue agreed = known ? *field.agreed : field.remote;
    const bool localChanged = field.local != agreed || (known && field.changedHere);
    const bool remoteChanged = field.remote != agreed || (known && field.writtenThere);
    if (localChanged && remoteChanged)
        return field.remoteIsLater ? FieldWinner::Remote : FieldWinner::Local;
    return localChanged ? FieldWinner::Local : FieldWinner::Remote;
}
