#include "workmanagement/views/ExternalWorkItemListModel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

bool sameRow(const ExternalWorkRow &a, const ExternalWorkRow &b)
{
    return a.linear == b.linear && a.title == b.title && a.badges == b.badges
        && a.externalProjectText == b.externalProjectText && a.targetText == b.targetText
        && a.targetNeedsChoice == b.targetNeedsChoice && a.caption == b.caption && a.mapMode == b.mapMode
        && a.mapEnabled == b.mapEnabled && a.running == b.running && a.importTitle == b.importTitle
        && a.importEnabled == b.importEnabled && a.timerEnabled == b.timerEnabled && a.openURL == b.openURL;
}

} // namespace

int ExternalWorkItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ExternalWorkItemListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const ExternalWorkRow &row = m_rows.at(index.row());
    switch (Role(role)) {
    case IdRole:
        return row.id;
    case LinearRole:
        return row.linear;
    case TitleRole:
        return row.title;
    case BadgesRole: {
        QVariantList badges;
        for (const ExternalWorkBadge &badge : row.badges)
            badges.append(QVariantMap {{u"text"_s, badge.text}, {u"tone"_s, badge.tone}});
        return badges;
    }
    case ExternalProjectTextRole:
        return row.externalProjectText;
    case TargetTextRole:
        return row.targetText;
    case TargetNeedsChoiceRole:
        return row.targetNeedsChoice;
    case CaptionRole:
        return row.caption;
    case MapModeRole:
        return row.mapMode;
    case MapEnabledRole:
        return row.mapEnabled;
    case RunningRole:
        return row.running;
    case ImportTitleRole:
        return row.importTitle;
    case ImportEnabledRole:
        return row.importEnabled;
    case TimerEnabledRole:
        return row.timerEnabled;
    case OpenURLRole:
        return row.openURL;
    }
    return {};
}

QHash<int, QByteArray> ExternalWorkItemListModel::roleNames() const
{
    return {{IdRole, "itemId"}, {LinearRole, "linear"}, {TitleRole, "title"}, {BadgesRole, "badges"},
        {ExternalProjectTextRole, "externalProjectText"}, {TargetTextRole, "targetText"},
        {TargetNeedsChoiceRole, "targetNeedsChoice"}, {CaptionRole, "caption"}, {MapModeRole, "mapMode"},
        {MapEnabledRole, "mapEnabled"}, {RunningRole, "running"}, {ImportTitleRole, "importTitle"},
        {ImportEnabledRole, "importEnabled"}, {TimerEnabledRole, "timerEnabled"}, {OpenURLRole, "openURL"}};
}

void ExternalWorkItemListModel::setRows(QList<ExternalWorkRow> rows)
{
    bool sameItems = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameItems && i < rows.size(); ++i)
        sameItems = rows.at(i).id == m_rows.at(i).id;
    if (!sameItems) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (sameRow(rows.at(i), m_rows.at(i)))
            continue;
        m_rows[i] = rows.at(i);
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}
