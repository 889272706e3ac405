#pragma once

#include "backend/UserRole.h"
#include "backend/WorkspaceRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

/// The diagnostic text the General tab copies for support: the account, workspace and role state,
/// the release flags and the backend addresses, one fact a line.
struct SupportDebugInfo {
    QDateTime generatedAt;
    QString shortVersion;
    QString buildNumber;
    std::optional<QUuid> userId;
    std::optional<QString> email;
    bool authenticated = false;
    std::optional<QUuid> workspaceId;
    std::optional<QString> workspaceName;
    std::optional<UserRole> role;
    QList<WorkspaceOption> workspaceOptions;
    QHash<QString, bool> flags;
    std::optional<QUuid> lastWorkspaceId;
    std::optional<QUuid> lastUserId;
    std::optional<QDateTime> lastRefreshedAt;
    std::optional<QString> lastError;
    QUrl backendUrl;

    QString text() const;
    /// The backend's work-management function: the base URL with "functions/v1/work-management".
    static QUrl functionsBaseUrl(const QUrl &backendUrl);
};
