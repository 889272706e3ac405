#pragma once

#include "workmanagement/ExternalWorkItem.h"
#include "workmanagement/views/ExternalWorkAssociationServices.h"

#include "platform/store/ModelRef.h"

#include <QCoro/QCoroTask>

#include <functional>

class Project;

/// What the association sheet does with its choice: save the source project's map, or import the
/// item (saving the map on the way when asked) and start its timer.
namespace ExternalWorkAssociationActions {

struct Outcome {
    /// For the sheet's error box; none leaves the box as it was.
    std::optional<QString> errorMessage;
    /// For the presenter; none when the action stopped at its first check or was dropped.
    std::optional<ExternalWorkProjectAssociationResult> result;
    /// The action succeeded: the sheet closes itself.
    bool dismiss = false;
};

struct Request {
    ExternalWorkAssociationServices services;
    ExternalWorkItem item;
    ModelRef<Project> chosen;
    bool startTimer = false;
    bool saveMapRequested = false;
    /// Whether the sheet is still up: a timer starts only for a sheet the person did not leave.
    std::function<bool()> stillShown;
};

QCoro::Task<Outcome> saveMap(Request request);
QCoro::Task<Outcome> importItem(Request request);

} // namespace ExternalWorkAssociationActions
