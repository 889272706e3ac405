#pragma once

#include "clients/views/ProjectDerivedData.h"

#include <QString>

#include <optional>

/// The written summary the insight card shows when no verdict is available, from the page's own
/// figures: burn, overrun categories, unmapped work, the next milestone and recent activity.
struct ProjectLocalSummary {
    double estimatedHours = 0;
    double loggedHours = 0;
    const ProjectDerivedData *data = nullptr;
    struct Milestone {
        QString title;
        QString dateText;
        double dueHours = 0;
    };
    std::optional<Milestone> nextMilestone;
    int workloadDays = 0;

    QString text() const;
};
