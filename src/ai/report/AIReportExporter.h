#pragma once

#include "ai/AIReportPreferences.h"

#include <QList>
#include <QString>

#include <optional>

class AIReport;
class QDateTime;
class QWindow;
class TimeEntry;

/// What leaves the program of one report: its Markdown document, the file name a save panel
/// suggests, and the window that panel is shown over. Never asks the person anything.
namespace AIReportExporter {

/// Front matter with the generation facts, the title, the summary, the display content and the
/// generated-by footer.
QString exportMarkdown(const AIReport &report);
/// "Team" or "Personal", the scope, the first and last day; at most 180 characters, then the
/// extension.
QString exportFileName(const AIReport &report, AIReportExportPreference format);
/// Writes exportMarkdown() as UTF-8 in one atomic write; the reason when it failed.
std::optional<QString> writeMarkdown(const AIReport &report, const QString &path);
/// Draws the report's PDF from a snapshot of the report and `entries` taken now, and writes it in
/// one atomic write. A failure is logged and its reason put in `failure`; false then.
bool exportPDF(const AIReport &report, const QList<TimeEntry *> &entries, const QString &path,
    QString *failure = nullptr);
/// The focused window, else the main window, else the first visible one that is neither a dialog
/// nor a tool window; none when there is no such window.
QWindow *presentationWindow();

/// "Team" when the report's type is exactly "workspace", else "Personal".
QString typeWord(const AIReport &report);
/// A double-quoted YAML scalar of `text`.
QString yamlQuoted(const QString &text);
/// `at` in the user's locale and time zone: long date, short time.
QString generatedText(const QDateTime &at);

} // namespace AIReportExporter
