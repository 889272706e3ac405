// Avatar and workspace logo.
#include "backend/AuthController.h"

#include "backend/AuthErrors.h"
#include "backend/ProfileImageFile.h"
#include "backend/WorkspaceDirectory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseStorage.h"

using namespace Qt::StringLiterals;

namespace {

const QString avatarBucket = QStringLiteral("avatars");

} // namespace

QCoro::Task<QUrl> AuthController::uploadImage(QUrl fileUrl, QString folder, QString baseName)
{
    const ProfileImageFile image = ProfileImageFile::read(fileUrl, maximumImageBytes);
    const qint64 seconds = m_clock ? m_clock->now().toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    const QString path = ProfileImageFile::objectPath(folder, baseName, seconds, image.format.extension);
    StorageFileOptions options;
    options.cacheControl = u"3600"_s;
    options.contentType = image.format.contentType;
    options.upsert = false;
    SupabaseClient *client = m_client;
    co_await client->storage().upload(avatarBucket, path, image.bytes, options);
    co_return client->storage().publicUrl(avatarBucket, path);
}

QCoro::Task<QUrl> AuthController::uploadAvatar(QUrl fileUrl)
{
    const AuthUser *signedIn = m_authState.user();
    if (!signedIn) {
        throw ProfileImageError(
            ProfileImageError::Kind::NotSignedIn, u"You need to be signed in to change your picture."_s);
    }
    const AuthUser user = *signedIn;
    QPointer<AuthController> self = this;
    const QUrl url = co_await uploadImage(fileUrl, u"users/"_s + UuidText::lower(user.id), u"avatar"_s);
    QJsonObject metadata = user.userMetadata;
    metadata.insert(u"avatar_url"_s, url.toString(QUrl::FullyEncoded));
    UserAttributes attributes;
    attributes.data = metadata;
    const AuthUser updated = co_await m_client->auth().updateUser(attributes);
    if (self) {
        m_settings->setValue(
            userAvatarURLDefaultsPrefix + u'.' + UuidText::lower(user.id), url.toString(QUrl::FullyEncoded));
        if (m_authState.userId() == updated.id)
            setAuthState(AuthState::signedIn(updated));
    }
    co_return url;
}

QCoro::Task<> AuthController::removeAvatar()
{
    const AuthUser *signedIn = m_authState.user();
    if (!signedIn)
        co_return;
    const AuthUser user = *signedIn;
    QPointer<AuthController> self = this;
    QJsonObject metadata = user.userMetadata;
    metadata.insert(u"avatar_url"_s, QJsonValue(QJsonValue::Null));
    UserAttributes attributes;
    attributes.data = metadata;
    const AuthUser updated = co_await m_client->auth().updateUser(attributes);
    if (!self)
        co_return;
    clearCachedAvatarURL(user.id);
    if (m_authState.userId() == updated.id)
        setAuthState(AuthState::signedIn(updated));
}

QCoro::Task<QUrl> AuthController::uploadWorkspaceLogo(QUrl fileUrl)
{
    if (!m_workspaceId)
        throw ProfileImageError(ProfileImageError::Kind::NoWorkspace, u"No workspace is selected."_s);
    const QUuid workspaceId = *m_workspaceId;
    QPointer<AuthController> self = this;
    const QUrl url
        = co_await uploadImage(fileUrl, u"workspaces/"_s + UuidText::lower(workspaceId), u"logo"_s);
    co_await m_directory->setLogo(workspaceId, url.toString(QUrl::FullyEncoded));
    if (self) {
        setWorkspaceLogoURL(url);
        replaceOptionLogo(workspaceId, url);
    }
    co_return url;
}

QCoro::Task<> AuthController::removeWorkspaceLogo()
{
    if (!m_workspaceId)
        co_return;
    const QUuid workspaceId = *m_workspaceId;
    QPointer<AuthController> self = this;
    co_await m_directory->setLogo(workspaceId, std::nullopt);
    if (!self)
        co_return;
    setWorkspaceLogoURL(std::nullopt);
    replaceOptionLogo(workspaceId, std::nullopt);
}

void AuthController::replaceOptionLogo(const QUuid &workspaceId, const std::optional<QUrl> &logo)
{
    QList<WorkspaceOption> options = m_workspaceOptions;
    for (WorkspaceOption &option : options) {
        if (option.id == workspaceId)
            option.logoURL = logo;
    }
    setWorkspaceOptions(options);
}
