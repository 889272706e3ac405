#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QUuid>

#include <optional>

// The records the work-management function answers with. Reading is strict: a required key that
// is missing, null or of another type fails the whole record (WorkManagementDecodingError), an
// optional one that is missing or null is absent. Writing leaves absent optional fields out and
// writes ids in upper case.

struct WorkManagementExternalIssueState {
    std::optional<QString> name;
    bool operator==(const WorkManagementExternalIssueState &) const = default;
    static WorkManagementExternalIssueState fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

struct WorkManagementExternalIssueProject {
    std::optional<QString> id;
    std::optional<QString> name;
    bool operator==(const WorkManagementExternalIssueProject &) const = default;
    static WorkManagementExternalIssueProject fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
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
    static WorkManagementExternalIssue fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

struct WorkManagementExternalTeam {
    QString id;
    QString name;
    std::optional<QString> key;
    bool operator==(const WorkManagementExternalTeam &) const = default;
    static WorkManagementExternalTeam fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

/// A project's teams, wrapped as {"nodes": [...]}.
struct WorkManagementExternalTeamList {
    QList<WorkManagementExternalTeam> nodes;
    bool operator==(const WorkManagementExternalTeamList &) const = default;
};

struct WorkManagementExternalProject {
    QString id;
    QString name;
    std::optional<QString> state;
    std::optional<WorkManagementExternalTeamList> teams;

    /// The first team, which a saved link names as the project's parent.
    const WorkManagementExternalTeam *parent() const;
    /// What pickers show: "Name · First team", else "Name · State", else the name alone.
    QString optionLabel() const;

    bool operator==(const WorkManagementExternalProject &) const = default;
    static WorkManagementExternalProject fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

/// The external project a suggestion comes from.
struct WorkManagementAssociationSource {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QString externalProjectId;
    QString externalProjectName;
    std::optional<QString> externalParentName;
    bool operator==(const WorkManagementAssociationSource &) const = default;
    static WorkManagementAssociationSource fromJson(const QJsonValue &json);
};

struct WorkManagementAssociationSuggestion {
    WorkManagementAssociationSource source;
    WorkManagementExternalIssue issue;
    bool operator==(const WorkManagementAssociationSuggestion &) const = default;
    static WorkManagementAssociationSuggestion fromJson(const QJsonValue &json);
};

/// What the function reports about one provider for the signed-in user. `connected` comes first:
/// screens and tests build a state from it alone.
struct WorkManagementProviderState {
    bool connected = false;
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    bool enabled = false;
    bool connectConfigured = false;
    bool callbackImplemented = false;
    bool externalTaskPickerEnabled = false;
    bool externalProjectLinkingEnabled = false;
    std::optional<QString> connectionStatus;
    std::optional<QString> externalAccountName;
    std::optional<QString> accessTokenExpiresAt;

    bool operator==(const WorkManagementProviderState &) const = default;
    static WorkManagementProviderState fromJson(const QJsonValue &json);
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
    static WorkManagementProjectLink fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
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
    std::optional<bool> isArchived;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const WorkManagementImportedTask &) const = default;
    /// Throws WorkManagementDecodingError; timestamps are ISO 8601 with or without fractions.
    static WorkManagementImportedTask fromJson(const QJsonValue &json);
};

struct WorkManagementImportTaskResponse {
    bool reused = false;
    WorkManagementImportedTask task;
    static WorkManagementImportTaskResponse fromJson(const QJsonValue &json);
};

Q_DECLARE_METATYPE(WorkManagementExternalIssue)
