#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

class Project;
class ProjectEstimate;
class TimeEntry;

/// Hours tracked on a project on one local day.
struct ProjectPulseDay {
    QDate day;
    double hours = 0;

    bool operator==(const ProjectPulseDay &) const = default;
};

/// One contributor's label and hours.
struct ProjectContributor {
    QString name;
    double hours = 0;
};

/// The figures of a project's page, from its entries and estimate. Days are the user's local days
/// (`zone`); hours are seconds / 3600.
namespace ProjectFigures {

enum class VarianceTone { Neutral, Over, Watch, Within };

/// The estimate's budgeted hours when above 0, else the tasks' estimates.
double estimatedHours(const Project &project, const ProjectEstimate *estimate);
double actualHours(const std::vector<TimeEntry *> &entries, const QDateTime &now);
/// Tasks whose estimate is above 0.
int estimatedTaskCount(const Project &project);
/// "No estimate", else actual minus estimated as "%.1f" and "h", "+" ahead when over.
QString varianceText(double estimated, double actual);
/// Over above the estimate, watch above 85 % of it, both strict.
VarianceTone varianceTone(double estimated, double actual);

/// Hours per local day an entry started on; the whole entry counts on that day.
QHash<QDate, double> hoursByDay(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone);
std::vector<ProjectPulseDay> recentDailyHours(const QHash<QDate, double> &hours, const QDate &today);
std::vector<ProjectPulseDay> pulseDays(
    const QHash<QDate, double> &hours, const QDate &today, Qt::DayOfWeek firstDayOfWeek);
/// Seven days ending today, oldest first; an entry counts wholly on the day it started.
std::vector<ProjectPulseDay> recentDailyHours(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone);
/// Whole weeks from the one holding the day 364 days ago to the current one, its future days at 0.
std::vector<ProjectPulseDay> pulseDays(const std::vector<TimeEntry *> &entries, const QDateTime &now,
    const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek);
/// Runs of seven days in order; only the last may be shorter.
std::vector<std::vector<ProjectPulseDay>> pulseWeeks(const std::vector<ProjectPulseDay> &days);

/// The signed-in user's name for no id or their own, "Teammate" for anyone else.
QString contributorName(const std::optional<QUuid> &userId, const std::optional<QUuid> &signedInUserId,
    const QString &signedInName);
/// At most five, most hours first.
std::vector<ProjectContributor> topContributors(const std::vector<TimeEntry *> &entries, const QDateTime &now,
    const std::optional<QUuid> &signedInUserId, const QString &signedInName);

} // namespace ProjectFigures
