#pragma once

#include "workmanagement/views/ExternalWorkInboxRules.h"

#include <QList>
#include <QString>

/// One badge of a row: its text and a colour token of the view's palette ("purple", "pink",
/// "secondary", "blue", "red", "orange", "green").
struct ExternalWorkBadge {
    QString text;
    QString tone;
    bool operator==(const ExternalWorkBadge &) const = default;
};

/// Everything an inbox row shows and which of its buttons work.
struct ExternalWorkRow {
    QString id;
    bool linear = true;
    QString title;
    QList<ExternalWorkBadge> badges;
    QString externalProjectText;
    QString targetText;
    /// The target reads in orange: no project an import would go to without asking.
    bool targetNeedsChoice = false;
    QString caption;
    /// "Map Project" in place of the import and timer buttons.
    bool mapMode = false;
    bool mapEnabled = false;
    /// The row's import runs: its buttons show spinners.
    bool running = false;
    QString importTitle;
    bool importEnabled = false;
    bool timerEnabled = false;
    /// The address "Open" opens; empty when the item has no web address.
    QString openURL;
};

/// What a row is derived from besides its item.
struct ExternalWorkRowInputs {
    const ExternalWorkMatches *matches = nullptr;
    Project *fallback = nullptr;
    ExternalWorkInbox::ProviderFilter filter = ExternalWorkInbox::ProviderFilter::All;
    std::optional<QString> activeItemId;
    bool isImportingTask = false;
    bool hasLinkableProjects = false;
    bool managesWorkspace = false;
    QDateTime now;
    QTimeZone zone;
};

namespace ExternalWorkRows {

ExternalWorkRow describe(const ExternalWorkItem &item, const ExternalWorkRowInputs &inputs);

} // namespace ExternalWorkRows
