#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "estimates/builder/EstimateBuilderMath.h"

#include <functional>
#include <memory>

class Client;
class Project;
class ProjectEstimate;

/// Turns the builder's state into one new estimate: one budget per parsed stage, the stage
/// milestones and a plain-text body.
namespace EstimateBuilderSave {

struct Input {
    QString estimateTitle;
    QString prospectName;
    Client *client = nullptr;
    Project *project = nullptr;
    std::optional<QUuid> workspaceId;
    std::vector<EstimateLineDraft> lineDrafts;
    std::vector<ProjectEstimateCategoryBudget> categoryOptions;
    QString contingencyText;
    QString scopeNotes;
    QString currency;
    QDateTime now;
    std::function<QString(const Decimal &)> moneyText;
};

/// The trimmed prospect, else the linked client's name, else "Prospective client".
QString recipientDisplayName(const Input &input);
std::vector<ProjectEstimateMilestone> builtMilestones(const Input &input);
/// The summed hours of the parsed stages among `rowIds`.
double hoursDue(const std::vector<ParsedEstimateLine> &lines, const std::vector<QUuid> &rowIds);
QString estimateTextBody(const Input &input);
/// Not yet in a context.
std::shared_ptr<ProjectEstimate> buildEstimate(const Input &input);

} // namespace EstimateBuilderSave
