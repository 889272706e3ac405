#pragma once

#include "workmanagement/WorkManagementValues.h"

// The bodies of the work-management function's calls. Requests are only written, replies only
// read (strictly, as the records are).

struct WorkManagementConnectRequest {
    QString redirectTo;
    std::optional<QString> codeChallenge;
    std::optional<QString> codeChallengeMethod;
    QJsonObject toJson() const;
};

struct WorkManagementCompleteConnectionRequest {
    QString code;
    QString state;
    std::optional<QString> codeVerifier;
    QJsonObject toJson() const;
};

struct WorkManagementProjectLinkRequest {
    QUuid veltoProjectId;
    QString externalProjectId;
    std::optional<QString> externalProjectName;
    std::optional<QString> externalParentId;
    std::optional<QString> externalParentName;
    QJsonObject toJson() const;
};

struct WorkManagementImportTaskRequest {
    QString externalTaskId;
    std::optional<QString> externalProjectId;
    std::optional<QString> externalUrl;
    QString taskName;
    QUuid projectId;
    QJsonObject toJson() const;
};

struct WorkManagementStateResponse {
    WorkManagementProviderState asana;
    WorkManagementProviderState linear;
    static WorkManagementStateResponse fromJson(const QJsonValue &json);
};

struct WorkManagementConnectResponse {
    QString url;
    static WorkManagementConnectResponse fromJson(const QJsonValue &json);
};

struct WorkManagementCompleteConnectionResponse {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QString status;
    std::optional<QString> details;
    static WorkManagementCompleteConnectionResponse fromJson(const QJsonValue &json);
};

struct WorkManagementDisconnectResponse {
    bool ok = false;
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    static WorkManagementDisconnectResponse fromJson(const QJsonValue &json);
};

struct WorkManagementProjectsResponse {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    std::optional<QString> externalAccountName;
    QList<WorkManagementExternalTeam> teams;
    QList<WorkManagementExternalProject> projects;
    static WorkManagementProjectsResponse fromJson(const QJsonValue &json);
};

struct WorkManagementIssuesResponse {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    std::optional<QString> externalAccountName;
    QList<WorkManagementExternalIssue> issues;
    static WorkManagementIssuesResponse fromJson(const QJsonValue &json);
};

struct WorkManagementProjectLinksResponse {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QList<WorkManagementProjectLink> links;
    static WorkManagementProjectLinksResponse fromJson(const QJsonValue &json);
};

struct WorkManagementProjectLinkMutationResponse {
    std::optional<WorkManagementProjectLink> link;
    std::optional<bool> ok;
    static WorkManagementProjectLinkMutationResponse fromJson(const QJsonValue &json);
};

struct WorkManagementAssociationSuggestionsResponse {
    QList<WorkManagementAssociationSuggestion> suggestions;
    static WorkManagementAssociationSuggestionsResponse fromJson(const QJsonValue &json);
};

/// The body of a failed call; any JSON object reads.
struct WorkManagementRequestError {
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<QString> code;
    static WorkManagementRequestError fromJson(const QJsonValue &json);
};

/// A connection started and waiting for its callback; kept in the secret store.
struct WorkManagementPendingConnection {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QString callbackURL;
    QString codeVerifier;
    bool operator==(const WorkManagementPendingConnection &) const = default;
    static WorkManagementPendingConnection fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

/// The external work of one workspace, kept across launches.
struct WorkManagementCachedIssues {
    QUuid workspaceId;
    QDateTime cachedAt;
    QList<WorkManagementExternalIssue> linearIssues;
    QList<WorkManagementExternalIssue> asanaIssues;
    QList<WorkManagementExternalProject> linearProjects;
    QList<WorkManagementExternalProject> asanaProjects;
    QList<WorkManagementProjectLink> linearProjectLinks;
    QList<WorkManagementProjectLink> asanaProjectLinks;
    static WorkManagementCachedIssues fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
