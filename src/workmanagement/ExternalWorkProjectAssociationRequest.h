#pragma once

#include "workmanagement/ExternalWorkItem.h"

#include <QMetaType>
#include <QUuid>

/// A request to tie an external issue to a local client and project, carried by
/// "presentExternalWorkProjectAssociation" and kept by the main window until its sheet closes.
struct ExternalWorkProjectAssociationRequest {
    /// A request with another identity replaces the sheet that is showing.
    QUuid id = QUuid::createUuid();
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    WorkManagementExternalIssue issue;
    bool startTimer = false;
    /// Only save the project mapping, import nothing.
    bool mapOnly = false;

    /// What the association sheet works on, field by field.
    PendingExternalWorkImport pendingImport() const { return {{provider, issue}, startTimer, mapOnly}; }
};

Q_DECLARE_METATYPE(ExternalWorkProjectAssociationRequest)
