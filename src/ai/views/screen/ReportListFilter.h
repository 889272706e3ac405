#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

class AIReport;

/// The date filter of the reports list; the raw value is the title shown.
enum class DateFilterPreset { All, Today, Last7Days, Last30Days, Last90Days, ThisYear };
/// The order of the reports list by creation date.
enum class ReportSortOrder { NewestFirst, OldestFirst };

/// Which reports the list shows and in what order: the current workspace's reports that are not
/// archived, narrowed by type, creation date and search text, sorted by creation date (stable).
namespace ReportListFilter {

QList<DateFilterPreset> allPresets();
/// "All Time", "Today", "Last 7 Days", "Last 30 Days", "Last 90 Days", "This Year".
QString rawValue(DateFilterPreset preset);
/// "Newest First", "Oldest First".
QString rawValue(ReportSortOrder order);
/// Exactly a title, case included; nothing for any other text.
std::optional<DateFilterPreset> presetFromRaw(const QString &raw);
std::optional<ReportSortOrder> sortOrderFromRaw(const QString &raw);

/// The first creation time a preset keeps, at `now` in `zone`; none for "All Time" or a date the
/// calendar cannot form. The 7, 30 and 90 days keep the time of day of `now`.
std::optional<QDateTime> startDate(DateFilterPreset preset, const QDateTime &now, const QTimeZone &zone);

struct Criteria {
    std::optional<QUuid> workspaceId;
    /// Searched for as typed: lower-cased, never trimmed.
    QString searchText;
    /// "workspace" or "user"; none keeps every kind.
    std::optional<QString> reportType;
    DateFilterPreset preset = DateFilterPreset::All;
    ReportSortOrder sortOrder = ReportSortOrder::NewestFirst;
};

/// The lower-cased title, summary and display content of each report, kept until the report's
/// text changes: a keystroke in the search field then lower-cases only the query.
class SearchTexts {
public:
    /// Whether the lower-cased `query` occurs in the report's title, summary or content.
    bool matches(const AIReport &report, const QString &query);
    /// Forgets reports no longer stored.
    void retainOnly(const std::vector<AIReport *> &reports);

private:
    struct Entry {
        // The source texts are kept so their buffers cannot be reused: an unchanged pointer
        // means unchanged text.
        QString title;
        std::optional<QString> summary;
        QString content;
        QString lowerTitle;
        QString lowerSummary;
        QString lowerContent;
    };
    const Entry &entryFor(const AIReport &report);

    QHash<QUuid, Entry> m_entries;
};

/// The visible list from `reports` (in the live query's order, newest first).
std::vector<AIReport *> filtered(const std::vector<AIReport *> &reports, const Criteria &criteria,
    const QDateTime &now, const QTimeZone &zone, SearchTexts *texts = nullptr);

} // namespace ReportListFilter
