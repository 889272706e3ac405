#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class AuthSessionState;
class Clock;
class Settings;
class SupabaseClient;
class WorkspaceDirectory;

/// The signed-in user's picture and the current workspace's logo: uploaded to storage, named in
/// the user's metadata or the workspace's row, and shown in the session at once.
class ProfileImages : public QObject {
public:
    inline static const QString avatarURLDefaultsPrefix = QStringLiteral("userAvatarURL");
    /// Largest avatar or logo file accepted, in bytes.
    static constexpr qint64 maximumImageBytes = 2 * 1024 * 1024;
    /// Where the last known picture of the user is kept, for a launch without the backend.
    static QString avatarCacheKey(const QUuid &userId);

    ProfileImages(AuthSessionState &state, SupabaseClient *client, Settings *settings,
        QPointer<const Clock> clock, WorkspaceDirectory &directory);

    // Each throws ProfileImageError or the backend client's error.
    QCoro::Task<QUrl> uploadAvatar(QUrl fileUrl);
    QCoro::Task<> removeAvatar();
    QCoro::Task<QUrl> uploadWorkspaceLogo(QUrl fileUrl);
    QCoro::Task<> removeWorkspaceLogo();
    void clearCachedAvatarURL(const std::optional<QUuid> &userId);

private:
    QCoro::Task<QUrl> uploadImage(QUrl fileUrl, QString folder, QString baseName);

    AuthSessionState &m_state;
    SupabaseClient *m_client;
    Settings *m_settings;
    QPointer<const Clock> m_clock;
    WorkspaceDirectory &m_directory;
};
