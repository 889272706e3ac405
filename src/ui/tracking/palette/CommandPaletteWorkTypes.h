#pragma once

// Stand-in until the work-management interface lands; replaced by its header.
#include "ui/shell/mainwindow/ExternalWorkProjectAssociationRequest.h"

#include <QString>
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
struct WorkManagementExternalIssue {
    QString id;
    std::optional<QString> identifier;
    QString title;
    std::optional<QString> url;
    std::optional<QString> updatedAt;
    std::optional<QString> dueDate;
    std::optional<WorkManagementExternalIssueState> state;
    std::optional<WorkManagementExternalIssueProject> project;
    bool operator==(const WorkManagementExternalIssue &) const = default;
};
struct WorkManagementProjectLink {
    QString id;
    QUuid veltoProjectId;
    QString externalProjectId;
};
