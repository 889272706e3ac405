#include "ai/views/screen/sheets/AIReportComparisonModel.h"

#include "ai/report/AIReportExporter.h"
#include "ai/views/screen/sheets/ReportComparison.h"
#include "models/AIReport.h"
#include "platform/documents/SavePanel.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

AIReportComparisonModel::AIReportComparisonModel(
    ModelContext *context, AIReport *left, AIReport *right, SavePanel *savePanel, QObject *parent)
    : QObject(parent)
    , m_left(left)
    , m_right(right)
    , m_savePanel(savePanel)
{
    if (context)
        connect(context, &ModelContext::changed, this, [this](const ModelChange &change) {
            if (change.touches<AIReport>())
                Q_EMIT reportsChanged();
        });
}

bool AIReportComparisonModel::available() const
{
    return m_left.get() && m_right.get();
}

QVariantMap AIReportComparisonModel::column(const AIReport *report, const QString &side)
{
    if (!report)
        return {};
    const QString typeWord = AIReportExporter::typeWord(*report);
    return {{u"title"_s, report->title()}, {u"typeWord"_s, typeWord},
        {u"team"_s, report->reportType() == u"workspace"_s},
        {u"layout"_s, ReportComparison::layoutName(report->templateVersion())},
        {u"deep"_s, report->isDeepAnalysis()}, {u"range"_s, report->formattedDateRange()},
        {u"generationTime"_s, report->formattedGenerationTime()},
        {u"heading"_s, ReportComparison::contentHeading(*report)},
        {u"scope"_s, ReportComparison::scopeText(report->clientName(), report->projectName())},
        {u"story"_s, ReportComparison::storyText(*report)},
        {u"accessibleName"_s, side + u" report: "_s + report->title() + u", "_s + typeWord}};
}

QVariantMap AIReportComparisonModel::left() const
{
    return column(m_left.get(), tr("Left"));
}

QVariantMap AIReportComparisonModel::right() const
{
    return column(m_right.get(), tr("Right"));
}

QString AIReportComparisonModel::headerAccessibleName() const
{
    const AIReport *left = m_left.get();
    const AIReport *right = m_right.get();
    if (!left || !right)
        return {};
    return u"Comparing reports from "_s + left->formattedDateRange() + u" and "_s
        + right->formattedDateRange();
}

QVariantMap AIReportComparisonModel::differences() const
{
    const QVariantMap a = left();
    const QVariantMap b = right();
    QVariantMap differs;
    for (const QString &key : {u"typeWord"_s, u"range"_s, u"scope"_s, u"layout"_s, u"story"_s})
        differs.insert(key, a.value(key) != b.value(key));
    return differs;
}

QString AIReportComparisonModel::scrollToggleTitle() const
{
    return m_synchronizedScroll ? tr("Unsync Scroll") : tr("Sync Scroll");
}

QString AIReportComparisonModel::scrollToggleAccessibleName() const
{
    return m_synchronizedScroll ? tr("Disable synchronized scrolling") : tr("Enable synchronized scrolling");
}

QString AIReportComparisonModel::diffToggleTitle() const
{
    return m_showDiffHighlight ? tr("Hide Differences") : tr("Show Differences");
}

QString AIReportComparisonModel::diffToggleIcon() const
{
    return m_showDiffHighlight ? u"eye"_s : u"eye-slash"_s;
}

QString AIReportComparisonModel::diffToggleAccessibleName() const
{
    return m_showDiffHighlight ? tr("Hide differences highlighting") : tr("Show differences highlighting");
}

void AIReportComparisonModel::toggleSynchronizedScroll()
{
    m_synchronizedScroll = !m_synchronizedScroll;
    Q_EMIT synchronizedScrollChanged();
}

void AIReportComparisonModel::toggleDiffHighlight()
{
    m_showDiffHighlight = !m_showDiffHighlight;
    Q_EMIT showDiffHighlightChanged();
}

void AIReportComparisonModel::exportComparison()
{
    const AIReport *left = m_left.get();
    const AIReport *right = m_right.get();
    if (!left || !right || !m_savePanel)
        return;
    // The document is made before the panel opens: what is written is what was on screen.
    saveThroughPanel(*m_savePanel,
        {tr("Export Comparison"), ReportComparison::fileName(*left, *right), {tr("Markdown (*.md)")}},
        ReportComparison::document(*left, *right).toUtf8());
}

void AIReportComparisonModel::close()
{
    Q_EMIT closeRequested();
}
