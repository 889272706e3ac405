#pragma once

#include <QMetaType>
#include <QUuid>
#include <QVariant>

/// The tracker an external issue comes from.
enum class WorkManagementProvider { Asana, Linear };

/// A request to tie an external issue to a local client and project, carried by
/// "presentExternalWorkProjectAssociation" and kept by the main window until its sheet closes.
/// The issue is the work-management service's value; the window only passes it on to the sheet.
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
