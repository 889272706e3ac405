#include "ai/views/screen/sheets/AIReportComparisonPickerModel.h"

#include "ai/views/screen/sheets/ReportComparison.h"
#include "models/AIReport.h"
#include "platform/store/ModelContext.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

AIReportComparisonPickerModel::AIReportComparisonPickerModel(
    ModelContext *context, const std::vector<AIReport *> &reports, QObject *parent)
    : QObject(parent)
{
    for (AIReport *report : reports)
        m_reports.emplace_back(report);
    // A report that changes or goes while the sheet is open shows at once.
    if (context)
        connect(context, &ModelContext::changed, this, [this](const ModelChange &change) {
            if (change.touches<AIReport>())
                Q_EMIT changed();
        });
}

std::vector<AIReport *> AIReportComparisonPickerModel::reports() const
{
    std::vector<AIReport *> live;
    for (const ModelRef<AIReport> &ref : m_reports) {
        if (AIReport *report = ref.get())
            live.push_back(report);
    }
    return live;
}

AIReport *AIReportComparisonPickerModel::reportWithId(const std::optional<QUuid> &id) const
{
    if (!id)
        return nullptr;
    for (AIReport *report : reports()) {
        if (report->id() == *id)
            return report;
    }
    return nullptr;
}

std::vector<AIReport *> AIReportComparisonPickerModel::matchingReports() const
{
    const AIReport *left = selectedLeft();
    if (!left)
        return reports();
    std::vector<AIReport *> matching;
    for (AIReport *report : reports()) {
        if (report->id() != left->id() && ReportComparison::areEquivalent(*left, *report))
            matching.push_back(report);
    }
    return matching;
}

bool AIReportComparisonPickerModel::canCompare() const
{
    const AIReport *left = selectedLeft();
    const AIReport *right = reportWithId(m_right);
    return left && right && ReportComparison::areEquivalent(*left, *right);
}

bool AIReportComparisonPickerModel::compareEnabled() const
{
    return selectedLeft() && m_right && m_left != m_right && canCompare();
}

QVariantList AIReportComparisonPickerModel::options(
    const QString &placeholder, const std::vector<AIReport *> &reports)
{
    QVariantList list {QVariantMap {{u"id"_s, QString()}, {u"title"_s, placeholder}, {u"range"_s, QString()},
        {u"team"_s, false}, {u"placeholder"_s, true}}};
    for (const AIReport *report : reports)
        list.append(QVariantMap {{u"id"_s, report->id().toString(QUuid::WithoutBraces)},
            {u"title"_s, report->title()}, {u"range"_s, report->formattedDateRange()},
            {u"team"_s, report->reportType() == u"workspace"_s}, {u"placeholder"_s, false}});
    return list;
}

QVariantList AIReportComparisonPickerModel::firstOptions() const
{
    return options(tr("Select a report\u2026"), reports());
}

QVariantList AIReportComparisonPickerModel::secondOptions() const
{
    return options(secondPlaceholder(), matchingReports());
}

QString AIReportComparisonPickerModel::secondPlaceholder() const
{
    return selectedLeft() ? tr("Select a matching report\u2026") : tr("Select the first report first\u2026");
}

int AIReportComparisonPickerModel::firstIndex() const
{
    const std::vector<AIReport *> list = reports();
    for (size_t i = 0; i < list.size(); ++i) {
        if (m_left && list[i]->id() == *m_left)
            return int(i) + 1;
    }
    return 0;
}

int AIReportComparisonPickerModel::secondIndex() const
{
    const std::vector<AIReport *> list = matchingReports();
    for (size_t i = 0; i < list.size(); ++i) {
        if (m_right && list[i]->id() == *m_right)
            return int(i) + 1;
    }
    // A choice that is not among the options (the first report itself) shows as the placeholder.
    return 0;
}

QString AIReportComparisonPickerModel::statusText() const
{
    if (selectedLeft() && matchingReports().empty())
        return tr("No equivalent reports are available for this comparison.");
    if (m_left && m_right && m_left == m_right)
        return tr("Please select two different reports to compare.");
    return {};
}

QString AIReportComparisonPickerModel::statusAccessibleName() const
{
    if (selectedLeft() && matchingReports().empty())
        return tr("No equivalent reports available");
    if (m_left && m_right && m_left == m_right)
        return tr("Cannot compare the same report with itself");
    return {};
}

void AIReportComparisonPickerModel::setFirst(const std::optional<QUuid> &id)
{
    if (m_left == id)
        return;
    m_left = id;
    // A second choice that is no longer equivalent to the first goes; the placeholder keeps it.
    const AIReport *left = selectedLeft();
    const AIReport *right = reportWithId(m_right);
    if (m_right && left && right && !ReportComparison::areEquivalent(*left, *right))
        m_right.reset();
    Q_EMIT changed();
}

void AIReportComparisonPickerModel::setSecond(const std::optional<QUuid> &id)
{
    if (m_right == id)
        return;
    m_right = id;
    Q_EMIT changed();
}

void AIReportComparisonPickerModel::chooseFirst(int optionIndex)
{
    const std::vector<AIReport *> list = reports();
    setFirst(optionIndex >= 1 && optionIndex <= int(list.size())
            ? std::optional(list[size_t(optionIndex - 1)]->id())
            : std::nullopt);
}

void AIReportComparisonPickerModel::chooseSecond(int optionIndex)
{
    const std::vector<AIReport *> list = matchingReports();
    setSecond(optionIndex >= 1 && optionIndex <= int(list.size())
            ? std::optional(list[size_t(optionIndex - 1)]->id())
            : std::nullopt);
}

void AIReportComparisonPickerModel::compare()
{
    AIReport *left = selectedLeft();
    AIReport *right = reportWithId(m_right);
    if (!left || !right || left == right || !ReportComparison::areEquivalent(*left, *right))
        return;
    const ModelRef<AIReport> first(left);
    const ModelRef<AIReport> second(right);
    Q_EMIT closeRequested();
    if (first && second)
        Q_EMIT compared(first.get(), second.get());
}

void AIReportComparisonPickerModel::cancel()
{
    Q_EMIT closeRequested();
}
