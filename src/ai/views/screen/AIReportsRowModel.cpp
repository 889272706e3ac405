#include "ai/views/screen/AIReportsRowModel.h"

#include "ai/AIReportCacheService.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "models/AIReport.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/UuidText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

AIReportsRowModel::AIReportsRowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

AIReport *AIReportsRowModel::reportAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].report.get() : nullptr;
}

int AIReportsRowModel::rowOf(const QUuid &id) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id)
            return int(row);
    }
    return -1;
}

QList<QUuid> AIReportsRowModel::ids() const
{
    QList<QUuid> ids;
    ids.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        ids.append(row.id);
    return ids;
}

void AIReportsRowModel::setReports(const std::vector<AIReport *> &reports)
{
    const int before = count();
    QSet<QUuid> wanted;
    for (const AIReport *report : reports)
        wanted.insert(report->id());
    for (int row = count() - 1; row >= 0; --row) {
        if (wanted.contains(m_rows[size_t(row)].id))
            continue;
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    for (size_t at = 0; at < reports.size(); ++at) {
        AIReport *report = reports[at];
        if (at < m_rows.size() && m_rows[at].id == report->id())
            continue;
        const int from = rowOf(report->id());
        if (from > int(at)) {
            beginMoveRows({}, from, from, {}, int(at));
            Row moved = m_rows[size_t(from)];
            m_rows.erase(m_rows.begin() + from);
            m_rows.insert(m_rows.begin() + qsizetype(at), moved);
            endMoveRows();
        } else {
            beginInsertRows({}, int(at), int(at));
            m_rows.insert(m_rows.begin() + qsizetype(at), Row {report->id(), ModelRef<AIReport>(report)});
            endInsertRows();
        }
    }
    refreshRows();
    if (count() != before)
        Q_EMIT countChanged();
}

void AIReportsRowModel::refreshRows()
{
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1));
}

void AIReportsRowModel::setPicked(const QSet<QUuid> &picked)
{
    if (m_picked == picked)
        return;
    const QSet<QUuid> changed = (m_picked - picked) + (picked - m_picked);
    m_picked = picked;
    for (const QUuid &id : changed)
        changeRole(id, IsPickedRole);
}

void AIReportsRowModel::setSelected(const QUuid &id)
{
    if (m_selected == id)
        return;
    const QUuid before = m_selected;
    m_selected = id;
    changeRole(before, IsSelectedRole);
    changeRole(id, IsSelectedRole);
}

void AIReportsRowModel::setCache(AIReportCacheService *cache)
{
    m_cache = cache;
    refreshRows();
}

void AIReportsRowModel::changeRole(const QUuid &id, int role)
{
    const int row = rowOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {role});
}

int AIReportsRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AIReportsRowModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &row = m_rows[size_t(index.row())];
    if (role == IdRole)
        return UuidText::lower(row.id);
    if (role == IsPickedRole)
        return m_picked.contains(row.id);
    if (role == IsSelectedRole)
        return row.id == m_selected;
    const AIReport *report = row.report.get();
    if (!report)
        return {};
    switch (role) {
    case TitleRole:
        return report->title();
    case DateRangeRole:
        return report->formattedDateRange();
    case IsTeamRole:
        return ReportScreenTexts::isTeam(*report);
    case ScopeRole:
        return ReportScreenTexts::scopeText(report->clientName(), report->projectName());
    case SummaryRole:
        return ReportScreenTexts::summaryLine(report->summary());
    case LayoutRole:
        return ReportScreenTexts::layoutLabel(report->templateVersion());
    case IsDeepRole:
        return report->isDeepAnalysis();
    case IsPrivateRole:
        return report->privacyMode();
    case QualityRole:
        return report->qualityScore() ? ReportScreenTexts::qualityText(*report->qualityScore()) : QString();
    case QualityGoodRole:
        return report->qualityScore() && ReportScreenTexts::isGoodQuality(*report->qualityScore());
    case CreatedDayRole:
        return DateText::date(report->createdAt().toLocalTime(), DateText::Style::MonthDay);
    case CreatedTimeRole:
        return DateText::time(report->createdAt().toLocalTime().time());
    case IsCachedRole:
        return m_cache && m_cache->peek(AIReportCacheService::reportKey(*report)) != nullptr;
    case IsUnsyncedRole:
        return !report->isSyncedToCloud();
    case AccessibleNameRole:
        return ReportScreenTexts::rowAccessibleName(*report);
    default:
        return {};
    }
}

QHash<int, QByteArray> AIReportsRowModel::roleNames() const
{
    return {{IdRole, "reportId"}, {TitleRole, "title"}, {DateRangeRole, "dateRange"}, {IsTeamRole, "isTeam"},
        {ScopeRole, "scope"}, {SummaryRole, "summary"}, {LayoutRole, "layoutLabel"}, {IsDeepRole, "isDeep"},
        {IsPrivateRole, "isPrivate"}, {QualityRole, "quality"}, {QualityGoodRole, "qualityGood"},
        {CreatedDayRole, "createdDay"}, {CreatedTimeRole, "createdTime"}, {IsCachedRole, "isCached"},
        {IsUnsyncedRole, "isUnsynced"}, {IsPickedRole, "isPicked"}, {IsSelectedRole, "isSelected"},
        {AccessibleNameRole, "accessibleName"}};
}
