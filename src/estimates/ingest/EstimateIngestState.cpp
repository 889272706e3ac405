#include "estimates/ingest/EstimateIngestState.h"
#include "money/MoneyRange.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

std::optional<EstimateImportStep> estimateImportStepFromInt(int value)
{
    if (value < 0 || value > 3)
        return std::nullopt;
    return EstimateImportStep(value);
}

QString EstimateIngestState::hoursText(double hours)
{
    constexpr double int64Limit = 9223372036854775808.0; // 2^63
    if (std::isfinite(hours) && std::trunc(hours) == hours && hours >= -int64Limit && hours < int64Limit)
        return QString::number(qint64(hours));
    return QString::asprintf("%.1f", hours);
}

std::optional<double> EstimateIngestState::readHours(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Decimal> EstimateIngestState::readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return MoneyRange::parse(trimmed);
}

const CategoryBudgetDraft *EstimateIngestState::draft(const QString &key) const
{
    for (const CategoryBudgetDraft &draft : m_categoryValues) {
        if (draft.id() == key)
            return &draft;
    }
    return nullptr;
}

void EstimateIngestState::updateCategoryValue(const ProjectEstimateCategoryBudget &budget,
    const std::optional<QString> &hours, const std::optional<QString> &amount)
{
    const CategoryBudgetDraft *existing = draft(budget.id());
    CategoryBudgetDraft updated = existing ? *existing : CategoryBudgetDraft {budget, {}, {}};
    if (hours)
        updated.hours = *hours;
    if (amount)
        updated.amount = *amount;
    putDraft(std::move(updated));
}

void EstimateIngestState::putDraft(CategoryBudgetDraft draft)
{
    const QString key = draft.id();
    for (CategoryBudgetDraft &existing : m_categoryValues) {
        if (existing.id() == key) {
            existing = std::move(draft);
            return;
        }
    }
    m_categoryValues.push_back(std::move(draft));
}

std::vector<CategoryBudgetDraft> EstimateIngestState::budgetDrafts() const
{
    std::vector<CategoryBudgetDraft> filled;
    for (const CategoryBudgetDraft &draft : m_categoryValues) {
        if (draft.isFilled())
            filled.push_back(draft);
    }
    return filled;
}

double EstimateIngestState::totalDraftHours() const
{
    double total = 0;
    for (const CategoryBudgetDraft &draft : budgetDrafts())
        total += readHours(draft.hours).value_or(0);
    return total;
}

Decimal EstimateIngestState::totalDraftAmount() const
{
    Decimal total;
    for (const CategoryBudgetDraft &draft : budgetDrafts())
        total += readAmount(draft.amount).value_or(Decimal());
    return total;
}

std::optional<QString> EstimateIngestState::validationMessage() const
{
    for (const CategoryBudgetDraft &draft : budgetDrafts()) {
        const bool badHours = !draft.hours.trimmed().isEmpty() && !readHours(draft.hours);
        const bool badAmount = !draft.amount.trimmed().isEmpty() && !readAmount(draft.amount);
        if (badHours || badAmount)
            return u"Enter a number such as 7.5"_s;
    }
    return std::nullopt;
}

std::vector<ProjectEstimateCategoryBudget> EstimateIngestState::budgetsToSave() const
{
    std::vector<ProjectEstimateCategoryBudget> budgets;
    for (const CategoryBudgetDraft &draft : budgetDrafts()) {
        ProjectEstimateCategoryBudget budget = draft.budget;
        budget.hours = readHours(draft.hours);
        budget.amount = readAmount(draft.amount);
        budgets.push_back(std::move(budget));
    }
    return budgets;
}
