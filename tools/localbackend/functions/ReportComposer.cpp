#include "localbackend/functions/ReportComposer.h"

#include "money/MoneyText.h"

#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr int topTaskCount = 5;
constexpr int maxNotes = 200;

struct Totals {
    qint64 seconds = 0;
    qint64 billableSeconds = 0;
    /// The sum of rate × seconds of the billable entries: exact, divided once at the end.
    Decimal rateSeconds;
    int entries = 0;

    void add(const ReportEntry &entry)
    {
        seconds += entry.seconds;
        ++entries;
        if (!entry.billable)
            return;
        billableSeconds += entry.seconds;
        if (entry.rate)
            rateSeconds += *entry.rate * entry.seconds;
    }

    Decimal revenue() const { return rateSeconds / Decimal(3600); }
};

QString hours(qint64 seconds)
{
    return QString::number(double(seconds) / 3600.0, 'f', 2);
}

/// A billable value as the program shows money: rounded to cents, in the workspace's currency.
QString money(const Totals &totals, const ReportOptions &options)
{
    return MoneyText::format(totals.revenue(), options.currency, options.locale);
}

QString percent(qint64 part, qint64 whole)
{
    return whole > 0 ? QString::number(100.0 * double(part) / double(whole), 'f', 1) + u'%' : u"0.0%"_s;
}

QString day(const QDate &date)
{
    return QLocale::c().toString(date, u"d MMM yyyy"_s);
}

QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

QString orNone(const QString &name, const QString &none)
{
    return name.trimmed().isEmpty() ? none : name;
}

/// Text in a table cell: one line, no column break.
QString cell(QString text)
{
    text.replace(u'|', u'/').replace(u'\n', u' ').replace(u'\r', u' ');
    return text.trimmed();
}

QString row(const QStringList &cells)
{
    return u"| "_s + cells.join(u" | "_s) + u" |"_s;
}

QString table(const QStringList &header, const QStringList &alignments, const QList<QStringList> &rows)
{
    QStringList lines {row(header), u"|"_s + alignments.join(u'|') + u"|"_s};
    for (const QStringList &cells : rows)
        lines.append(row(cells));
    return lines.join(u'\n');
}

/// Keys in order of time, most first; ties by name.
template <typename Map> QList<typename Map::key_type> byTime(const Map &map)
{
    QList<typename Map::key_type> keys = map.keys();
    std::sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const qint64 left = map.value(a).seconds;
        const qint64 right = map.value(b).seconds;
        return left != right ? left > right : a < b;
    });
    return keys;
}

QString path(const ReportEntry &entry)
{
    return orNone(entry.clientName, u"No client"_s) + u" > "_s + orNone(entry.projectName, u"No project"_s);
}

/// The prose without heading lines: a model that heads its answer ("## Summary") anyway would
/// repeat the report's own heading and put the marks into the summary.
QString paragraphsOnly(const QString &prose)
{
    QStringList kept;
    for (const QString &line : prose.split(u'\n')) {
        if (!line.trimmed().startsWith(u'#'))
            kept.append(line);
    }
    return kept.join(u'\n').trimmed();
}

} // namespace

QString ComposedReport::content() const
{
    return u"## Summary\n\n"_s + paragraphsOnly(prose) + u"\n\n"_s + sections;
}

QString ComposedReport::summary() const
{
    const QString text = paragraphsOnly(prose);
    const qsizetype end = text.indexOf(u". "_s);
    return end < 0 ? text : text.left(end + 1);
}

QString ReportComposer::title(const ReportOptions &options)
{
    const QString kind = options.templateVersion == 3 ? u"Project Execution"_s
        : options.templateVersion == 2                ? u"Client Deep Dive"_s
                                                      : u"Full Portfolio"_s;
    QString scope = u"All"_s;
    if (options.projectName && !options.projectName->trimmed().isEmpty())
        scope = *options.projectName;
    else if (options.clientName && !options.clientName->trimmed().isEmpty())
        scope = *options.clientName;
    return QStringList {kind, scope, day(options.start), day(options.end)}.join(u" - "_s);
}

ComposedReport ReportComposer::compose(const ReportData &data, const ReportOptions &options)
{
    ComposedReport report;
    report.title = title(options);
    report.empty = data.entries.empty();
    const bool showMoney = !options.hideFinancials;

    Totals all;
    QHash<QString, Totals> byClient;
    QHash<QString, Totals> byProject; // "client > project"
    QHash<QString, Totals> byTask; // "client > project > task"
    QHash<QString, QString> clientOfProject;
    QMap<QDate, Totals> byDay;
    int withoutProject = 0;
    for (const ReportEntry &entry : data.entries) {
        all.add(entry);
        const QString client = orNone(entry.clientName, u"No client"_s);
        const QString project = path(entry);
        byClient[client].add(entry);
        byProject[project].add(entry);
        clientOfProject.insert(project, client);
        byTask[project + u" > "_s + orNone(entry.taskName, u"No task"_s)].add(entry);
        byDay[entry.day].add(entry);
        if (entry.projectId.isEmpty())
            ++withoutProject;
    }

    // The prose of the summary.
    const QString period = day(options.start) + u" – "_s + day(options.end);
    const QString who = options.team ? u"The workspace"_s : u"You"_s;
    if (report.empty) {
        report.prose = u"No time was tracked between %1 and %2."_s.arg(day(options.start), day(options.end));
    } else {
        const QList<QString> clients = byTime(byClient);
        report.prose
            = u"%1 tracked %2 hours between %3 and %4 in %5 across %6 for %7; %8 of the time was "
              u"billable. Most time went to %9 (%10 hours)."_s.arg(who, hours(all.seconds),
                  day(options.start), day(options.end), counted(all.entries, u"entry"_s, u"entries"_s),
                  counted(byProject.size(), u"project"_s, u"projects"_s),
                  counted(byClient.size(), u"client"_s, u"clients"_s),
                  percent(all.billableSeconds, all.seconds), clients.first(),
                  hours(byClient.value(clients.first()).seconds));
        if (showMoney)
            report.prose += u" Billable value: %1."_s.arg(money(all, options));
    }

    QStringList sections;
    // Time by client and project.
    {
        QStringList header {u"Client"_s, u"Project"_s, u"Hours"_s, u"Share"_s, u"Billable hours"_s};
        QStringList align {u"---"_s, u"---"_s, u"---:"_s, u"---:"_s, u"---:"_s};
        if (showMoney) {
            header.append(u"Billable value"_s);
            align.append(u"---:"_s);
        }
        QList<QStringList> rows;
        for (const QString &project : byTime(byProject)) {
            const Totals &t = byProject[project];
            QStringList cells {cell(clientOfProject.value(project)), cell(project.section(u" > "_s, 1)),
                hours(t.seconds), percent(t.seconds, all.seconds), hours(t.billableSeconds)};
            if (showMoney)
                cells.append(money(t, options));
            rows.append(cells);
        }
        sections.append(u"## Time by Client and Project\n\n"_s + table(header, align, rows));
    }
    // Focus of the kind asked for.
    if (options.templateVersion == 2) {
        QList<QStringList> rows;
        for (const QString &client : byTime(byClient)) {
            const Totals &t = byClient[client];
            rows.append({cell(client), hours(t.seconds), percent(t.seconds, all.seconds),
                percent(t.billableSeconds, t.seconds)});
        }
        sections.append(u"## Client Focus\n\n"_s
            + table({u"Client"_s, u"Hours"_s, u"Share"_s, u"Billable share"_s},
                {u"---"_s, u"---:"_s, u"---:"_s, u"---:"_s}, rows));
    } else if (options.templateVersion == 3) {
        QList<QStringList> rows;
        for (const QString &task : byTime(byTask)) {
            const Totals &t = byTask[task];
            rows.append({cell(task.section(u" > "_s, 1, 1)), cell(task.section(u" > "_s, 2)),
                hours(t.seconds), QString::number(t.entries)});
        }
        sections.append(u"## Project Focus\n\n"_s
            + table({u"Project"_s, u"Task"_s, u"Hours"_s, u"Entries"_s},
                {u"---"_s, u"---"_s, u"---:"_s, u"---:"_s}, rows));
    }
    // Top tasks.
    {
        QList<QStringList> rows;
        const QList<QString> tasks = byTime(byTask);
        for (qsizetype i = 0; i < std::min<qsizetype>(topTaskCount, tasks.size()); ++i) {
            const Totals &t = byTask[tasks[i]];
            rows.append({cell(tasks[i].section(u" > "_s, 2)), cell(tasks[i].section(u" > "_s, 0, 1)),
                hours(t.seconds), QString::number(t.entries)});
        }
        sections.append(u"## Top Tasks\n\n"_s
            + table({u"Task"_s, u"Client > Project"_s, u"Hours"_s, u"Entries"_s},
                {u"---"_s, u"---"_s, u"---:"_s, u"---:"_s}, rows));
    }
    // Trend.
    const QDate previousStart = options.start.addDays(-options.days());
    QString trend = u"Previous period (%1 – %2): %3 hours. This period: %4 hours"_s.arg(
        day(previousStart), day(options.start.addDays(-1)), hours(data.previousSeconds), hours(all.seconds));
    const qint64 change = data.previousSeconds > 0
        ? qint64(
            std::llround(100.0 * double(all.seconds - data.previousSeconds) / double(data.previousSeconds)))
        : 0;
    if (data.previousSeconds > 0)
        trend += u" (%1%2%)."_s.arg(change >= 0 ? u"+"_s : QString()).arg(change);
    else
        trend += u'.';
    sections.append(u"## Trend\n\n"_s + trend);
    // Recommendations by fixed rules.
    QStringList advice;
    if (!report.empty) {
        if (all.billableSeconds * 100 < all.seconds * 60)
            advice.append(u"- Only %1 of the time was billable: look for work that could be billed."_s.arg(
                percent(all.billableSeconds, all.seconds)));
        const QList<QString> clients = byTime(byClient);
        if (byClient.size() > 1 && byClient.value(clients.first()).seconds * 2 > all.seconds)
            advice.append(u"- %1 took %2 of the time: the workload leans on one client."_s.arg(
                cell(clients.first()), percent(byClient.value(clients.first()).seconds, all.seconds)));
        if (withoutProject > 0)
            advice.append(
                u"- %1 entries have no project: assign them so reports stay complete."_s.arg(withoutProject));
        if (data.previousSeconds > 0 && change <= -20)
            advice.append(u"- Tracked time fell %1% against the previous period."_s.arg(-change));
    }
    if (advice.isEmpty())
        advice.append(report.empty ? u"- Track time in this period to get recommendations."_s
                                   : u"- Time is spread well and mostly billable: keep it up."_s);
    sections.append(u"## Recommendations\n\n"_s + advice.join(u'\n'));
    // Deep analysis: the days and every entry.
    if (options.deep) {
        QList<QStringList> rows;
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
            rows.append({it.key().toString(Qt::ISODate), hours(it->seconds), hours(it->billableSeconds)});
        sections.append(u"## Time by Day\n\n"_s
            + table({u"Date"_s, u"Hours"_s, u"Billable hours"_s}, {u"---"_s, u"---:"_s, u"---:"_s}, rows));
        QStringList header {u"Date"_s, u"Client > Project > Task"_s, u"Hours"_s, u"Billable"_s};
        QStringList align {u"---"_s, u"---"_s, u"---:"_s, u"---"_s};
        if (!options.privacy) {
            header.append(u"Notes"_s);
            align.append(u"---"_s);
        }
        QList<QStringList> entryRows;
        for (const ReportEntry &entry : data.entries) {
            QStringList cells {entry.day.toString(Qt::ISODate),
                cell(path(entry) + u" > "_s + orNone(entry.taskName, u"No task"_s)), hours(entry.seconds),
                entry.billable ? u"Yes"_s : u"No"_s};
            if (!options.privacy)
                cells.append(cell(entry.note));
            entryRows.append(cells);
        }
        sections.append(u"## Individual Time Entries\n\n"_s + table(header, align, entryRows));
    }
    report.sections = sections.join(u"\n\n"_s);

    // The figures a model writes its prose from.
    QJsonArray projects;
    for (const QString &project : byTime(byProject)) {
        const Totals &t = byProject[project];
        QJsonObject line {{u"client_project"_s, project}, {u"hours"_s, hours(t.seconds)},
            {u"billable_hours"_s, hours(t.billableSeconds)}};
        if (showMoney)
            line.insert(u"billable_value"_s, money(t, options));
        projects.append(line);
    }
    QJsonArray tasks;
    for (const QString &task : byTime(byTask).mid(0, topTaskCount))
        tasks.append(QJsonObject {{u"task"_s, task}, {u"hours"_s, hours(byTask[task].seconds)}});
    report.figures = QJsonObject {{u"period"_s, period},
        {u"scope"_s, options.team ? u"workspace"_s : u"user"_s}, {u"total_hours"_s, hours(all.seconds)},
        {u"billable_share"_s, percent(all.billableSeconds, all.seconds)},
        {u"previous_period_hours"_s, hours(data.previousSeconds)}, {u"entries"_s, all.entries},
        {u"projects"_s, projects}, {u"top_tasks"_s, tasks}};
    if (showMoney)
        report.figures.insert(u"billable_value"_s, money(all, options));
    if (!options.privacy) {
        // The latest notes, as many as a model reads with profit.
        QJsonArray notes;
        for (auto entry = data.entries.crbegin(); entry != data.entries.crend() && notes.size() < maxNotes;
             ++entry) {
            if (!entry->note.trimmed().isEmpty())
                notes.append(entry->note);
        }
        report.figures.insert(u"notes"_s, notes);
    }
    return report;
}

} // namespace localbackend
