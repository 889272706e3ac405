#include "ai/views/report/ReportSectionIndexModel.h"

using namespace Qt::StringLiterals;

ReportSectionIndexModel::ReportSectionIndexModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ReportSectionIndexModel::flatten(const ReportSectionTreeNode &node, int depth, qsizetype parent)
{
    const qsizetype at = m_nodes.size();
    m_nodes.append({node.section, depth, parent, !node.children.isEmpty()});
    for (const ReportSectionTreeNode &child : node.children)
        flatten(child, depth + 1, at);
}

void ReportSectionIndexModel::setDocument(
    const QList<ReportSectionTreeNode> &tree, const QList<ReportDocumentSection> &sections)
{
    beginResetModel();
    m_nodes.clear();
    m_sections = sections;
    for (const ReportSectionTreeNode &root : tree)
        flatten(root, 0, -1);
    m_rows = computeVisible();
    endResetModel();
    Q_EMIT activeRowChanged();
}

QList<qsizetype> ReportSectionIndexModel::computeVisible() const
{
    QList<qsizetype> rows;
    QList<bool> shown(m_nodes.size(), false);
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const Node &node = m_nodes[i];
        shown[i] = node.parent < 0 || (shown[node.parent] && isExpanded(m_nodes[node.parent].section.id));
        if (shown[i])
            rows.append(i);
    }
    return rows;
}

void ReportSectionIndexModel::applyVisible()
{
    const QList<qsizetype> target = computeVisible();
    qsizetype row = 0;
    qsizetype j = 0;
    // Both lists are in preorder, so one merge pass finds what leaves and what comes.
    while (row < m_rows.size() || j < target.size()) {
        if (row < m_rows.size() && j < target.size() && m_rows[row] == target[j]) {
            ++row;
            ++j;
        } else if (j >= target.size() || (row < m_rows.size() && m_rows[row] < target[j])) {
            beginRemoveRows({}, int(row), int(row));
            m_rows.removeAt(row);
            endRemoveRows();
        } else {
            beginInsertRows({}, int(row), int(row));
            m_rows.insert(row, target[j]);
            endInsertRows();
            ++row;
            ++j;
        }
    }
    refreshStates();
}

void ReportSectionIndexModel::refreshStates()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {ExpandedRole, PinnedRole, ActiveRole});
    Q_EMIT activeRowChanged();
}

void ReportSectionIndexModel::setActiveSectionId(const QString &id)
{
    const bool changed = m_active != id;
    m_active = id;
    if (id.isEmpty()) {
        if (changed)
            refreshStates();
        return;
    }
    const QSet<QString> ancestors = ReportDocumentParser::sectionAncestorIds(id, m_sections);
    const qsizetype before = m_expanded.size();
    m_expanded.unite(ancestors);
    if (m_expanded.size() != before)
        applyVisible();
    else if (changed)
        refreshStates();
}

void ReportSectionIndexModel::toggleExpansion(const QString &id)
{
    if (m_pinned.remove(id)) {
        m_expanded.remove(id);
    } else {
        m_pinned.insert(id);
        m_expanded.insert(id);
    }
    applyVisible();
}

void ReportSectionIndexModel::selectSection(const QString &id)
{
    Q_EMIT sectionSelected(id);
    for (const Node &node : std::as_const(m_nodes)) {
        if (node.section.id == id && node.section.parentId) {
            if (!m_expanded.contains(*node.section.parentId)) {
                m_expanded.insert(*node.section.parentId);
                applyVisible();
            }
            break;
        }
    }
}

QStringList ReportSectionIndexModel::visibleIds() const
{
    QStringList ids;
    for (const qsizetype i : m_rows)
        ids.append(m_nodes[i].section.id);
    return ids;
}

int ReportSectionIndexModel::activeRow() const
{
    if (m_active.isEmpty())
        return -1;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_nodes[m_rows[row]].section.id == m_active)
            return int(row);
    }
    return -1;
}

int ReportSectionIndexModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReportSectionIndexModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Node &node = m_nodes[m_rows[index.row()]];
    switch (role) {
    case IdRole:
        return node.section.id;
    case TitleRole:
        return node.section.title;
    case DepthRole:
        return node.depth;
    case HasChildrenRole:
        return node.hasChildren;
    case ExpandedRole:
        return isExpanded(node.section.id);
    case PinnedRole:
        return m_pinned.contains(node.section.id);
    case ActiveRole:
        return !m_active.isEmpty() && node.section.id == m_active;
    case RecommendationsRole:
        return node.section.kind == ReportSectionKind::Recommendations;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportSectionIndexModel::roleNames() const
{
    return {{IdRole, "sectionId"}, {TitleRole, "title"}, {DepthRole, "depth"},
        {HasChildrenRole, "hasChildren"}, {ExpandedRole, "expanded"}, {PinnedRole, "pinned"},
        {ActiveRole, "active"}, {RecommendationsRole, "recommendations"}};
}
