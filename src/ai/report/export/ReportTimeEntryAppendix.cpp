#include "ai/report/export/ReportTimeEntryAppendix.h"

#include "ai/report/ReportDocument.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

bool namesAppendix(const QString &line)
{
    const QString lowered = ReportDocumentParser::trimBlanks(line).toString().toLower();
    return lowered.contains(u"individual time entries"_s)
        || lowered.contains(u"representative time entries"_s) || lowered.contains(u"time entries appendix"_s);
}

bool isAppendixSeparatorRow(const QStringList &cells)
{
    for (const QString &cell : cells) {
        QString rest = cell;
        rest.remove(u':').remove(u'-');
        if (!ReportDocumentParser::trimBlanks(rest).isEmpty())
            return false;
    }
    return true;
}

/// The line under a table's header: "-" and ":" cells only.
bool isHeaderOfTable(const QString &nextLine)
{
    const QStringView next = ReportDocumentParser::trimBlanks(nextLine);
    if (!next.contains(u'|') || !next.contains(u'-'))
        return false;
    const QStringList cells = ReportDocumentParser::tableCells(next);
    return !cells.isEmpty() && isAppendixSeparatorRow(cells);
}

struct AppendixRowsRead {
    QList<TimeEntryTableRow> rows;
    QStringList intro;
    /// Index of the line that ended the reading; the line count when the text ended it.
    qsizetype stoppedAt = 0;
};

AppendixRowsRead readAppendixRows(const QStringList &lines, qsizetype from)
{
    AppendixRowsRead read;
    qsizetype index = from;
    for (; index < lines.size(); ++index) {
        const QStringView line = ReportDocumentParser::trimBlanks(lines[index]);
        const bool started = !read.rows.isEmpty();
        if (line.startsWith(u'#'))
            break;
        if (line.isEmpty() || !line.contains(u'|')) {
            if (started)
                break;
            if (!line.isEmpty())
                read.intro.append(lines[index]);
            continue;
        }
        const QStringList cells = ReportDocumentParser::tableCells(line);
        if (!started && index + 1 < lines.size() && isHeaderOfTable(lines[index + 1]) && !cells.isEmpty()
            && !AIReportExporter::parseAppendixDate(cells[0])) {
            // A table's header is never an entry; and a table whose first column is not the
            // entries' date is some other table that the text happens to follow.
            if (cells.size() < 4 || !cells[0].toLower().contains(u"date"_s))
                break;
            continue;
        }
        if (cells.isEmpty() || AIReportExporter::isTimeEntryTableHeaderRow(cells)
            || isAppendixSeparatorRow(cells))
            continue;
        if (cells.size() < 4) {
            if (started)
                break;
            continue;
        }
        read.rows.append({QUuid::createUuid(), cells[0], cells[1], cells[2], cells[3],
            cells.size() >= 5 ? cells[4] : QString()});
    }
    read.stoppedAt = index;
    return read;
}

QCollator appendixCollator()
{
    // The order of file names: case-insensitive, numbers by value ("Week 2" before "Week 10").
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

namespace AIReportExporter {

ReportTimeEntryAppendix extractTimeEntryAppendix(const QString &markdown)
{
    const QStringList lines = markdown.split(u'\n');
    for (qsizetype h = 0; h < lines.size(); ++h) {
        if (!namesAppendix(lines[h]))
            continue;
        // A sentence that merely mentions the entries is no appendix: it needs a table after it.
        AppendixRowsRead read = readAppendixRows(lines, h + 1);
        if (read.rows.isEmpty())
            continue;
        ReportTimeEntryAppendix appendix;
        appendix.bodyLines = lines.mid(0, h);
        appendix.appendixHeading = lines[h];
        appendix.introLines = std::move(read.intro);
        appendix.entryRows = std::move(read.rows);
        appendix.trailingLines = lines.mid(read.stoppedAt);
        sortTimeEntryRows(appendix.entryRows);
        return appendix;
    }
    return {lines, std::nullopt, {}, {}, {}};
}

bool isTimeEntryTableHeaderRow(const QStringList &cells)
{
    return cells.size() >= 4 && cells[0].toLower().contains(u"date"_s)
        && cells[1].toLower().contains(u"client"_s) && cells[2].toLower().contains(u"hour"_s)
        && cells[3].toLower().contains(u"billable"_s);
}

std::optional<QDateTime> parseAppendixDate(const QString &text)
{
    const QString cleaned = QString(text).remove(u"**"_s).trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    // An internet date and time carries its offset: "2025-03-04T09:30:00Z".
    if (cleaned.contains(u'T')) {
        const QDateTime iso = QDateTime::fromString(cleaned, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso;
    }
    static const std::array<QString, 8> patterns {u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd"_s,
        u"MMM d, yyyy h:mm AP"_s, u"MMM d, yyyy"_s, u"MMMM d, yyyy h:mm AP"_s, u"MMMM d, yyyy"_s,
        u"M/d/yyyy h:mm AP"_s, u"M/d/yyyy"_s};
    const QLocale english = QLocale::c();
    for (const QString &pattern : patterns) {
        const QDateTime read = english.toDateTime(cleaned, pattern);
        if (read.isValid())
            return read;
    }
    return std::nullopt;
}

bool timeEntryRowPrecedes(const TimeEntryTableRow &a, const TimeEntryTableRow &b)
{
    const std::optional<QDateTime> first = parseAppendixDate(a.date);
    const std::optional<QDateTime> second = parseAppendixDate(b.date);
    if (first && second)
        return *first < *second;
    if (first || second)
        return first.has_value();
    return appendixCollator().compare(a.date, b.date) < 0;
}

void sortTimeEntryRows(QList<TimeEntryTableRow> &rows)
{
    struct Keyed {
        std::optional<QDateTime> date;
        qsizetype index;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keyed.append({parseAppendixDate(rows[i].date), i});
    const QCollator collator = appendixCollator();
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.date && b.date)
            return *a.date < *b.date;
        if (a.date || b.date)
            return a.date.has_value();
        return collator.compare(rows[a.index].date, rows[b.index].date) < 0;
    });
    QList<TimeEntryTableRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed &key : keyed)
        sorted.append(std::move(rows[key.index]));
    rows = std::move(sorted);
}

} // namespace AIReportExporter
