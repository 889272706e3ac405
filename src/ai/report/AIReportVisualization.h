#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class AIReport;
class TimeEntry;

/// The layout template a report was generated with; the raw values are stored on the report.
enum class AIReportLayoutProfile { FullPortfolio = 1, ClientDeepDive = 2, ProjectExecution = 3 };

std::optional<AIReportLayoutProfile> aiReportLayoutProfileFromRaw(qint64 raw);

enum class AIReportBreakdownChartMode { DailyTrend, ClientAllocation };

/// Which blocks the "Time Breakdown" of a report shows; the PDF follows the same rule.
struct AIReportSectionLayout {
    AIReportLayoutProfile profile = AIReportLayoutProfile::FullPortfolio;
    AIReportBreakdownChartMode breakdownChartMode = AIReportBreakdownChartMode::ClientAllocation;
    bool includesAllocationTable = true;
    bool operator==(const AIReportSectionLayout &) const = default;
};

struct AIReportKPICard {
    QString id;
    QString title;
    QString value;
    /// A name of the icon set.
    QString icon;
    bool operator==(const AIReportKPICard &) const = default;
};

struct AIReportDailyTrendPoint {
    /// The calendar day, in the time zone the data was built in.
    QDate day;
    double hours = 0;
    QString colorHex;
    bool operator==(const AIReportDailyTrendPoint &) const = default;
};

struct AIReportBreakdownRow {
    QString id;
    QString label;
    double hours = 0;
    QString colorHex;
    bool operator==(const AIReportBreakdownRow &) const = default;
};

struct AIReportTaskBreakdownRow {
    /// Project name, "::", task name.
    QString id;
    QString task;
    QString project;
    double hours = 0;
    double billableHours = 0;
    qint64 entries = 0;
    QString colorHex;
    bool operator==(const AIReportTaskBreakdownRow &) const = default;
};

struct AIReportProjectAllocationRow {
    /// Client name, "::", project name.
    QString id;
    QString projectName;
    double hours = 0;
    double billable = 0;
    /// Absent for the row of entries without a project.
    std::optional<QString> colorHex;
    bool operator==(const AIReportProjectAllocationRow &) const = default;
};

struct AIReportClientAllocationGroup {
    QString id;
    QString clientName;
    double totalHours = 0;
    double totalBillable = 0;
    QList<AIReportProjectAllocationRow> projects;
    bool operator==(const AIReportClientAllocationGroup &) const = default;
};

/// Everything the "Time Breakdown" shows, rebuilt from the entries on every draw.
struct AIReportVisualizationData {
    QList<AIReportKPICard> kpiCards;
    QString dailyTrendTitle;
    QString dailyTrendSubtitle;
    QList<AIReportDailyTrendPoint> dailyTrend;
    QString clientBreakdownTitle;
    QString clientBreakdownSubtitle;
    QList<AIReportBreakdownRow> clientBreakdown;
    QList<AIReportTaskBreakdownRow> taskBreakdown;
    QList<AIReportClientAllocationGroup> allocationGroups;
    double totalHours = 0;
    double totalBillableHours = 0;
    /// Whose time the breakdown counts, when that is not the whole report's; empty otherwise.
    QString scopeNote;
    bool operator==(const AIReportVisualizationData &) const = default;
};

/// The figures of a report's period from its time entries: cards, daily trend, hours by client and
/// by task, the client and project allocation, and the colours of headings. Pure functions over
/// the entries as given: no period or scope filter of their own. Day boundaries are those of
/// `zone`; a running entry counts up to `now`.
namespace AIReportVisualizationBuilder {

inline const QString defaultColorHex = QStringLiteral("#F97316");

struct Context {
    QDateTime now = QDateTime::currentDateTimeUtc();
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// From the stored layout version, else from whether the report names a project or a client.
AIReportSectionLayout sectionLayout(const AIReport &report);
AIReportVisualizationData build(
    const AIReport &report, const QList<TimeEntry *> &entries, const Context &context = {});

/// For a team report: the breakdown counts the viewer's own entries, the report the workspace's.
QString scopeNote(const AIReport &report);
/// The colour of the report's project, else the most frequent project colour, else `fallback`.
QString accentColorHex(const AIReport &report, const QList<TimeEntry *> &entries, const QString &fallback);
/// The entry's task's project has this id, local or backend.
bool entryBelongsToProject(const TimeEntry &entry, const QUuid &projectId);
QList<AIReportDailyTrendPoint> dailyTrend(const AIReport &report, const QList<TimeEntry *> &entries,
    const QString &colorHex, const Context &context = {});
QString dailyTrendTitle(const AIReport &report, AIReportLayoutProfile profile);
QList<AIReportClientAllocationGroup> allocationGroups(
    const QList<TimeEntry *> &entries, const Context &context = {});
QList<AIReportTaskBreakdownRow> taskBreakdown(
    const QList<TimeEntry *> &entries, const QString &fallbackColorHex, const Context &context = {});

/// Lower-cased project, task, "client > project" and "client > task" names to project colours.
QHash<QString, QString> projectColorMap(const QList<TimeEntry *> &entries);
/// The colour of a heading naming a project or task, whole or by its last ">"-separated piece.
QString colorHexForHeading(
    const QString &heading, const QHash<QString, QString> &map, const QString &fallback);

/// printf-style with a point as decimal separator, whatever the locale ("%.0f" rounds halves to even).
QString formatNumber(const char *format, double value);

} // namespace AIReportVisualizationBuilder
