#include "backend/KnownWorkspaces.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString workspacesKey = u"knownWorkspaces"_s;
const QString userRecordKey = u"knownUser"_s;
const QString signedInBeforeKey = u"hasSignedInBefore"_s;

std::optional<QJsonObject> storedObject(const Settings &settings, const QString &key)
{
    const std::optional<QString> text = settings.text(key);
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void store(Settings &settings, const QString &key, const QJsonObject &object)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // The same answer read again writes nothing.
    if (settings.text(key) != text)
        settings.setValue(key, text);
}

QJsonObject optionJson(const WorkspaceOption &option)
{
    QJsonObject json {{u"id"_s, UuidText::upper(option.id)}, {u"name"_s, option.name},
        {u"role"_s, UserRoles::rawValue(option.role)},
        {u"joined_at"_s, Iso8601::withMilliseconds(option.joinedAt)}};
    if (option.logoURL)
        json.insert(u"logo_url"_s, option.logoURL->toString(QUrl::FullyEncoded));
    return json;
}

std::optional<WorkspaceOption> optionFromJson(const QJsonObject &json)
{
    const std::optional<QUuid> id = UuidText::parse(json.value(u"id"_s).toString());
    const std::optional<UserRole> role = UserRoles::fromRawValue(json.value(u"role"_s).toString());
    const std::optional<QDateTime> joinedAt = Iso8601::parse(json.value(u"joined_at"_s).toString());
    if (!id || !role || !joinedAt || !json.value(u"name"_s).isString())
        return std::nullopt;
    WorkspaceOption option;
    option.id = *id;
    option.name = json.value(u"name"_s).toString();
    option.role = *role;
    option.joinedAt = *joinedAt;
    if (const QJsonValue logo = json.value(u"logo_url"_s); logo.isString())
        option.logoURL = QUrl(logo.toString(), QUrl::StrictMode);
    return option;
}

} // namespace

KnownWorkspaces::KnownWorkspaces(Settings *settings)
    : m_settings(settings)
{
}

std::optional<KnownWorkspaces::Directory> KnownWorkspaces::directory(const QUuid &userId) const
{
    const std::optional<QJsonObject> stored
        = storedObject(*m_settings, Settings::userKey(workspacesKey, userId));
    if (!stored)
        return std::nullopt;
    Directory directory;
    for (const QJsonValue &entry : stored->value(u"workspaces"_s).toArray()) {
        // One unreadable entry spoils the list: half a list would choose another workspace.
        const std::optional<WorkspaceOption> option = optionFromJson(entry.toObject());
        if (!option)
            return std::nullopt;
        directory.options.append(*option);
    }
    directory.currentId = UuidText::parse(stored->value(u"current_id"_s).toString());
    directory.readAt = Iso8601::parse(stored->value(u"read_at"_s).toString()).value_or(QDateTime());
    return directory;
}

void KnownWorkspaces::keepOptions(
    const QUuid &userId, const QList<WorkspaceOption> &options, const QDateTime &readAt)
{
    const QString key = Settings::userKey(workspacesKey, userId);
    QJsonObject stored = storedObject(*m_settings, key).value_or(QJsonObject());
    QJsonArray list;
    for (const WorkspaceOption &option : options)
        list.append(optionJson(option));
    stored.insert(u"workspaces"_s, list);
    stored.insert(u"read_at"_s, Iso8601::withMilliseconds(readAt));
    store(*m_settings, key, stored);
}

void KnownWorkspaces::keepCurrent(const QUuid &userId, const QUuid &workspaceId)
{
    const QString key = Settings::userKey(workspacesKey, userId);
    QJsonObject stored = storedObject(*m_settings, key).value_or(QJsonObject());
    stored.insert(u"current_id"_s, UuidText::upper(workspaceId));
    store(*m_settings, key, stored);
}

std::optional<AuthUser> KnownWorkspaces::user(const QUuid &userId) const
{
    const std::optional<QJsonObject> stored
        = storedObject(*m_settings, Settings::userKey(userRecordKey, userId));
    if (!stored)
        return std::nullopt;
    try {
        AuthUser user = AuthUser::fromJson(*stored);
        if (user.id == userId)
            return user;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

void KnownWorkspaces::keepUser(const AuthUser &user)
{
    store(*m_settings, Settings::userKey(userRecordKey, user.id), user.toJson());
    if (!anyoneSignedInBefore())
        m_settings->setValue(signedInBeforeKey, true);
}

bool KnownWorkspaces::anyoneSignedInBefore() const
{
    return m_settings->boolean(signedInBeforeKey).value_or(false);
}

std::optional<WorkspaceOption> KnownWorkspaces::choose(
    const Directory &directory, const std::optional<QUuid> &selected)
{
    if (directory.options.isEmpty())
        return std::nullopt;
    for (const std::optional<QUuid> &wanted : {selected, directory.currentId}) {
        if (!wanted)
            continue;
        for (const WorkspaceOption &option : directory.options) {
            if (option.id == *wanted)
                return option;
        }
    }
    return directory.options.first();
}
