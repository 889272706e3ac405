#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// One row of a report's "individual time entries" table, every cell as written (trimmed only).
struct TimeEntryTableRow {
    QUuid id;
    QString date;
    QString projectTask;
    QString hours;
    QString billable;
    QString notes;
};

/// A report's text taken apart for the PDF: what comes before the appendix, the appendix itself
/// (its heading line and its rows, date order), and the lines after the appendix's table.
struct ReportTimeEntryAppendix {
    QStringList bodyLines;
    std::optional<QString> appendixHeading;
    /// Prose between the heading and the table ("Below are the entries."), drawn before it.
    QStringList introLines;
    QList<TimeEntryTableRow> entryRows;
    /// From the line that ended the table on; drawn after the table as body text.
    QStringList trailingLines;
};

namespace AIReportExporter {

/// A line naming the entries opens the appendix only when a table row follows it; otherwise it
/// stays body text and the search goes on.
ReportTimeEntryAppendix extractTimeEntryAppendix(const QString &markdown);

bool isTimeEntryTableHeaderRow(const QStringList &cells);
/// ISO 8601 first, then "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "MMM d, yyyy h:mm a", "MMM d, yyyy",
/// "MMMM d, yyyy h:mm a", "MMMM d, yyyy", "M/d/yyyy h:mm a", "M/d/yyyy" (English, local time).
std::optional<QDateTime> parseAppendixDate(const QString &text);
/// Dated rows first, earliest first; undated ones by their text as file names sort.
bool timeEntryRowPrecedes(const TimeEntryTableRow &a, const TimeEntryTableRow &b);
/// Stable; each date is read once.
void sortTimeEntryRows(QList<TimeEntryTableRow> &rows);

} // namespace AIReportExporter
