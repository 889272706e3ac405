#pragma once

#include "reports/ReportExportRecords.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <vector>

class SavePanel;
class Settings;
class TimeEntry;

/// The summary's exports of one period: its time entries as a CSV file and a paged PDF summary.
/// Building a file is apart from saving it, so either can run without a dialog.
namespace ReportExporter {

/// The CSV text: a header and one record per entry, in the given order, joined by line feeds
/// with none after the last. Times are written in `zone`; a running entry lasts until `now`.
QString buildCSV(const std::vector<TimeEntry *> &entries, const Settings &settings,
    const QDateTime &now = QDateTime::currentDateTimeUtc(),
    const QTimeZone &zone = QTimeZone::systemTimeZone());
/// "Velto-Report-" + the label with "/", ":" and spaces made "-" + ".csv".
QString csvFileName(const QString &periodLabel);
/// Builds the text, asks where to save it and writes it whole; a failed write says so.
void saveCSVReport(const std::vector<TimeEntry *> &entries, const QString &periodLabel,
    const Settings &settings, SavePanel &panel);

/// The PDF document; empty when it could not be drawn.
QByteArray renderPDFReport(const PdfTimeReport &report);
/// The stem with "/", ":" and spaces made "-" + ".pdf".
QString pdfFileName(const QString &fileStem);
/// Draws the document, asks where to save it and writes it whole; a failed write says so.
void savePDFReport(const PdfTimeReport &report, SavePanel &panel);

/// "#RRGGBB" (any number of "#" at either end, hex digits of either case) as a colour;
/// anything else gives the report's orange accent.
QColor cgColorFromHex(const QString &hex);

} // namespace ReportExporter
