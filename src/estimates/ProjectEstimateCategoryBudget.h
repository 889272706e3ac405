#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

/// What an estimate gives one work category (or one estimate line): hours and money, with where
/// the figures came from.
struct ProjectEstimateCategoryBudget {
    std::optional<QUuid> lineItemId;
    std::optional<QUuid> categoryId; ///< the activity category it is mapped to
    QString categoryName;
    QString colorHex;
    std::optional<QString> systemKeyRaw; ///< a work type's raw value
    std::optional<double> hours;
    std::optional<Decimal> amount; ///< in the estimate's currency
    std::optional<QString> matchedText;
    std::optional<double> confidence;

    /// The line-item id's upper-case text, else the category id's, else the lower-cased name.
    QString id() const;
    /// Hours above zero, or any amount (zero too). Only such budgets are stored.
    bool carriesFigures() const;

    bool operator==(const ProjectEstimateCategoryBudget &other) const = default;

    /// A compact JSON array; nothing when a value cannot be written (hours or confidence not finite).
    static std::optional<QString> toJsonText(const std::vector<ProjectEstimateCategoryBudget> &budgets);
    /// Nothing when the text, or any one element, cannot be read.
    static std::optional<std::vector<ProjectEstimateCategoryBudget>> listFromJsonText(const QString &text);
};

/// One milestone of an estimate.
struct ProjectEstimateMilestone {
    QUuid id;
    QString title;
    QDateTime targetDate;
    std::optional<QUuid> afterLineItemId;
    std::vector<QUuid> precedingLineItemIds;
    std::optional<QString> notes;

    bool operator==(const ProjectEstimateMilestone &other) const = default;

    /// Dates are seconds since 2001-01-01 00:00:00 UTC.
    static std::optional<QString> toJsonText(const std::vector<ProjectEstimateMilestone> &milestones);
    static std::optional<std::vector<ProjectEstimateMilestone>> listFromJsonText(const QString &text);
};
