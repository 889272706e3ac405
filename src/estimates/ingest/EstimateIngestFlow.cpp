#include "estimates/ingest/EstimateIngestFlow.h"

#include "estimates/EstimateBudgets.h"
#include "estimates/EstimateCategoryOptions.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace EstimateIngestFlow {

ProjectEstimateCategoryBudget categoryTemplate(
    EstimateCategory category, const std::vector<ProjectEstimateCategoryBudget> &templates)
{
    const QString key = rawValue(estimateWorkType(category));
    for (const ProjectEstimateCategoryBudget &budget : templates) {
        if (budget.systemKeyRaw == key)
            return budget;
    }
    for (const ProjectEstimateCategoryBudget &budget : templates) {
        if (budget.categoryName.compare(storedText(category), Qt::CaseInsensitive) == 0)
            return budget;
    }
    return EstimateCategoryOptions::defaultBudget(category);
}

QString normalizedTaskName(const QString &name)
{
    static const QRegularExpression separators(u"[^\\p{L}\\p{N}]+"_s);
    return name.toLower().split(separators, Qt::SkipEmptyParts).join(u' ');
}

TaskItem *existingTask(const Project *project, const QString &name)
{
    if (!project)
        return nullptr;
    const QString wanted = normalizedTaskName(name);
    for (TaskItem *task : project->tasks()) {
        if (normalizedTaskName(task->name()) == wanted)
            return task;
    }
    return nullptr;
}

namespace {

QString amountText(const std::optional<Decimal> &amount)
{
    return amount ? amount->toString() : QString();
}

QString hoursTextOf(const std::optional<double> &hours)
{
    return hours ? EstimateIngestState::hoursText(*hours) : QString();
}

std::optional<QUuid> matchedTaskId(const Project *project, const QString &name)
{
    const TaskItem *task = existingTask(project, name);
    return task ? std::optional(task->id()) : std::nullopt;
}

} // namespace

void applyExtraction(EstimateIngestState &state, const ExtractedEstimateData &data,
    const std::vector<ProjectEstimateCategoryBudget> &templates, const Project *project)
{
    state.replaceCategoryValues({});
    for (const ExtractedEstimateData::CategorySuggestion &suggestion : data.suggestedCategories) {
        const ProjectEstimateCategoryBudget base = categoryTemplate(suggestion.category, templates);
        ProjectEstimateCategoryBudget budget;
        budget.categoryId = suggestion.categoryId ? suggestion.categoryId : base.categoryId;
        budget.categoryName = suggestion.categoryName.value_or(base.categoryName);
        budget.colorHex = suggestion.colorHex.value_or(base.colorHex);
        budget.systemKeyRaw = suggestion.systemKeyRaw ? suggestion.systemKeyRaw : base.systemKeyRaw;
        budget.hours = suggestion.hours;
        budget.amount = suggestion.amount;
        budget.matchedText = suggestion.matchedText;
        budget.confidence = suggestion.confidence;
        state.putDraft({budget, hoursTextOf(suggestion.hours), amountText(suggestion.amount)});
    }
    std::vector<EstimateTaskDraft> &tasks = state.draftTasks();
    tasks.clear();
    for (const ExtractedEstimateData::TaskSuggestion &task : data.taskSuggestions) {
        tasks.push_back({QUuid::createUuid(), task.name, task.category, hoursTextOf(task.hours),
            amountText(task.amount), true, matchedTaskId(project, task.name)});
    }
    if (!tasks.empty())
        return;
    for (const ExtractedEstimateData::CategorySuggestion &suggestion : data.suggestedCategories) {
        const QString name = storedText(suggestion.category) + u" work"_s;
        tasks.push_back({QUuid::createUuid(), name, suggestion.category, hoursTextOf(suggestion.hours),
            amountText(suggestion.amount), true, matchedTaskId(project, name)});
    }
}

std::shared_ptr<ProjectEstimate> buildEstimate(const SaveInput &input)
{
    Decimal total;
    for (const ProjectEstimateCategoryBudget &budget : input.budgets)
        total += budget.amount.value_or(Decimal());
    ProjectEstimate::Values values;
    if (input.project)
        values.projectId = input.project->id();
    values.totalAmount = total;
    values.currency = input.currency;
    values.createdAt = input.now;
    values.updatedAt = input.now;
    values.project = input.project;
    values.workspaceId
        = input.project && input.project->workspaceId() ? input.project->workspaceId() : input.workspaceId;
    std::shared_ptr<ProjectEstimate> estimate = ProjectEstimate::make(values);
    estimate->setSourceFileName(input.sourceFileName);
    estimate->setRawText(input.rawText);
    for (const ProjectEstimateCategoryBudget &budget : input.budgets)
        EstimateBudgets::upsertCategoryBudget(*estimate, budget);
    return estimate;
}

void insertAndSave(
    ModelContext &context, const std::shared_ptr<ProjectEstimate> &estimate, const QString &reason)
{
    ProjectEstimate *inserted = context.insert(estimate);
    try {
        context.save(reason);
    } catch (...) {
        // Out of the context again, so a later save of anything else cannot store it a second time.
        context.rollback({inserted});
        throw;
    }
}

} // namespace EstimateIngestFlow
