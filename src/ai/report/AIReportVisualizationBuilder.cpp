#include "ai/report/AIReportVisualization.h"

#include "ai/report/ReportEntryFacts.h"

#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QCollator>
#include <QMap>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

std::optional<AIReportLayoutProfile> aiReportLayoutProfileFromRaw(qint64 raw)
{
    if (raw >= 1 && raw <= 3)
        return static_cast<AIReportLayoutProfile>(raw);
    return std::nullopt;
}

namespace AIReportVisualizationBuilder {

namespace {

Project *projectOf(const TimeEntry &entry)
{
    TaskItem *task = entry.task();
    return task ? task->project() : nullptr;
}

struct ProjectTally {
    QString projectName;
    double hours = 0;
    double billable = 0;
    std::optional<QString> colorHex;
};

QList<AIReportDailyTrendPoint> trendOf(const AIReport &report, const QList<ReportEntryFacts> &facts,
    const QString &colorHex, const QTimeZone &zone)
{
    QMap<QDate, double> days;
    ReportLocalDays local(zone);
    const QDate first = local.dayOf(report.dateStart());
    const QDate last = local.dayOf(report.dateEnd());
    if (first.isValid() && last.isValid()) {
        for (QDate day = first; day <= last; day = day.addDays(1))
            days.insert(day, 0);
    }
    // Entries come mostly in order: a run on one day adds up before it touches the map.
    QDate runDay;
    double runHours = 0;
    for (const ReportEntryFacts &fact : facts) {
        if (fact.day != runDay) {
            if (&fact != &facts.constFirst())
                days[runDay] += runHours;
            runDay = fact.day;
            runHours = 0;
        }
        runHours += fact.hours;
    }
    if (!facts.isEmpty())
        days[runDay] += runHours;
    QList<AIReportDailyTrendPoint> points;
    points.reserve(days.size());
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        points.append({it.key(), it.value(), colorHex});
    return points;
}

QList<AIReportClientAllocationGroup> allocationOf(const QList<ReportEntryFacts> &facts)
{
    QList<std::pair<QString, QList<ProjectTally>>> groups;
    QHash<QString, qsizetype> groupAt;
    // A project always lands in the same group and row: find them by name once per project.
    QHash<const Project *, std::pair<qsizetype, qsizetype>> placeOfProject;
    for (const ReportEntryFacts &fact : facts) {
        const double billable = fact.billable ? fact.hours : 0;
        const auto placed = placeOfProject.constFind(fact.project);
        if (placed != placeOfProject.cend()) {
            ProjectTally &tally = groups[placed->first].second[placed->second];
            tally.hours += fact.hours;
            tally.billable += billable;
            continue;
        }
        const Project *project = fact.project;
        const Client *client = project ? project->client() : nullptr;
        const QString clientName = client ? client->name() : u"No Client"_s;
        const QString projectName = project ? project->name() : u"No Project"_s;
        auto found = groupAt.constFind(clientName);
        if (found == groupAt.cend()) {
            found = groupAt.insert(clientName, groups.size());
            groups.append({clientName, QList<ProjectTally>()});
        }
        QList<ProjectTally> &tallies = groups[*found].second;
        auto tally = std::find_if(tallies.begin(), tallies.end(),
            [&projectName](const ProjectTally &t) { return t.projectName == projectName; });
        if (tally == tallies.end()) {
            ProjectTally added {projectName, 0, 0, std::nullopt};
            if (project)
                added.colorHex = project->colorHex();
            tallies.append(added);
            tally = tallies.end() - 1;
        }
        tally->hours += fact.hours;
        tally->billable += billable;
        placeOfProject.insert(project, {*found, tally - tallies.begin()});
    }
    QList<AIReportClientAllocationGroup> result;
    result.reserve(groups.size());
    for (const auto &[clientName, tallies] : groups) {
        AIReportClientAllocationGroup group {clientName, clientName, 0, 0, {}};
        for (const ProjectTally &tally : tallies) {
            group.totalHours += tally.hours;
            group.totalBillable += tally.billable;
            group.projects.append({clientName + u"::"_s + tally.projectName, tally.projectName, tally.hours,
                tally.billable, tally.colorHex});
        }
        result.append(group);
    }
    return result;
}

QList<AIReportTaskBreakdownRow> tasksOf(const QList<ReportEntryFacts> &facts, const QString &fallbackColorHex)
{
    QList<AIReportTaskBreakdownRow> rows;
    QHash<QString, qsizetype> rowAt;
    // A task always lands in the same row: find it by name once per task.
    QHash<const TaskItem *, qsizetype> rowOfTask;
    for (const ReportEntryFacts &fact : facts) {
        const double billable = fact.billable ? fact.hours : 0;
        auto known = rowOfTask.constFind(fact.task);
        if (known == rowOfTask.cend()) {
            const QString taskName = fact.task ? fact.task->name() : u"Untitled Task"_s;
            const QString projectName = fact.project ? fact.project->name() : u"No Project"_s;
            const QString key = projectName + u"::"_s + taskName;
            auto found = rowAt.constFind(key);
            if (found == rowAt.cend()) {
                found = rowAt.insert(key, rows.size());
                rows.append({key, taskName, projectName, 0, 0, 0,
                    fact.project ? fact.project->colorHex() : fallbackColorHex});
            }
            known = rowOfTask.insert(fact.task, *found);
        }
        AIReportTaskBreakdownRow &row = rows[*known];
        row.hours += fact.hours;
        row.billableHours += billable;
        ++row.entries;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const auto &a, const auto &b) {
        if (a.hours != b.hours)
            return a.hours > b.hours;
        return collator.compare(a.task, b.task) < 0;
    });
    return rows;
}

} // namespace

QString formatNumber(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    QString text = QString::fromLatin1(buffer);
    // The process may run under a locale whose decimal mark is not a point.
    const char *mark = std::localeconv()->decimal_point;
    if (mark && mark[0] != '.' && mark[0] != '\0')
        text.replace(QChar::fromLatin1(mark[0]), u'.');
    return text;
}

AIReportSectionLayout sectionLayout(const AIReport &report)
{
    AIReportLayoutProfile profile = AIReportLayoutProfile::FullPortfolio;
    if (const auto stored = aiReportLayoutProfileFromRaw(report.templateVersion()))
        profile = *stored;
    else if (report.projectId())
        profile = AIReportLayoutProfile::ProjectExecution;
    else if (report.clientId())
        profile = AIReportLayoutProfile::ClientDeepDive;
    if (profile == AIReportLayoutProfile::FullPortfolio)
        return {profile, AIReportBreakdownChartMode::ClientAllocation, true};
    return {profile, AIReportBreakdownChartMode::DailyTrend, false};
}

bool entryBelongsToProject(const TimeEntry &entry, const QUuid &projectId)
{
    const Project *project = projectOf(entry);
    return project && (project->id() == projectId || project->supabaseId() == projectId);
}

QString accentColorHex(const AIReport &report, const QList<TimeEntry *> &entries, const QString &fallback)
{
    if (const auto &projectId = report.projectId()) {
        for (const TimeEntry *entry : entries) {
            if (entryBelongsToProject(*entry, *projectId))
                return projectOf(*entry)->colorHex();
        }
    }
    // Counted per project first: far fewer projects than entries.
    QHash<const Project *, int> perProject;
    for (const TimeEntry *entry : entries) {
        if (const Project *project = projectOf(*entry))
            ++perProject[project];
    }
    QHash<QString, int> perColor;
    QString best;
    int bestCount = 0;
    for (auto it = perProject.cbegin(); it != perProject.cend(); ++it) {
        const int count = perColor[it.key()->colorHex()] += it.value();
        if (count > bestCount) {
            bestCount = count;
            best = it.key()->colorHex();
        }
    }
    return bestCount > 0 ? best : fallback;
}

QList<AIReportDailyTrendPoint> dailyTrend(const AIReport &report, const QList<TimeEntry *> &entries,
    const QString &colorHex, const Context &context)
{
    return trendOf(report, ReportEntryFacts::of(entries, context.now, context.zone), colorHex, context.zone);
}

QString dailyTrendTitle(const AIReport &report, AIReportLayoutProfile profile)
{
    const std::optional<QString> name = report.projectName() ? report.projectName() : report.clientName();
    if (name)
        return u"Daily Time Trend \u2014 "_s + *name;
    switch (profile) {
    case AIReportLayoutProfile::ClientDeepDive:
        return u"Daily Time Trend \u2014 Client"_s;
    case AIReportLayoutProfile::ProjectExecution:
        return u"Daily Time Trend \u2014 Project"_s;
    case AIReportLayoutProfile::FullPortfolio:
        break;
    }
    return u"Daily Time Trend"_s;
}

QList<AIReportClientAllocationGroup> allocationGroups(
    const QList<TimeEntry *> &entries, const Context &context)
{
    return allocationOf(ReportEntryFacts::of(entries, context.now, context.zone));
}

QList<AIReportTaskBreakdownRow> taskBreakdown(
    const QList<TimeEntry *> &entries, const QString &fallbackColorHex, const Context &context)
{
    return tasksOf(ReportEntryFacts::of(entries, context.now, context.zone), fallbackColorHex);
}

AIReportVisualizationData build(
    const AIReport &report, const QList<TimeEntry *> &entries, const Context &context)
{
    const AIReportLayoutProfile profile = sectionLayout(report).profile;
    const QList<ReportEntryFacts> facts = ReportEntryFacts::of(entries, context.now, context.zone);
    double total = 0;
    double billable = 0;
    for (const ReportEntryFacts &fact : facts) {
        total += fact.hours;
        if (fact.billable)
            billable += fact.hours;
    }
    const qint64 count = entries.size();
    const qint64 averageMinutes
        = count == 0 ? 0 : static_cast<qint64>(std::trunc(60.0 * total / double(count)));
    const qint64 billablePercent = total > 0 ? static_cast<qint64>(std::round(billable / total * 100)) : 0;

    AIReportVisualizationData data;
    data.kpiCards = {
        {u"entries"_s, u"Entries"_s, QString::number(count), u"list-bullets"_s},
        {u"hours"_s, u"Total Hours"_s, formatNumber("%.1fh", total), u"clock"_s},
        {u"billable"_s, u"Billable"_s, QString::number(billablePercent) + u'%', u"currency-dollar"_s},
        {u"session"_s, u"Avg Session"_s, QString::number(averageMinutes) + u'm', u"timer"_s},
    };
    const QString accent = accentColorHex(report, entries, defaultColorHex);
    data.dailyTrend = trendOf(report, facts, accent, context.zone);
    data.dailyTrendTitle = dailyTrendTitle(report, profile);
    data.dailyTrendSubtitle = formatNumber("%.1fh total", total);
    data.allocationGroups = allocationOf(facts);
    for (const AIReportClientAllocationGroup &group : std::as_const(data.allocationGroups)) {
        const AIReportProjectAllocationRow *largest = nullptr;
        for (const AIReportProjectAllocationRow &row : group.projects) {
            if (!largest || row.hours > largest->hours)
                largest = &row;
        }
        const QString color = largest && largest->colorHex ? *largest->colorHex : defaultColorHex;
        data.clientBreakdown.append({group.clientName, group.clientName, group.totalHours, color});
    }
    data.clientBreakdownTitle = u"Hours by Client"_s;
    data.clientBreakdownSubtitle = formatNumber("%.1fh total", total) + u" \u00b7 "_s
        + formatNumber("%.0f", total > 0 ? billable / total * 100 : 0) + u"% billable"_s;
    data.taskBreakdown = tasksOf(facts, accent);
    data.totalHours = total;
    data.totalBillableHours = billable;
    data.scopeNote = scopeNote(report);
    return data;
}

QString scopeNote(const AIReport &report)
{
    if (report.reportType() != u"workspace"_s)
        return {};
    return u"Your own time only: the report above covers the whole workspace; this breakdown counts "
           u"the entries you tracked."_s;
}

QHash<QString, QString> projectColorMap(const QList<TimeEntry *> &entries)
{
    QHash<QString, QString> map;
    for (const TimeEntry *entry : entries) {
        const TaskItem *task = entry->task();
        const Project *project = task ? task->project() : nullptr;
        if (!project)
            continue;
        const QString &color = project->colorHex();
        const QString &taskName = task->name();
        const Client *client = project->client();
        const QString clientName = client ? client->name() : QString();
        map.insert(project->name().toLower(), color);
        if (!taskName.isEmpty())
            map.insert(taskName.toLower(), color);
        if (!clientName.isEmpty()) {
            map.insert((clientName + u" > "_s + project->name()).toLower(), color);
            if (!taskName.isEmpty())
                map.insert((clientName + u" > "_s + taskName).toLower(), color);
        }
    }
    return map;
}

QString colorHexForHeading(
    const QString &heading, const QHash<QString, QString> &map, const QString &fallback)
{
    if (map.isEmpty())
        return fallback;
    if (const auto found = map.constFind(heading.toLower()); found != map.cend())
        return *found;
    const QStringList pieces = heading.split(u'>', Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) {
        QStringView last = pieces.constLast();
        auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
        while (!last.isEmpty() && blank(last.front()))
            last = last.mid(1);
        while (!last.isEmpty() && blank(last.back()))
            last.chop(1);
        if (const auto found = map.constFind(last.toString().toLower()); found != map.cend())
            return *found;
    }
    return fallback;
}

} // namespace AIReportVisualizationBuilder
