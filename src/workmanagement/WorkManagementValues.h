#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QDateTime>
#include <QJsonValue>
#include <QMetaType>
#include <QUuid>

#include <optional>

struct WorkManagementExternalIssueState {
    std::optional<QString> name;
    bool operator==(const WorkManagementExternalIssueState &) const = default;
};

struct WorkManagementExternalIssueProject {
    std::optional<QString> id;
    std::optional<QString> name;
    bool operator==(const WorkManagementExternalIssueProject &) const = default;
};

/// One issue or task of an external tracker, as the work-management function lists it.
struct WorkManagementExternalIssue {
    QString id;
    std::optional<QString> identifier;
    QString title;
    std::optional<QString> url;
    std::optional<QString> updatedAt;
    /// The provider's due-date text: a plain date or a timestamp.
    std::optional<QString> dueDate;
    std::optional<WorkManagementExternalIssueState> state;
    std::optional<WorkManagementExternalIssueProject> project;

    bool operator==(const WorkManagementExternalIssue &) const = default;
};

/// The external project a suggestion comes from.
struct WorkManagementAssociationSource {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QString externalProjectId;
    QString externalProjectName;
    std::optional<QString> externalParentName;
    bool operator==(const WorkManagementAssociationSource &) const = default;
};

struct WorkManagementAssociationSuggestion {
    WorkManagementAssociationSource source;
    WorkManagementExternalIssue issue;
    bool operator==(const WorkManagementAssociationSuggestion &) const = default;
};

struct WorkManagementProviderState {
    bool connected = false;
    bool operator==(const WorkManagementProviderState &) const = default;
};

/// A local project mapped to a project of an external tracker.
struct WorkManagementProjectLink {
    QString id;
    QUuid veltoProjectId; ///< the backend id of the local project
    QString externalProjectId;
    std::optional<QString> externalProjectName;
    std::optional<QString> externalParentName;
    QString updatedAt;
    bool operator==(const WorkManagementProjectLink &) const = default;
};

/// The backend's `tasks` row that an import created or reused.
struct WorkManagementImportedTask {
    QUuid id;
    std::optional<QUuid> workspaceId;
    QUuid projectId;
    std::optional<QUuid> userId;
    QString name;
    std::optional<QString> note;
    std::optional<QString> colorHex;
    bool isBillable = true;
    bool isArchived = false;
    QDateTime createdAt;
    QDateTime updatedAt;

    /// Throws RemoteDecodingError.
    static WorkManagementImportedTask fromJson(const QJsonValue &json);
};

struct WorkManagementImportTaskResponse {
    bool reused = false;
    WorkManagementImportedTask task;
};

Q_DECLARE_METATYPE(WorkManagementExternalIssue)
