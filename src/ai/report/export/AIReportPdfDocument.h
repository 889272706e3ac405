#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct AIReportExportSnapshot;
class ReportPageSurface;

/// A report's PDF: US Letter pages with the accent band and footer, the title and facts, four
/// cards, the summary, the report text with its appendix drawn as a table, and the time breakdown.
namespace AIReportPdfDocument {

/// Draws every page on `surface`; the first page is open when called. Returns the page count.
int draw(const AIReportExportSnapshot &snapshot, ReportPageSurface &surface);
/// The whole file in memory; empty when the document could not be made.
QByteArray render(const AIReportExportSnapshot &snapshot);
/// Renders and writes in one atomic write; the reason when it failed.
std::optional<QString> write(const AIReportExportSnapshot &snapshot, const QString &path);

/// "Velto · " follows it in the footer: the type word, the period and the model.
QString footerText(const AIReportExportSnapshot &snapshot);
/// The four cards' captions and values: entries, total hours, billable percent, average session.
QList<std::pair<QString, QString>> cardTexts(const AIReportExportSnapshot &snapshot);

} // namespace AIReportPdfDocument
