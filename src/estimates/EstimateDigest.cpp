#include "estimates/EstimateDigest.h"
#include "money/MoneyRange.h"

#include "estimates/EstimateKeywords.h"
#include "sync/RemoteJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr double digestDefaultConfidence = 0.9;

/// A model's amount past the money range is no amount: kept, it could not be added up.
std::optional<Decimal> decimalOf(const std::optional<double> &value)
{
    if (!value)
        return std::nullopt;
    const std::optional<Decimal> amount = Decimal::fromJson(QJsonValue(*value));
    return amount && MoneyRange::holds(*amount) ? amount : std::nullopt;
}

} // namespace

std::optional<EstimateAIDigest> EstimateAIDigest::fromResponseBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue digestValue = document.object().value(u"digest"_s);
    if (!digestValue.isObject())
        return std::nullopt;
    // A member missing or null is absent; one of the wrong type spoils the whole answer.
    try {
        const RemoteRowReader read(digestValue);
        EstimateAIDigest digest;
        digest.currency = read.optionalText(u"currency"_s);
        const QJsonArray categories = read.array(u"categories"_s);
        const QJsonArray tasks = read.array(u"tasks"_s);
        for (const QJsonValue &value : categories) {
            const RemoteRowReader category(value);
            digest.categories.push_back({category.text(u"name"_s), category.optionalDouble(u"hours"_s),
                category.optionalDouble(u"amount"_s), category.optionalDouble(u"confidence"_s)});
        }
        for (const QJsonValue &value : tasks) {
            const RemoteRowReader task(value);
            digest.tasks.push_back(
                {task.text(u"name"_s), task.text(u"category"_s), task.optionalDouble(u"estimated_hours"_s),
                    task.optionalDouble(u"amount"_s), task.optionalTextList(u"keywords"_s),
                    task.optionalText(u"match_existing_task_name"_s), task.optionalDouble(u"confidence"_s)});
        }
        return digest;
    } catch (const RemoteDecodingError &) {
        return std::nullopt;
    }
}

namespace EstimateDigest {

ExtractedEstimateData extractedData(const EstimateAIDigest &digest, const QString &rawText,
    const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    ExtractedEstimateData data;
    data.rawText = rawText;
    for (const EstimateAIDigest::Category &category : digest.categories)
        data.suggestedCategories.push_back(categorySuggestion(category, budgets));
    for (const EstimateAIDigest::Task &task : digest.tasks) {
        const std::optional<EstimateCategory> category = keywordCategory(task.category);
        if (!category)
            continue;
        QStringList matched {task.name};
        if (task.keywords)
            matched.append(*task.keywords);
        data.taskSuggestions.push_back(
            {task.name, *category, task.estimatedHours, decimalOf(task.amount), matched.join(u", "_s)});
    }
    const QString code = digest.currency.value_or(QString()).trimmed().toUpper();
    if (code.size() == 3)
        data.currencyCode = code;
    return data;
}

ExtractedEstimateData::CategorySuggestion categorySuggestion(
    const EstimateAIDigest::Category &category, const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    ExtractedEstimateData::CategorySuggestion suggestion;
    const std::optional<ProjectEstimateCategoryBudget> budget = matchingBudget(category.name, budgets);
    if (!budget) {
        suggestion.category = keywordCategory(category.name).value_or(EstimateCategory::Other);
        suggestion.categoryName = category.name;
    } else {
        const std::optional<ActivityWorkType> type
            = budget->systemKeyRaw ? activityWorkTypeFromRaw(*budget->systemKeyRaw) : std::nullopt;
        suggestion.category = type ? estimateCategory(*type) : EstimateCategory::Other;
        suggestion.categoryId = budget->categoryId;
        suggestion.categoryName = budget->categoryName;
        suggestion.colorHex = budget->colorHex;
        suggestion.systemKeyRaw = budget->systemKeyRaw;
    }
    suggestion.hours = category.hours;
    suggestion.amount = decimalOf(category.amount);
    suggestion.confidence = category.confidence.value_or(digestDefaultConfidence);
    suggestion.matchedText = u"AI extracted: "_s + category.name;
    return suggestion;
}

std::optional<ProjectEstimateCategoryBudget> matchingBudget(
    const QString &name, const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    for (const ProjectEstimateCategoryBudget &budget : budgets) {
        if (budget.categoryName.compare(name, Qt::CaseInsensitive) == 0)
            return budget;
    }
    const EstimateCategory wanted = keywordCategory(name).value_or(EstimateCategory::Other);
    for (const ProjectEstimateCategoryBudget &budget : budgets) {
        const std::optional<ActivityWorkType> type
            = budget.systemKeyRaw ? activityWorkTypeFromRaw(*budget.systemKeyRaw) : std::nullopt;
        if (type && estimateCategory(*type) == wanted)
            return budget;
    }
    const QString lowerName = name.toLower();
    for (const ProjectEstimateCategoryBudget &budget : budgets) {
        const QString lowerBudget = budget.categoryName.toLower();
        if (lowerName.isEmpty() || lowerBudget.isEmpty())
            continue;
        if (lowerName.contains(lowerBudget) || lowerBudget.contains(lowerName))
            return budget;
    }
    return std::nullopt;
}

std::optional<EstimateCategory> keywordCategory(const QString &text)
{
    const QString lower = text.toLower();
    const auto any = [&](std::initializer_list<QString> keywords) {
        return std::any_of(keywords.begin(), keywords.end(),
            [&](const QString &keyword) { return EstimateKeywords::contains(lower, keyword); });
    };
    if (any({u"develop"_s, u"engineer"_s, u"implementation"_s}))
        return EstimateCategory::Development;
    if (any({u"design"_s, u"ui"_s, u"ux"_s}))
        return EstimateCategory::Design;
    if (any({u"qa"_s, u"test"_s, u"quality"_s}))
        return EstimateCategory::Qa;
    if (lower.contains(u"management"_s) || lower == u"pm"_s
        || any({u"coordination"_s, u"communication"_s, u"meeting"_s, u"admin"_s, u"productivity"_s}))
        return EstimateCategory::ProjectManagement;
    if (any({u"research"_s, u"discovery"_s, u"analysis"_s}))
        return EstimateCategory::Research;
    if (any({u"other"_s, u"launch"_s, u"documentation"_s, u"writing"_s}))
        return EstimateCategory::Other;
    return std::nullopt;
}

} // namespace EstimateDigest
