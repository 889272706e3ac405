#include "reports/ReportExporter.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/documents/SavePanel.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString reportCsvHeader
    = u"Date,Client,Project,Task,Start,End,Duration (hrs),Note,Billable,Rate,Revenue,Billing Status"_s;

/// A text cell as a spreadsheet reads it back: a value that would start a formula is marked as
/// text with a leading apostrophe (names and notes come from teammates and imports), then a value
/// holding a comma, quote or line break is quoted with its quotes doubled.
QString reportCsvTextCell(const QString &value)
{
    QString cell = value;
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
            || first == u'\r')
            cell.prepend(u'\'');
    }
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && !cell.contains(u'\r'))
        return cell;
    cell.replace(u"\""_s, u"\"\""_s);
    return u'"' + cell + u'"';
}

/// "yyyy-MM-dd" or "yyyy-MM-dd'T'HH:mm:ss" as en_US_POSIX writes them, without a formatter per cell.
QString reportCsvDay(const QDate &date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString reportCsvMoment(const QDateTime &at)
{
    const QDate date = at.date();
    const QTime time = at.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
        time.hour(), time.minute(), time.second());
}

QString reportCsvBillingStatus(const std::optional<QString> &raw)
{
    if (raw == u"invoiced"_s)
        return u"Invoiced"_s;
    if (raw == u"paid"_s)
        return u"Paid"_s;
    if (raw == u"nonBillable"_s)
        return u"Non-Billable"_s;
    return u"Unbilled"_s;
}

QString reportCsvRevenue(const TimeEntry &entry, const std::optional<Decimal> &rate, double seconds)
{
    if (!entry.isBillable() || !rate)
        return u"0.00"_s;
    const double hours = seconds / 3600;
    const std::optional<Decimal> exactHours
        = Decimal::fromString(QString::number(hours, 'g', QLocale::FloatingPointShortest));
    const double revenue = exactHours ? (*rate * *exactHours).toDouble() : 0;
    return QString::asprintf("%.2f", revenue);
}

} // namespace

namespace ReportExporter {

QString buildCSV(const std::vector<TimeEntry *> &entries, const Settings &settings, const QDateTime &now,
    const QTimeZone &zone)
{
    QStringList lines;
    lines.reserve(qsizetype(entries.size()) + 1);
    lines.append(reportCsvHeader);
    for (const TimeEntry *entry : entries) {
        const TaskItem *task = entry->task();
        const Project *project = task ? task->project() : nullptr;
        const Client *client = project ? project->client() : nullptr;
        const QDateTime started = entry->startedAt().toTimeZone(zone);
        const double seconds = entry->effectiveDuration(now);
        const std::optional<Decimal> rate = entry->effectiveHourlyRate(settings);
        const QStringList cells {
            reportCsvDay(started.date()),
            reportCsvTextCell(client ? client->name() : QString()),
            reportCsvTextCell(project ? project->name() : QString()),
            reportCsvTextCell(task ? task->name() : QString()),
            reportCsvMoment(started),
            entry->endedAt() ? reportCsvMoment(entry->endedAt()->toTimeZone(zone)) : QString(),
            QString::asprintf("%.2f", seconds / 3600),
            reportCsvTextCell(entry->note()),
            entry->isBillable() ? u"Yes"_s : u"No"_s,
            rate ? rate->toString() : QString(),
            reportCsvRevenue(*entry, rate, seconds),
            reportCsvTextCell(reportCsvBillingStatus(entry->billingStatusRaw())),
        };
        lines.append(cells.join(u','));
    }
    return lines.join(u'\n');
}

void saveCSVReport(const std::vector<TimeEntry *> &entries, const QString &periodLabel,
    const Settings &settings, SavePanel &panel)
{
    const QByteArray bytes = buildCSV(entries, settings).toUtf8();
    saveThroughPanel(
        panel, {u"Export CSV Report"_s, csvFileName(periodLabel), {u"CSV files (*.csv)"_s}}, bytes);
}

} // namespace ReportExporter
