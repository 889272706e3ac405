#pragma once

#include "clients/views/ProjectDerivedData.h"
#include "clients/views/ProjectFigures.h"

#include <QJsonObject>
#include <QTimeZone>

#include <optional>

class Project;
class ProjectEstimate;

/// The snapshot of a project that "project-insights" judges. Days are the user's local days as
/// "yyyy-MM-dd" (Gregorian, whatever the locale); hours are unrounded.
struct ProjectInsightPayload {
    const Project *project = nullptr;
    const ProjectDerivedData *data = nullptr;
    const ProjectEstimate *estimate = nullptr;
    double estimatedHours = 0;
    std::vector<ProjectPulseDay> recentDays;
    std::vector<ProjectContributor> contributors;
    QDateTime now;
    QTimeZone zone;

    /// None when the project has no workspace: such a project cannot be asked about.
    std::optional<QJsonObject> build() const;
};
