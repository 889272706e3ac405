#include "ai/report/AIReportsListModel.h"

#include "ai/report/AIReportContentModel.h"
#include "ai/report/AIReportExporter.h"
#include "models/AIReport.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

AIReportsListModel::AIReportsListModel(ModelContext &context, WorkspaceSource workspace, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(context)
    , m_workspace(std::move(workspace))
{
    connect(&m_context, &ModelContext::changed, this, &AIReportsListModel::onStoreChanged);
    reload();
}

void AIReportsListModel::onStoreChanged(const ModelChange &change)
{
    if (change.touches<AIReport>())
        reload();
}

void AIReportsListModel::reload()
{
    const std::optional<QUuid> workspace = m_workspace();
    std::vector<AIReport *> found;
    if (workspace) {
        found = m_context.fetch<AIReport>({[&workspace](const AIReport &report) {
                                               return !report.isArchived()
                                                   && report.workspaceId() == *workspace;
                                           },
            {SortDescriptor<AIReport>::by(&AIReport::createdAt, SortOrder::Reverse)}, std::nullopt, 0});
    }
    beginResetModel();
    m_reports = QList<AIReport *>(found.begin(), found.end());
    endResetModel();
    Q_EMIT countChanged();
    // The shown report stays while it is listed.
    const bool stillListed = std::any_of(m_reports.cbegin(), m_reports.cend(),
        [this](const AIReport *report) { return report->id() == m_selectedId; });
    if (!stillListed && m_content) {
        m_selectedId = {};
        m_content->deleteLater();
        m_content = nullptr;
    }
    Q_EMIT selectedContentChanged();
}

int AIReportsListModel::selectedRow() const
{
    for (qsizetype row = 0; row < m_reports.size(); ++row) {
        if (m_reports[row]->id() == m_selectedId)
            return int(row);
    }
    return -1;
}

void AIReportsListModel::select(int row)
{
    if (row < 0 || row >= m_reports.size() || m_reports[row]->id() == m_selectedId)
        return;
    AIReport *report = m_reports[row];
    m_selectedId = report->id();
    if (m_content)
        m_content->deleteLater();
    m_content = new AIReportContentModel(report, entriesOfReport(m_context, *report, m_workspace()), this);
    Q_EMIT selectedContentChanged();
}

QList<TimeEntry *> AIReportsListModel::entriesOfReport(
    const ModelContext &context, const AIReport &report, const std::optional<QUuid> &workspaceId)
{
    const QDate first = report.dateStart().toLocalTime().date();
    const QDate last = report.dateEnd().toLocalTime().date();
    const std::vector<TimeEntry *> entries = context.fetch<TimeEntry>(
        {[&](const TimeEntry &entry) {
             const QDate day = entry.startedAt().toLocalTime().date();
             return entry.belongsToWorkspace(workspaceId) && day >= first && day <= last;
         },
            {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt)}, std::nullopt, 0});
    return QList<TimeEntry *>(entries.begin(), entries.end());
}

int AIReportsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_reports.size());
}

QVariant AIReportsListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const AIReport *report = m_reports[index.row()];
    switch (role) {
    case IdRole:
        return report->id().toString(QUuid::WithoutBraces);
    case TitleRole:
        return report->title();
    case DatesRole:
        return report->formattedDateRange();
    case ScopeRole:
        return AIReportExporter::typeWord(*report);
    default:
        return {};
    }
}

QHash<int, QByteArray> AIReportsListModel::roleNames() const
{
    return {{IdRole, "reportId"}, {TitleRole, "title"}, {DatesRole, "dates"}, {ScopeRole, "scope"}};
}
