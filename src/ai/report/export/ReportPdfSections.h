#pragma once

#include <QString>
#include <QStringList>

struct AIReportExportSnapshot;
struct AIReportPdfPage;

/// The sections of a report's PDF below its cards: headings, the report text line by line, and
/// the time breakdown its layout asks for.
namespace AIReportExporter {

/// "Summary", "Report", "Time Breakdown": a bar, the title and an underline.
qreal drawReportSectionHeading(const QString &title, qreal y, AIReportPdfPage &page);
/// Each line by its Markdown marker: headings, rules, bullets, quotes, paragraphs.
qreal drawReportBodyLines(const QStringList &lines, qreal y, AIReportPdfPage &page);
/// A rule line: three or more "-", "*" or "_" and nothing else but spaces.
bool isReportBodyRule(const QString &trimmedLine);
/// The charts and tables of the snapshot's layout.
qreal drawTimeBreakdown(const AIReportExportSnapshot &snapshot, qreal y, AIReportPdfPage &page);

} // namespace AIReportExporter
