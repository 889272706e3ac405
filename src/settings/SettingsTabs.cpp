#include "settings/SettingsTabs.h"

#include <algorithm>

SettingsTabs::SettingsTabs(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SettingsTabs::add(Tab tab)
{
    const auto after = std::upper_bound(m_tabs.begin(), m_tabs.end(), tab.position,
        [](int position, const Tab &existing) { return position < existing.position; });
    const qsizetype at = after - m_tabs.begin();
    // The shown rows hold indexes into the list: every index past the new row moves on by one.
    for (int &index : m_shown) {
        if (index >= at)
            ++index;
    }
    m_tabs.insert(at, std::move(tab));
    refresh();
}

QList<int> SettingsTabs::shownIndexes() const
{
    QList<int> shown;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (!m_tabs[i].gate || m_tabs[i].gate())
            shown.append(i);
    }
    return shown;
}

void SettingsTabs::refresh()
{
    const QList<int> wanted = shownIndexes();
    if (wanted == m_shown)
        return;
    // Rows leave and arrive in place, so the tab a person is on stays where it is.
    for (int row = int(m_shown.size()) - 1; row >= 0; --row) {
        if (wanted.contains(m_shown[row]))
            continue;
        beginRemoveRows({}, row, row);
        m_shown.removeAt(row);
        endRemoveRows();
    }
    for (int row = 0; row < wanted.size(); ++row) {
        if (row < m_shown.size() && m_shown[row] == wanted[row])
            continue;
        beginInsertRows({}, row, row);
        m_shown.insert(row, wanted[row]);
        endInsertRows();
    }
    Q_EMIT countChanged();
}

QStringList SettingsTabs::titles() const
{
    QStringList titles;
    for (const int index : m_shown)
        titles.append(m_tabs[index].title);
    return titles;
}

QUrl SettingsTabs::componentAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_tabs[m_shown[row]].component : QUrl();
}

int SettingsTabs::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SettingsTabs::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Tab &tab = m_tabs[m_shown[index.row()]];
    switch (role) {
    case TitleRole:
        return tab.title;
    case IconRole:
        return tab.icon;
    case ComponentRole:
        return tab.component;
    case PositionRole:
        return tab.position;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsTabs::roleNames() const
{
    return {{TitleRole, "title"}, {IconRole, "iconName"}, {ComponentRole, "component"},
        {PositionRole, "position"}};
}
