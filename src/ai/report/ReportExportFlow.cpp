#include "ai/report/ReportExportFlow.h"

#include "ai/report/AIReportExporter.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPrinting.h"
#include "models/AIReport.h"
#include "platform/documents/SavePanel.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

ReportExportFlow::ReportExportFlow(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QStringList ReportExportFlow::nameFilters(AIReportExportPreference format)
{
    return {
        format == AIReportExportPreference::Markdown ? u"Markdown files (*.md)"_s : u"PDF files (*.pdf)"_s};
}

void ReportExportFlow::exportReports(const std::vector<AIReport *> &reports, AIReportExportPreference format)
{
    if (!m_deps.panel || reports.empty())
        return;
    // A panel already open answers first; the new export follows it.
    for (AIReport *report : reports)
        m_queue.push_back({ModelRef<AIReport>(report), format});
    if (!m_running)
        next();
}

void ReportExportFlow::next()
{
    while (!m_queue.empty() && !m_queue.front().report.get())
        m_queue.erase(m_queue.begin());
    if (m_queue.empty()) {
        m_running = false;
        Q_EMIT exportFinished();
        return;
    }
    m_running = true;
    const ModelRef<AIReport> held = m_queue.front().report;
    const AIReportExportPreference format = m_queue.front().format;
    m_queue.erase(m_queue.begin());
    SavePanelRequest request;
    request.title = u"Export Report"_s;
    request.message = u"Choose where to save the exported report."_s;
    request.prompt = u"Export"_s;
    request.suggestedName = AIReportExporter::exportFileName(*held.get(), format);
    request.nameFilters = nameFilters(format);
    m_deps.panel->chooseDestination(
        request, [self = QPointer<ReportExportFlow>(this), held, format](const std::optional<QUrl> &url) {
            if (!self)
                return;
            // A cancelled panel skips its report only; a report deleted meanwhile writes nothing.
            if (url && held.get())
                self->write(*held.get(), format, url->toLocalFile());
            // The next panel opens once this one has gone.
            QMetaObject::invokeMethod(self, &ReportExportFlow::next, Qt::QueuedConnection);
        });
}

void ReportExportFlow::write(const AIReport &report, AIReportExportPreference format, const QString &path)
{
    std::optional<QString> failure;
    if (path.isEmpty()) {
        failure = u"The chosen location is not a file on this computer."_s;
    } else if (format == AIReportExportPreference::Markdown) {
        failure = AIReportExporter::writeMarkdown(report, path);
    } else {
        QString reason;
        const QList<TimeEntry *> entries = m_deps.entries ? m_deps.entries(report) : QList<TimeEntry *>();
        if (!AIReportExporter::exportPDF(report, entries, path, &reason))
            failure = reason;
    }
    if (failure && m_deps.panel)
        m_deps.panel->showSaveFailed(*failure);
}

void ReportExportFlow::copyContent(const AIReport &report)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(report.displayContent());
}

int ReportExportFlow::print(const AIReport &report)
{
    const AIReportExportSnapshot snapshot = AIReportExportSnapshot::of(report, {});
    QPrinter &printer = m_deps.printer ? *m_deps.printer : AIReportPrinting::sharedPrinter();
    const PrintDialogRunner dialog
        = m_deps.printDialog ? m_deps.printDialog : &AIReportPrinting::runPrintDialog;
    return AIReportPrinting::printReport(snapshot, printer, dialog, AIReportExporter::presentationWindow());
}
