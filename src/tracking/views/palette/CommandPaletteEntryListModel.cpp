#include "tracking/views/palette/CommandPaletteEntryListModel.h"

#include "models/DurationFormat.h"

using namespace Qt::StringLiterals;

namespace {

QString styleName(CommandPaletteRow::Style style)
{
    switch (style) {
    case CommandPaletteRow::Style::SectionHeader:
        return u"section"_s;
    case CommandPaletteRow::Style::Navigation:
        return u"navigation"_s;
    case CommandPaletteRow::Style::SearchResult:
        return u"result"_s;
    case CommandPaletteRow::Style::RunningTask:
        return u"running"_s;
    }
    return {};
}

} // namespace

int CommandPaletteEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommandPaletteEntryListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const CommandPaletteRow &row = m_rows.at(index.row());
    switch (role) {
    case EntryIdRole:
        return row.id;
    case StyleRole:
        return styleName(row.style);
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case IconRole:
        return row.icon;
    case TintRole:
        return row.tint;
    case SelectedRole:
        return !m_selectedId.isEmpty() && row.id == m_selectedId;
    case DefaultRole:
        return !m_defaultId.isEmpty() && row.id == m_defaultId;
    case ElapsedTextRole:
        return row.startedAt.isValid() && m_now.isValid()
            ? formatDurationHMS(double(row.startedAt.msecsTo(m_now)) / 1000.0)
            : QString();
    case DotBrightRole:
        return !m_now.isValid() || (m_now.toSecsSinceEpoch() % 2) == 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommandPaletteEntryListModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},
        {StyleRole, "rowStyle"},
        {TitleRole, "title"},
        {SubtitleRole, "subtitle"},
        {IconRole, "icon"},
        {TintRole, "tint"},
        {SelectedRole, "isSelected"},
        {DefaultRole, "isDefault"},
        {ElapsedTextRole, "elapsedText"},
        {DotBrightRole, "dotBright"},
    };
}

void CommandPaletteEntryListModel::setRows(
    const QList<CommandPaletteRow> &rows, const QString &selectedId, const QString &defaultId)
{
    const qsizetype common = std::min(rows.size(), m_rows.size());
    const QString oldSelected = m_selectedId;
    const QString oldDefault = m_defaultId;
    m_selectedId = selectedId;
    m_defaultId = defaultId;
    for (qsizetype i = 0; i < common; ++i) {
        const bool marksChanged = (m_rows.at(i).id == oldSelected) != (rows.at(i).id == selectedId)
            || (m_rows.at(i).id == oldDefault) != (rows.at(i).id == defaultId);
        if (m_rows.at(i) == rows.at(i) && !marksChanged)
            continue;
        m_rows[i] = rows.at(i);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
    if (rows.size() > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(rows.size() - 1));
        m_rows.append(rows.mid(common));
        endInsertRows();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size() - 1));
        m_rows.resize(rows.size());
        endRemoveRows();
    }
}

void CommandPaletteEntryListModel::setSelectedId(const QString &selectedId)
{
    if (m_selectedId == selectedId)
        return;
    const int before = rowOf(m_selectedId);
    m_selectedId = selectedId;
    const int after = rowOf(selectedId);
    for (int row : {before, after}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

void CommandPaletteEntryListModel::setNow(const QDateTime &now)
{
    m_now = now;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).style == CommandPaletteRow::Style::RunningTask)
            Q_EMIT dataChanged(index(i), index(i), {ElapsedTextRole, DotBrightRole});
    }
}

int CommandPaletteEntryListModel::rowOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}
