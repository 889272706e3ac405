#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <QString>

/// An Asana or Linear issue offered in the palette.
struct CommandPaletteExternalWorkItem {
    WorkManagementProvider provider = WorkManagementProvider::Linear;
    WorkManagementExternalIssue issue;

    bool operator==(const CommandPaletteExternalWorkItem &) const = default;

    /// "linear-<issue id>".
    QString id() const;
    /// "ENG-42 · Title", or the title alone without an identifier.
    QString displayTitle() const;
    /// The issue's project name when it has one that is not absent.
    std::optional<QString> projectName() const;

    static QString rawValue(WorkManagementProvider provider);
    static QString displayName(WorkManagementProvider provider);
};
