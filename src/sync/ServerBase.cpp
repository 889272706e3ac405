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
    if (text.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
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

FieldWinner resolveField(const std::optional<QJsonValue> &base, const QJsonValue &local,
    const QJsonValue &remote, bool remoteIsLater)
{
    if (local == remote)
        return FieldWinner::Remote;
    // A field the base does not hold (added after it was stored) counts as agreed at the row's value.
    const QJsonValue agreed = base && !base->isUndefined() ? *base : remote;
    const bool localChanged = local != agreed;
    const bool remoteChanged = remote != agreed;
    if (localChanged && remoteChanged)
        return remoteIsLater ? FieldWinner::Remote : FieldWinner::Local;
    return localChanged ? FieldWinner::Local : FieldWinner::Remote;
}
