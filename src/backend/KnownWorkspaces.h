#pragma once

#include "backend/WorkspaceRecords.h"
#include "platform/supabase/AuthSession.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>

class Settings;

/// What the session last read from the backend about one person: their own record, the
/// workspaces they belong to with their roles, and the one that was current. Kept in the
/// settings per person, so a launch that cannot reach the backend starts where the last one was.
class KnownWorkspaces {
public:
    struct Directory {
        QList<WorkspaceOption> options;
        std::optional<QUuid> currentId;
        /// When the workspace list was read.
        QDateTime readAt;
    };

    explicit KnownWorkspaces(Settings *settings);

    /// None when nothing readable is kept for the person.
    std::optional<Directory> directory(const QUuid &userId) const;
    void keepOptions(const QUuid &userId, const QList<WorkspaceOption> &options, const QDateTime &readAt);
    void keepCurrent(const QUuid &userId, const QUuid &workspaceId);

    std::optional<AuthUser> user(const QUuid &userId) const;
    void keepUser(const AuthUser &user);
    /// Someone has signed in on this computer before (the sign-in card then welcomes back).
    bool anyoneSignedInBefore() const;

    /// The option a launch opens in: the stored selection, else the one current last time,
    /// else the oldest membership. None for an empty list.
    static std::optional<WorkspaceOption> choose(
        const Directory &directory, const std::optional<QUuid> &selected);

private:
    Settings *m_settings;
};
