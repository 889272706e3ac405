#pragma once

#include <QString>
#include <QUuid>

#include <optional>

/// The activity category stamped on one time entry, copied so it survives changes to the category.
struct TimeEntryCategorySnapshot {
    std::optional<QUuid> categoryId;
    QString categoryName;
    QString colorHex;
    /// The key of a built-in category.
    std::optional<QString> systemKeyRaw;
    double confidence = 0;
    /// Where the assignment came from.
    QString source;

    /// Field by field; a confidence that is not a number equals nothing.
    bool operator==(const TimeEntryCategorySnapshot &) const = default;
};
