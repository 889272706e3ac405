#include "settings/SupportDebugInfo.h"

#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

const QString absent = u"nil"_s;

QString uuidOrNil(const std::optional<QUuid> &id)
{
    return id ? UuidText::upper(*id) : absent;
}

QString stamp(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

QString flag(const QHash<QString, bool> &flags, const QString &key)
{
    // A key the service holds no value for counts as on.
    return flags.value(key, true) ? u"true"_s : u"false"_s;
}

} // namespace

QUrl SupportDebugInfo::functionsBaseUrl(const QUrl &backendUrl)
{
    QUrl url = backendUrl;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + u"functions/v1/work-management"_s);
    return url;
}

QString SupportDebugInfo::text() const
{
    QStringList lines {u"Velto Support Debug Info"_s, u"Generated At: "_s + stamp(generatedAt),
        u"App Version: %1 (%2)"_s.arg(shortVersion.isEmpty() ? u"unknown"_s : shortVersion,
            buildNumber.isEmpty() ? u"unknown"_s : buildNumber),
        QString(), u"Account"_s, u"User ID: "_s + uuidOrNil(userId),
        u"Email: "_s + (email && !email->isEmpty() ? *email : absent),
        u"Authenticated: "_s + (authenticated ? u"true"_s : u"false"_s), QString(), u"Workspace"_s,
        u"Current Workspace ID: "_s + uuidOrNil(workspaceId),
        u"Current Workspace Name: "_s + workspaceName.value_or(absent),
        u"Current Role: "_s + (role ? UserRoles::rawValue(*role) : absent),
        u"Is Owner: "_s + (role == UserRole::Owner ? u"true"_s : u"false"_s),
        u"Is Manager: "_s + (role && UserRoles::isOwnerOrAdmin(*role) ? u"true"_s : u"false"_s),
        u"Workspace Options:"_s};
    for (const WorkspaceOption &option : workspaceOptions)
        lines.append(u"%1 [%2] role=%3"_s.arg(
            option.name, UuidText::upper(option.id), UserRoles::rawValue(option.role)));
    if (workspaceOptions.isEmpty())
        lines.append(u"none"_s);
    lines << QString() << u"Release Flags"_s << u"Last Workspace ID: "_s + uuidOrNil(lastWorkspaceId)
          << u"Last User ID: "_s + uuidOrNil(lastUserId)
          << u"Last Refreshed At: "_s + (lastRefreshedAt ? stamp(*lastRefreshedAt) : absent)
          << u"Release Flag Last Error: "_s + lastError.value_or(absent);
    for (const QString &key : {u"linear_integration"_s, u"external_project_linking"_s,
             u"external_task_picker"_s, u"asana_integration"_s})
        lines.append(key + u": "_s + flag(flags, key));
    lines << QString() << u"Work Management"_s << u"Supabase URL: "_s + backendUrl.toString()
          << u"Functions Base URL: "_s + functionsBaseUrl(backendUrl).toString();
    return lines.join(u'\n');
}
