#include "ai/views/screen/ReportListFilter.h"

#include "models/AIReport.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReportListFilter {

namespace {

struct PresetRow {
    DateFilterPreset preset;
    const char16_t *title;
};

constexpr PresetRow presetRows[] = {
    {DateFilterPreset::All, u"All Time"},
    {DateFilterPreset::Today, u"Today"},
    {DateFilterPreset::Last7Days, u"Last 7 Days"},
    {DateFilterPreset::Last30Days, u"Last 30 Days"},
    {DateFilterPreset::Last90Days, u"Last 90 Days"},
    {DateFilterPreset::ThisYear, u"This Year"},
};

bool sameText(const QString &kept, const QString &current)
{
    return kept.constData() == current.constData() && kept.size() == current.size();
}

} // namespace

QList<DateFilterPreset> allPresets()
{
    QList<DateFilterPreset> presets;
    for (const PresetRow &row : presetRows)
        presets.append(row.preset);
    return presets;
}

QString rawValue(DateFilterPreset preset)
{
    for (const PresetRow &row : presetRows) {
        if (row.preset == preset)
            return QString::fromUtf16(row.title);
    }
    return {};
}

QString rawValue(ReportSortOrder order)
{
    return order == ReportSortOrder::NewestFirst ? u"Newest First"_s : u"Oldest First"_s;
}

std::optional<DateFilterPreset> presetFromRaw(const QString &raw)
{
    for (const PresetRow &row : presetRows) {
        if (raw == QStringView(row.title))
            return row.preset;
    }
    return std::nullopt;
}

std::optional<ReportSortOrder> sortOrderFromRaw(const QString &raw)
{
    for (ReportSortOrder order : {ReportSortOrder::NewestFirst, ReportSortOrder::OldestFirst}) {
        if (raw == rawValue(order))
            return order;
    }
    return std::nullopt;
}

std::optional<QDateTime> startDate(DateFilterPreset preset, const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = now.toTimeZone(zone);
    std::optional<QDateTime> start;
    switch (preset) {
    case DateFilterPreset::All:
        return std::nullopt;
    case DateFilterPreset::Today:
        start = local.date().startOfDay(zone);
        break;
    case DateFilterPreset::Last7Days:
        start = local.addDays(-7);
        break;
    case DateFilterPreset::Last30Days:
        start = local.addDays(-30);
        break;
    case DateFilterPreset::Last90Days:
        start = local.addDays(-90);
        break;
    case DateFilterPreset::ThisYear:
        start = QDate(local.date().year(), 1, 1).startOfDay(zone);
        break;
    }
    if (!start || !start->isValid())
        return std::nullopt;
    return start;
}

const SearchTexts::Entry &SearchTexts::entryFor(const AIReport &report)
{
    auto found = m_entries.find(report.id());
    if (found != m_entries.end()) {
        const Entry &kept = *found;
        const bool summarySame = kept.summary.has_value() == report.summary().has_value()
            && (!kept.summary || sameText(*kept.summary, *report.summary()));
        if (sameText(kept.title, report.title()) && summarySame && sameText(kept.content, report.content()))
            return kept;
    }
    Entry entry;
    entry.title = report.title();
    entry.summary = report.summary();
    entry.content = report.content();
    entry.lowerTitle = entry.title.toLower();
    entry.lowerSummary = entry.summary.value_or(QString()).toLower();
    entry.lowerContent = report.displayContent().toLower();
    return *m_entries.insert(report.id(), std::move(entry));
}

bool SearchTexts::matches(const AIReport &report, const QString &query)
{
    const Entry &entry = entryFor(report);
    return entry.lowerTitle.contains(query)
        || (!entry.lowerSummary.isEmpty() && entry.lowerSummary.contains(query))
        || entry.lowerContent.contains(query);
}

void SearchTexts::retainOnly(const std::vector<AIReport *> &reports)
{
    if (qsizetype(reports.size()) >= m_entries.size())
        return;
    QHash<QUuid, Entry> kept;
    for (const AIReport *report : reports) {
        auto found = m_entries.find(report->id());
        if (found != m_entries.end())
            kept.insert(report->id(), *found);
    }
    m_entries = std::move(kept);
}

std::vector<AIReport *> filtered(const std::vector<AIReport *> &reports, const Criteria &criteria,
    const QDateTime &now, const QTimeZone &zone, SearchTexts *texts)
{
    if (!criteria.workspaceId)
        return {};
    const std::optional<QDateTime> from = startDate(criteria.preset, now, zone);
    const QString query = criteria.searchText.toLower();
    SearchTexts once;
    SearchTexts &search = texts ? *texts : once;
    std::vector<AIReport *> kept;
    for (AIReport *report : reports) {
        if (report->workspaceId() != *criteria.workspaceId)
            continue;
        if (criteria.reportType && report->reportType() != *criteria.reportType)
            continue;
        if (from && report->createdAt() < *from)
            continue;
        if (!query.isEmpty() && !search.matches(*report, query))
            continue;
        if (report->isArchived())
            continue;
        kept.push_back(report);
    }
    std::stable_sort(kept.begin(), kept.end(), [&criteria](const AIReport *a, const AIReport *b) {
        return criteria.sortOrder == ReportSortOrder::OldestFirst ? a->createdAt() < b->createdAt()
                                                                  : a->createdAt() > b->createdAt();
    });
    return kept;
}

} // namespace ReportListFilter
