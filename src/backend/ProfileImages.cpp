#include "backend/ProfileImages.h"

#include "backend/AuthErrors.h"
#include "backend/AuthSessionState.h"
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

QString ProfileImages::avatarCacheKey(const QUuid &userId)
{
    return avatarURLDefaultsPrefix + u'.' + UuidText::lower(userId);
}

ProfileImages::ProfileImages(AuthSessionState &state, SupabaseClient *client, Settings *settings,
    QPointer<const Clock> clock, WorkspaceDirectory &directory)
    : m_state(state)
    , m_client(client)
    , m_settings(settings)
    , m_clock(std::move(clock))
    , m_directory(directory)
{
}

QCoro::Task<QUrl> ProfileImages::uploadImage(QUrl fileUrl, QString folder, QString baseName)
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

QCoro::Task<QUrl> ProfileImages::uploadAvatar(QUrl fileUrl)
{
    const AuthUser *signedIn = m_state.authState().user();
    if (!signedIn) {
        throw ProfileImageError(
            ProfileImageError::Kind::NotSignedIn, u"You need to be signed in to change your picture."_s);
    }
    const AuthUser user = *signedIn;
    QPointer<ProfileImages> self = this;
    const QUrl url = co_await uploadImage(fileUrl, u"users/"_s + UuidText::lower(user.id), u"avatar"_s);
    QJsonObject metadata = user.userMetadata;
    metadata.insert(u"avatar_url"_s, url.toString(QUrl::FullyEncoded));
    UserAttributes attributes;
    attributes.data = metadata;
    const AuthUser updated = co_await m_client->auth().updateUser(attributes);
    if (self) {
        m_settings->setValue(avatarCacheKey(user.id), url.toString(QUrl::FullyEncoded));
        if (m_state.authState().userId() == updated.id)
            m_state.setAuthState(AuthState::signedIn(updated));
    }
    co_return url;
}

QCoro::Task<> ProfileImages::removeAvatar()
{
    const AuthUser *signedIn = m_state.authState().user();
    if (!signedIn)
        co_return;
    const AuthUser user = *signedIn;
    QPointer<ProfileImages> self = this;
    QJsonObject metadata = user.userMetadata;
    metadata.insert(u"avatar_url"_s, QJsonValue(QJsonValue::Null));
    UserAttributes attributes;
    attributes.data = metadata;
    const AuthUser updated = co_await m_client->auth().updateUser(attributes);
    if (!self)
        co_return;
    clearCachedAvatarURL(user.id);
    if (m_state.authState().userId() == updated.id)
        m_state.setAuthState(AuthState::signedIn(updated));
}

QCoro::Task<QUrl> ProfileImages::uploadWorkspaceLogo(QUrl fileUrl)
{
    const std::optional<QUuid> current = m_state.workspaceId();
    if (!current)
        throw ProfileImageError(ProfileImageError::Kind::NoWorkspace, u"No workspace is selected."_s);
    const QUuid workspaceId = *current;
    QPointer<ProfileImages> self = this;
    const QUrl url
        = co_await uploadImage(fileUrl, u"workspaces/"_s + UuidText::lower(workspaceId), u"logo"_s);
    co_await m_directory.setLogo(workspaceId, url.toString(QUrl::FullyEncoded));
    if (self) {
        m_state.setWorkspaceLogoURL(url);
        m_state.replaceOptionLogo(workspaceId, url);
    }
    co_return url;
}

QCoro::Task<> ProfileImages::removeWorkspaceLogo()
{
    const std::optional<QUuid> current = m_state.workspaceId();
    if (!current)
        co_return;
    const QUuid workspaceId = *current;
    QPointer<ProfileImages> self = this;
    co_await m_directory.setLogo(workspaceId, std::nullopt);
    if (!self)
        co_return;
    m_state.setWorkspaceLogoURL(std::nullopt);
    m_state.replaceOptionLogo(workspaceId, std::nullopt);
}

void ProfileImages::clearCachedAvatarURL(const std::optional<QUuid> &userId)
{
    if (userId)
        m_settings->remove(avatarCacheKey(*userId));
}
