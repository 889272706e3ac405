#pragma once

#include "estimates/ingest/EstimateIngestState.h"

#include <QDateTime>

#include <memory>

class ModelContext;
class Project;
class ProjectEstimate;
class TaskItem;

/// The steps of the ingest between an extraction and a saved estimate, apart from the sheet.
namespace EstimateIngestFlow {

/// The template of the sheet for a category: by its work type's key, else by its name, else the built-in one.
ProjectEstimateCategoryBudget categoryTemplate(
    EstimateCategory category, const std::vector<ProjectEstimateCategoryBudget> &templates);
/// Lower case, words of letters and digits joined by single blanks.
QString normalizedTaskName(const QString &name);
/// The project's first task (archived ones too) whose name normalises the same.
TaskItem *existingTask(const Project *project, const QString &name);
/// Fills the review: one draft per category suggestion, one line item per task (or per category
/// when the document has no task lines).
void applyExtraction(EstimateIngestState &state, const ExtractedEstimateData &data,
    const std::vector<ProjectEstimateCategoryBudget> &templates, const Project *project);

struct SaveInput {
    Project *project = nullptr;
    std::optional<QUuid> workspaceId;
    std::optional<QString> sourceFileName;
    std::optional<QString> rawText;
    QString currency;
    std::vector<ProjectEstimateCategoryBudget> budgets;
    QDateTime now;
};
/// A new estimate carrying the budgets, their total and the document's currency; not yet in a context.
std::shared_ptr<ProjectEstimate> buildEstimate(const SaveInput &input);
/// Inserts and saves; on a failed save the estimate leaves the context again and the error is rethrown.
void insertAndSave(
    ModelContext &context, const std::shared_ptr<ProjectEstimate> &estimate, const QString &reason);

} // namespace EstimateIngestFlow
