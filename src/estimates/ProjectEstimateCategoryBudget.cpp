#include "estimates/ProjectEstimateCategoryBudget.h"

#include "platform/foundation/UuidText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Dates in the JSON columns count from the platform's reference date, not the Unix epoch.
const QDateTime referenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

/// A member that is missing or null reads as absent; `ok` turns false on a value of the wrong type.
struct JsonReader {
    const QJsonObject &object;
    bool ok = true;

    bool absent(const QString &key) const
    {
        const QJsonValue value = object.value(key);
        return value.isUndefined() || value.isNull();
    }
    std::optional<QString> text(const QString &key)
    {
        if (absent(key))
            return std::nullopt;
        if (!object.value(key).isString()) {
            ok = false;
            return std::nullopt;
        }
        return object.value(key).toString();
    }
    std::optional<double> number(const QString &key)
    {
        if (absent(key))
            return std::nullopt;
        if (!object.value(key).isDouble()) {
            ok = false;
            return std::nullopt;
        }
        return object.value(key).toDouble();
    }
    std::optional<QUuid> uuid(const QString &key)
    {
        const std::optional<QString> value = text(key);
        if (!value)
            return std::nullopt;
        std::optional<QUuid> id = UuidText::parse(*value);
        if (!id)
            ok = false;
        return id;
    }
};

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
        JsonReader read {object};
        ProjectEstimateCategoryBudget budget;
        const std::optional<QString> name = read.text(u"categoryName"_s);
        const std::optional<QString> color = read.text(u"colorHex"_s);
        if (!name || !color)
            return std::nullopt;
        budget.categoryName = *name;
        budget.colorHex = *color;
        budget.lineItemId = read.uuid(u"lineItemId"_s);
        budget.categoryId = read.uuid(u"categoryId"_s);
        budget.systemKeyRaw = read.text(u"systemKeyRaw"_s);
        budget.hours = read.number(u"hours"_s);
        if (!read.absent(u"amount"_s)) {
            if (!object.value(u"amount"_s).isDouble())
                return std::nullopt;
            budget.amount = Decimal::fromJson(object.value(u"amount"_s));
        }
        budget.matchedText = read.text(u"matchedText"_s);
        budget.confidence = read.number(u"confidence"_s);
        if (!read.ok)
            return std::nullopt;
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
        JsonReader read {object};
        const std::optional<QUuid> id = read.uuid(u"id"_s);
        const std::optional<QString> title = read.text(u"title"_s);
        const std::optional<double> seconds = read.number(u"targetDate"_s);
        const QJsonValue preceding = object.value(u"precedingLineItemIds"_s);
        if (!id || !title || !seconds || !preceding.isArray() || !std::isfinite(*seconds))
            return std::nullopt;
        ProjectEstimateMilestone milestone {*id, *title,
            referenceDate.addMSecs(qint64(std::llround(*seconds * 1000))), read.uuid(u"afterLineItemId"_s),
            {}, read.text(u"notes"_s)};
        for (const QJsonValue &value : preceding.toArray()) {
            const std::optional<QUuid> preceding
                = value.isString() ? UuidText::parse(value.toString()) : std::nullopt;
            if (!preceding)
                return std::nullopt;
            milestone.precedingLineItemIds.push_back(*preceding);
        }
        if (!read.ok)
            return std::nullopt;
        milestones.push_back(std::move(milestone));
    }
    return milestones;
}
