#pragma once

#include "models/EstimateCategory.h"
#include "platform/foundation/Decimal.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

/// What reading an estimate document gave, by the backend's digest or the local parser.
struct ExtractedEstimateData {
    /// One work category's figures. The digest maps it onto one of the user's categories.
    struct CategorySuggestion {
        EstimateCategory category = EstimateCategory::Other;
        std::optional<QUuid> categoryId;
        std::optional<QString> categoryName;
        std::optional<QString> colorHex;
        std::optional<QString> systemKeyRaw;
        std::optional<double> hours;
        std::optional<Decimal> amount;
        double confidence = 0;
        QString matchedText;
    };
    /// One task line of the document.
    struct TaskSuggestion {
        QString name;
        EstimateCategory category = EstimateCategory::Other;
        std::optional<double> hours;
        std::optional<Decimal> amount;
        QString matchedText;
    };

    QString rawText;
    std::vector<CategorySuggestion> suggestedCategories;
    std::vector<TaskSuggestion> taskSuggestions;
    /// The document's currency code when it names one ("USD", "EUR", "GBP"); none when unknown or mixed.
    std::optional<QString> currencyCode;
};
