#include "sync/FieldChangeTimes.h"

#include "platform/foundation/Iso8601.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace FieldChangeTimes {

namespace {

QJsonObject parsed(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString written(const QJsonObject &map)
{
    if (map.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact));
}

std::optional<QDateTime> entryTime(const QJsonObject &map, const QString &column, const QJsonValue &current)
{
    const QJsonObject entry = map.value(column).toObject();
    if (entry.isEmpty() || entry.value(u"v"_s) != current)
        return std::nullopt;
    return Iso8601::parse(entry.value(u"at"_s).toString());
}

} // namespace

QString refreshed(
    const QString &text, const QJsonObject &local, const ServerBase &base, const QDateTime &editedAt)
{
    QJsonObject map = parsed(text);
    for (auto it = local.begin(); it != local.end(); ++it) {
        const QJsonObject entry = map.value(it.key()).toObject();
        const bool dated = !entry.isEmpty() && entry.value(u"v"_s) == it.value();
        if (dated)
            continue;
        // A field back at the agreed value after a change of its own was changed again then: the
        // server may hold another value by now (this device's write whose answer was lost).
        const bool differs = base.isEmpty() || base.value(it.key()) != it.value() || !entry.isEmpty();
        if (differs && editedAt.isValid())
            map.insert(
                it.key(), QJsonObject {{u"at"_s, Iso8601::withMilliseconds(editedAt)}, {u"v"_s, it.value()}});
        else
            map.remove(it.key());
    }
    return written(map);
}

std::optional<QDateTime> localTime(const QString &text, const QString &column, const QJsonValue &current)
{
    if (text.isEmpty())
        return std::nullopt;
    return entryTime(parsed(text), column, current);
}

QString without(const QString &text, const QStringList &columns)
{
    if (text.isEmpty() || columns.isEmpty())
        return text;
    QJsonObject map = parsed(text);
    for (const QString &column : columns)
        map.remove(column);
    return written(map);
}

QString revalued(const QString &text, const QString &column, const QJsonValue &from, const QJsonValue &to)
{
    QJsonObject map = parsed(text);
    QJsonObject entry = map.value(column).toObject();
    if (entry.isEmpty() || entry.value(u"v"_s) != from)
        return text;
    entry.insert(u"v"_s, to);
    map.insert(column, entry);
    return written(map);
}

QJsonObject onServer(const QString &text, const QJsonObject &local, qint64 serverOffsetMs)
{
    QJsonObject times;
    if (text.isEmpty())
        return times;
    const QJsonObject map = parsed(text);
    for (auto it = local.begin(); it != local.end(); ++it) {
        if (const std::optional<QDateTime> at = entryTime(map, it.key(), it.value()))
            times.insert(it.key(), Iso8601::withMilliseconds(at->addMSecs(serverOffsetMs)));
    }
    return times;
}

} // namespace FieldChangeTimes
