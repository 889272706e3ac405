#include "estimates/ProjectEstimateCategoryBudget.h"

#include "platform/foundation/UuidText.h"
#include "sync/RemoteJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Dates in the JSON columns count from the platform's reference date, not the Unix epoch.
const QDateTime referenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

std::optional<QJsonArray> parseArray(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

QString compactText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

QString ProjectEstimateCategoryBudget::id() const
{
    if (lineItemId)
        return UuidText::upper(*lineItemId);
    if (categoryId)
        return UuidText::upper(*categoryId);
    return categoryName.toLower();
}

bool ProjectEstimateCategoryBudget::carriesFigures() const
{
    return (hours && *hours > 0) || amount.has_value();
}

std::optional<QString> ProjectEstimateCategoryBudget::toJsonText(
    const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    QJsonArray array;
    for (const ProjectEstimateCategoryBudget &budget : budgets) {
        if ((budget.hours && !std::isfinite(*budget.hours))
            || (budget.confidence && !std::isfinite(*budget.confidence)))
            return std::nullopt;
        QJsonObject object {{u"categoryName"_s, budget.categoryName}, {u"colorHex"_s, budget.colorHex}};
        if (budget.lineItemId)
            object.insert(u"lineItemId"_s, UuidText::upper(*budget.lineItemId));
        if (budget.categoryId)
            object.insert(u"categoryId"_s, UuidText::upper(*budget.categoryId));
        if (budget.systemKeyRaw)
            object.insert(u"systemKeyRaw"_s, *budget.systemKeyRaw);
        if (budget.hours)
            object.insert(u"hours"_s, *budget.hours);
        if (budget.amount)
            object.insert(u"amount"_s, budget.amount->toJsonNumber());
        if (budget.matchedText)
            object.insert(u"matchedText"_s, *budget.matchedText);
        if (budget.confidence)
            object.insert(u"confidence"_s, *budget.confidence);
        array.append(object);
    }
    return compactText(array);
}

std::optional<std::vector<ProjectEstimateCategoryBudget>> ProjectEstimateCategoryBudget::listFromJsonText(
    const QString &text)
{
    const std::optional<QJsonArray> array = parseArray(text);
    if (!array)
        return std::nullopt;
    std::vector<ProjectEstimateCategoryBudget> budgets;
    for (const QJsonValue &element : *array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        // A member missing or null is absent; one of the wrong type spoils the whole list.
        ProjectEstimateCategoryBudget budget;
        try {
            const RemoteRowReader read(object);
            budget.categoryName = read.text(u"categoryName"_s);
            budget.colorHex = read.text(u"colorHex"_s);
            budget.lineItemId = read.optionalUuid(u"lineItemId"_s);
            budget.categoryId = read.optionalUuid(u"categoryId"_s);
            budget.systemKeyRaw = read.optionalText(u"systemKeyRaw"_s);
            budget.hours = read.optionalDouble(u"hours"_s);
            if (const std::optional<QJsonValue> amount = read.optional(u"amount"_s)) {
                if (!amount->isDouble())
                    return std::nullopt;
                budget.amount = Decimal::fromJson(*amount);
            }
            budget.matchedText = read.optionalText(u"matchedText"_s);
            budget.confidence = read.optionalDouble(u"confidence"_s);
        } catch (const RemoteDecodingError &) {
            return std::nullopt;
        }
        budgets.push_back(std::move(budget));
    }
    return budgets;
}

std::optional<QString> ProjectEstimateMilestone::toJsonText(
    const std::vector<ProjectEstimateMilestone> &milestones)
{
    QJsonArray array;
    for (const ProjectEstimateMilestone &milestone : milestones) {
        QJsonArray preceding;
        for (const QUuid &id : milestone.precedingLineItemIds)
            preceding.append(UuidText::upper(id));
        QJsonObject object {{u"id"_s, UuidText::upper(milestone.id)}, {u"title"_s, milestone.title},
            {u"targetDate"_s, double(referenceDate.msecsTo(milestone.targetDate)) / 1000.0},
            {u"precedingLineItemIds"_s, preceding}};
        if (milestone.afterLineItemId)
            object.insert(u"afterLineItemId"_s, UuidText::upper(*milestone.afterLineItemId));
        if (milestone.notes)
            object.insert(u"notes"_s, *milestone.notes);
        array.append(object);
    }
    return compactText(array);
}

std::optional<std::vector<ProjectEstimateMilestone>> ProjectEstimateMilestone::listFromJsonText(
    const QString &text)
{
    const std::optional<QJsonArray> array = parseArray(text);
    if (!array)
        return std::nullopt;
    std::vector<ProjectEstimateMilestone> milestones;
    for (const QJsonValue &element : *array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        // A member missing or null is absent; one of the wrong type spoils the whole list.
        try {
            const RemoteRowReader read(object);
            const std::optional<double> seconds = read.optionalDouble(u"targetDate"_s);
            const std::optional<QJsonValue> preceding = read.optional(u"precedingLineItemIds"_s);
            if (!seconds || !preceding || !preceding->isArray() || !std::isfinite(*seconds))
                return std::nullopt;
            ProjectEstimateMilestone milestone {read.uuid(u"id"_s), read.text(u"title"_s),
                referenceDate.addMSecs(qint64(std::llround(*seconds * 1000))),
                read.optionalUuid(u"afterLineItemId"_s), {}, read.optionalText(u"notes"_s)};
            for (const QJsonValue &value : preceding->toArray()) {
                const std::optional<QUuid> id
                    = value.isString() ? UuidText::parse(value.toString()) : std::nullopt;
                if (!id)
                    return std::nullopt;
                milestone.precedingLineItemIds.push_back(*id);
            }
            milestones.push_back(std::move(milestone));
        } catch (const RemoteDecodingError &) {
            return std::nullopt;
        }
    }
    return milestones;
}
