#pragma once

#include "ai/AIReportPreferences.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class AIReport;
class QPrinter;
class QWindow;
class SavePanel;
class TimeEntry;

/// What the reports screen sends out of the program: a report or the picked ones to files, each
/// through its own save panel, a report's text to the clipboard, a report to the printer. A write
/// that fails shows the "Save Failed" alert; a batch goes on with the next report.
class ReportExportFlow : public QObject {
    Q_OBJECT

public:
    using EntriesOf = std::function<QList<TimeEntry *>(const AIReport &)>;
    using PrintDialogRunner = std::function<bool(QPrinter &printer, QWindow *parent)>;

    struct Dependencies {
        SavePanel *panel = nullptr;
        /// The entries a PDF counts.
        EntriesOf entries;
        /// The system's print dialog and the shared printer when not set.
        PrintDialogRunner printDialog;
        QPrinter *printer = nullptr;
    };

    explicit ReportExportFlow(Dependencies dependencies, QObject *parent = nullptr);

    /// Asks where each report goes, one panel after the other, and writes it there.
    void exportReports(const std::vector<AIReport *> &reports, AIReportExportPreference format);
    void copyContent(const AIReport &report);
    /// The number of pages printed (0 when cancelled).
    int print(const AIReport &report);

    /// "Markdown files (*.md)" or "PDF files (*.pdf)".
    static QStringList nameFilters(AIReportExportPreference format);

Q_SIGNALS:
    /// The last panel of an export closed.
    void exportFinished();

private:
    void next();
    void write(const AIReport &report, AIReportExportPreference format, const QString &path);

    Dependencies m_deps;
    struct Pending {
        ModelRef<AIReport> report;
        AIReportExportPreference format;
    };
    std::vector<Pending> m_queue;
    bool m_running = false;
};
