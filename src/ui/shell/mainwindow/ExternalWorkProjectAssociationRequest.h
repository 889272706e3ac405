#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QMetaType>
#include <QUuid>
#include <QVariant>

/// A request to tie an external issue to a local client and project, carried by
/// "presentExternalWorkProjectAssociation" and kept by the main window until its sheet closes.
/// The issue (a WorkManagementExternalIssue) is passed on to the sheet unread.
struct ExternalWorkProjectAssociationRequest {
    /// A request with another identity replaces the sheet that is showing.
    QUuid id = QUuid::createUuid();
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QVariant issue;
    bool startTimer = false;
    /// Only save the project mapping, import nothing.
    bool mapOnly = false;
};

Q_DECLARE_METATYPE(ExternalWorkProjectAssociationRequest)
