#pragma once

#include "estimates/ExtractedEstimateData.h"
#include "estimates/ProjectEstimateCategoryBudget.h"
#include "models/EstimateCategory.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

/// The ingest sheet's steps, in order.
enum class EstimateImportStep { ImportDocument = 0, Digest = 1, ReviewTasks = 2, Save = 3 };
std::optional<EstimateImportStep> estimateImportStepFromInt(int value);

/// One work category's figures as the person sees and types them.
struct CategoryBudgetDraft {
    ProjectEstimateCategoryBudget budget;
    QString hours;
    QString amount;

    QString id() const { return budget.id(); }
    /// Either text holds more than white space.
    bool isFilled() const { return !hours.trimmed().isEmpty() || !amount.trimmed().isEmpty(); }
};

/// One extracted task line under review; never saved.
struct EstimateTaskDraft {
    QUuid id;
    QString name;
    EstimateCategory category = EstimateCategory::Other;
    QString hours;
    QString amount;
    bool isSelected = true;
    std::optional<QUuid> matchedTaskId;
};

/// The review state of the ingest sheet: the category drafts keyed by their budget's id, in the
/// order they were first made, the line items, and the figures read from what was typed.
class EstimateIngestState {
public:
    /// "8" for whole values that fit 64 bits, "%.1f" otherwise ("7.5", "12.3").
    static QString hoursText(double hours);
    /// Hours as typed, trimmed first; nothing for a blank or unreadable text ("1,5").
    static std::optional<double> readHours(const QString &text);
    /// An amount as typed, trimmed first, with a point as decimal separator.
    static std::optional<Decimal> readAmount(const QString &text);

    const std::vector<CategoryBudgetDraft> &categoryValues() const { return m_categoryValues; }
    const CategoryBudgetDraft *draft(const QString &key) const;
    /// Stores new texts for the template's draft, making it from the template when missing; an
    /// existing draft keeps its own budget.
    void updateCategoryValue(const ProjectEstimateCategoryBudget &budget, const std::optional<QString> &hours,
        const std::optional<QString> &amount);
    void replaceCategoryValues(std::vector<CategoryBudgetDraft> drafts)
    {
        m_categoryValues = std::move(drafts);
    }
    /// Stores a draft under its key, replacing an earlier one with the same key in its place.
    void putDraft(CategoryBudgetDraft draft);

    std::vector<EstimateTaskDraft> &draftTasks() { return m_draftTasks; }
    const std::vector<EstimateTaskDraft> &draftTasks() const { return m_draftTasks; }

    /// The drafts with a non-blank text, in order.
    std::vector<CategoryBudgetDraft> budgetDrafts() const;
    double totalDraftHours() const;
    Decimal totalDraftAmount() const;
    /// "Enter a number such as 7.5" while a filled text does not read as a number.
    std::optional<QString> validationMessage() const;
    /// The budgets to save: each draft's budget with the figures read from its texts.
    std::vector<ProjectEstimateCategoryBudget> budgetsToSave() const;

private:
    std::vector<CategoryBudgetDraft> m_categoryValues;
    std::vector<EstimateTaskDraft> m_draftTasks;
};
