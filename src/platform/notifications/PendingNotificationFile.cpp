#include "platform/notifications/PendingNotificationFile.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/notifications/UserNotificationCenterLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QJsonObject toJson(const PendingUserNotification &pending)
{
    const UserNotificationRequest &request = pending.request;
    return {
        {u"identifier"_s, request.identifier},
        {u"title"_s, request.title},
        {u"body"_s, request.body},
        {u"sound"_s, request.sound},
        {u"user_info"_s, QJsonObject::fromVariantMap(request.userInfo)},
        {u"fire_at"_s, Iso8601::withMilliseconds(pending.fireAt)},
    };
}

std::optional<PendingUserNotification> fromJson(const QJsonObject &json)
{
    const std::optional<QDateTime> fireAt = Iso8601::parse(json.value(u"fire_at"_s).toString());
    const QString identifier = json.value(u"identifier"_s).toString();
    if (!fireAt || identifier.isEmpty())
        return std::nullopt;
    UserNotificationRequest request;
    request.identifier = identifier;
    request.title = json.value(u"title"_s).toString();
    request.body = json.value(u"body"_s).toString();
    request.sound = json.value(u"sound"_s).toBool();
    request.userInfo = json.value(u"user_info"_s).toObject().toVariantMap();
    return PendingUserNotification {request, *fireAt};
}

} // namespace

PendingNotificationFile::PendingNotificationFile(QString path)
    : m_path(std::move(path))
{
}

QString PendingNotificationFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + u"/pending-notifications.json"_s;
}

QList<PendingUserNotification> PendingNotificationFile::load() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        veltoWarning(lcUserNotifications, "UserNotificationCenter")
            << "Cannot read pending notifications: " << file.errorString();
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        veltoWarning(lcUserNotifications, "UserNotificationCenter")
            << "Pending notifications file is not readable JSON: " << parseError.errorString();
        return {};
    }
    QList<PendingUserNotification> pending;
    const QJsonArray entries = document.object().value(u"pending"_s).toArray();
    for (const QJsonValue &entry : entries) {
        if (std::optional<PendingUserNotification> read = fromJson(entry.toObject()))
            pending.append(*read);
        else
            veltoWarning(lcUserNotifications, "UserNotificationCenter")
                << "Skipping an unreadable pending notification";
    }
    return pending;
}

std::optional<QString> PendingNotificationFile::save(const QList<PendingUserNotification> &pending) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonArray entries;
    for (const PendingUserNotification &each : pending)
        entries.append(toJson(each));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(QJsonObject {{u"version"_s, 1}, {u"pending"_s, entries}}).toJson());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
