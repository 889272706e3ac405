#include "ai/views/report/AIReportContentModel.h"

#include "ai/report/AIReportExporter.h"
#include "ai/report/AIReportVisualization.h"
#include "ai/report/ReportDocument.h"
#include "ai/report/ReportInlineText.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPrinting.h"
#include "ai/views/report/ReportBlockLayout.h"
#include "ai/views/report/ReportScrollTracker.h"
#include "ai/views/report/ReportSectionIndexModel.h"
#include "ai/views/report/ReportVisualizationModel.h"
#include "models/AIReport.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Waits.h"
#include "platform/links/WebLink.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcReportContent, "com.fernlake.Velto.AIReportContent")

namespace {

QVariantMap reportFact(const QString &text, const QString &icon, const QString &tone = {})
{
    return {{u"text"_s, text}, {u"icon"_s, icon}, {u"tone"_s, tone}};
}

} // namespace

AIReportContentModel::AIReportContentModel(
    AIReport *report, const QList<TimeEntry *> &entries, QObject *parent)
    : QObject(parent)
    , m_report(report)
    , m_index(new ReportSectionIndexModel(this))
    , m_tracker(new ReportScrollTracker(this))
    , m_opener(&WebLink::open)
{
    Q_ASSERT(report);
    keepEntries(entries);
    m_printDialog = &AIReportPrinting::runPrintDialog;
    m_isTeam = report->reportType() == u"workspace"_s;
    m_facts.append(reportFact(report->formattedDateRange(), u"calendar-blank"_s));
    m_facts.append(reportFact(report->modelUsed(), u"cpu"_s));
    if (report->generationMs())
        m_facts.append(reportFact(report->formattedGenerationTime(), u"timer"_s));
    if (report->isDeepAnalysis())
        m_facts.append(reportFact(u"Deep Analysis"_s, u"pulse"_s, u"orange"_s));
    if (report->privacyMode())
        m_facts.append(reportFact(u"Privacy Mode"_s, u"shield-check"_s, u"blue"_s));
    if (report->wasModelFallback())
        m_facts.append(reportFact(u"Fallback Model"_s, u"arrow-clockwise"_s, u"orange"_s));
    m_factsAccessibleName
        = u"Report metadata: "_s + report->formattedDateRange() + u", model "_s + report->modelUsed();
    m_quality = report->qualityScore();
    m_title = report->title();
    if (report->summary() && !report->summary()->isEmpty())
        m_summaryRichText = ReportInlineText::richTextOfLines(*report->summary());

    m_visualization = makeVisualization(*report, entries);
    const QHash<QString, QString> colors = AIReportVisualizationBuilder::projectColorMap(entries);
    const ReportDocument document = ReportDocumentParser::parse(report->displayContent());
    m_preface = ReportBlockLayout::prefaceValues(document.prefaceBlocks, colors, this);
    m_cards = ReportBlockLayout::cardValues(document.groups, colors, this);
    m_hasSections = !document.sections.isEmpty();
    QStringList ids;
    for (const ReportDocumentSection &section : document.sections)
        ids.append(section.id);
    m_index->setDocument(ReportDocumentParser::buildSectionTree(document.sections), document.sections);
    connect(m_tracker, &ReportScrollTracker::activeSectionIdChanged, this,
        [this] { m_index->setActiveSectionId(m_tracker->activeSectionId()); });
    connect(m_index, &ReportSectionIndexModel::sectionSelected, m_tracker, &ReportScrollTracker::select);
    m_tracker->setSectionIds(ids);
}

AIReportContentModel::~AIReportContentModel() = default;

void AIReportContentModel::keepEntries(const QList<TimeEntry *> &entries)
{
    m_entries.clear();
    m_entries.reserve(entries.size());
    for (TimeEntry *entry : entries)
        m_entries.append(ModelRef<TimeEntry>(entry));
}

ReportVisualizationModel *AIReportContentModel::makeVisualization(
    const AIReport &report, const QList<TimeEntry *> &entries)
{
    if (entries.isEmpty())
        return nullptr;
    return new ReportVisualizationModel(AIReportVisualizationBuilder::build(report, entries),
        AIReportVisualizationBuilder::sectionLayout(report), this);
}

void AIReportContentModel::setEntries(const QList<TimeEntry *> &entries)
{
    const AIReport *report = m_report.get();
    if (!report)
        return;
    keepEntries(entries);
    ReportVisualizationModel *before = std::exchange(m_visualization, makeVisualization(*report, entries));
    Q_EMIT visualizationChanged();
    if (before)
        before->deleteLater();
}

QString AIReportContentModel::qualityTextFor(double score)
{
    if (!std::isfinite(score))
        return u"\u2014"_s;
    return AIReportVisualizationBuilder::formatNumber("%.0f%%", score * 100);
}

QString AIReportContentModel::qualityTierFor(double score)
{
    // A score that is not a number compares false everywhere and so lands in the lowest tier.
    if (score >= 0.8)
        return u"high"_s;
    if (score >= 0.5)
        return u"medium"_s;
    return u"low"_s;
}

QString AIReportContentModel::qualityText() const
{
    return m_quality ? qualityTextFor(*m_quality) : QString();
}

QString AIReportContentModel::qualityTier() const
{
    return m_quality ? qualityTierFor(*m_quality) : QString();
}

QString AIReportContentModel::qualityIcon() const
{
    const QString tier = qualityTier();
    if (tier == u"high"_s)
        return u"check-circle"_s;
    return tier == u"medium"_s ? u"warning-circle"_s : u"x-circle"_s;
}

QString AIReportContentModel::suggestedFileName(int format) const
{
    const AIReport *report = m_report.get();
    return report ? AIReportExporter::exportFileName(*report, AIReportExportPreference(format)) : QString();
}

QUrl AIReportContentModel::suggestedFileUrl(int format) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedFileName(format)));
}

QWindow *AIReportContentModel::presentationWindow() const
{
    return AIReportExporter::presentationWindow();
}

void AIReportContentModel::beginExport()
{
    setExporting(true);
}

void AIReportContentModel::finishExport(int format, const QUrl &location)
{
    setExporting(false);
    const AIReport *report = m_report.get();
    if (location.isEmpty() || !location.isLocalFile() || !report)
        return;
    const bool pdf = AIReportExportPreference(format) == AIReportExportPreference::Pdf;
    std::optional<QString> failure;
    if (pdf) {
        QList<TimeEntry *> entries;
        entries.reserve(m_entries.size());
        for (const ModelRef<TimeEntry> &entry : std::as_const(m_entries)) {
            if (TimeEntry *alive = entry.get())
                entries.append(alive);
        }
        QString reason;
        // The exporter logs a failure itself.
        if (!AIReportExporter::exportPDF(*report, entries, location.toLocalFile(), &reason))
            failure = reason;
    } else if ((failure = AIReportExporter::writeMarkdown(*report, location.toLocalFile()))) {
        qCWarning(lcReportContent) << "Markdown export failed:" << *failure;
    }
    if (failure) {
        m_saveFailedReason = *failure;
        Q_EMIT saveFailedReasonChanged();
        return;
    }
    m_exportFormatName = pdf ? u"PDF"_s : u"Markdown"_s;
    m_showExportSuccess = true;
    Q_EMIT showExportSuccessChanged();
    // Never cancelled: a newer export's toast goes with the first one's timer.
    QTimer::singleShot(3000, this, [this] {
        m_showExportSuccess = false;
        Q_EMIT showExportSuccessChanged();
    });
}

void AIReportContentModel::dismissSaveFailed()
{
    if (m_saveFailedReason.isEmpty())
        return;
    m_saveFailedReason.clear();
    Q_EMIT saveFailedReasonChanged();
}

void AIReportContentModel::setPrinting(PrintDialogRunner dialog, QPrinter *printer)
{
    m_printDialog = std::move(dialog);
    m_printer = printer;
}

int AIReportContentModel::print()
{
    const AIReport *report = m_report.get();
    if (!report)
        return 0;
    // Printing reads the report only; its entries are the PDF's.
    const AIReportExportSnapshot snapshot = AIReportExportSnapshot::of(*report, {});
    QPrinter &printer = m_printer ? *m_printer : AIReportPrinting::sharedPrinter();
    return AIReportPrinting::printReport(snapshot, printer, m_printDialog, presentationWindow());
}

void AIReportContentModel::copy()
{
    const AIReport *report = m_report.get();
    if (!report)
        return;
    QGuiApplication::clipboard()->setText(report->displayContent());
    setCopied(true);
    // Never cancelled: a second copy's confirmation goes with the first one's time.
    Waits::callAfter(m_clock, std::chrono::milliseconds(2000), this, [this] { setCopied(false); });
}

bool AIReportContentModel::openLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!WebLink::openable(url))
        return false;
    return m_opener(url);
}

void AIReportContentModel::setExporting(bool exporting)
{
    if (m_isExporting == exporting)
        return;
    m_isExporting = exporting;
    Q_EMIT isExportingChanged();
}

void AIReportContentModel::setCopied(bool copied)
{
    if (m_showCopied == copied)
        return;
    m_showCopied = copied;
    Q_EMIT showCopiedChanged();
}
