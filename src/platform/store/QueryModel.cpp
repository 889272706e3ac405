#include "platform/store/QueryModel.h"

#include "platform/store/Entity.h"
#include "platform/store/ModelContext.h"

QueryModel::QueryModel(ModelContext &context, const Entity &entity, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_entity(&entity)
    , m_roleNames {{IdRole, QByteArrayLiteral("objectId")}}
{
    connect(&context, &ModelContext::changed, this, [this](const ModelChange &change) {
        // A predicate or a role may read related objects, so a change of another type can move or alter rows.
        bool otherTypes = false;
        for (const QString &name : change.entityNames)
            otherTypes = otherTypes || name != m_entity->name();
        update(evaluate(), change.objectIds, otherTypes);
    });
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index,
        QAbstractItemModel::CheckIndexOption::IndexIsValid
            | QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const ModelObject &object = *m_rows[size_t(index.row())];
    if (role == IdRole)
        return object.id().toString(QUuid::WithoutBraces);
    return roleData(object, role);
}

QHash<int, QByteArray> QueryModel::roleNames() const
{
    return m_roleNames;
}

int QueryModel::addRoleName(const QByteArray &name)
{
    const int role = FirstCustomRole + int(m_roleNames.size()) - 1;
    m_roleNames.insert(role, name);
    return role;
}

void QueryModel::refresh()
{
    update(evaluate(), {}, true);
}

void QueryModel::update(
    std::vector<std::shared_ptr<ModelObject>> next, const QSet<QUuid> &changedIds, bool everyRowChanged)
{
    const size_t before = m_rows.size();
    removeMissing(next);
    const QSet<const ModelObject *> inserted = insertAndMove(next);
    reportChangedRows(inserted, changedIds, everyRowChanged);
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

void QueryModel::removeMissing(const std::vector<std::shared_ptr<ModelObject>> &next)
{
    QSet<const ModelObject *> kept;
    for (const auto &object : next)
        kept.insert(object.get());
    for (int last = int(m_rows.size()) - 1; last >= 0; --last) {
        if (kept.contains(m_rows[size_t(last)].get()))
            continue;
        int first = last;
        while (first > 0 && !kept.contains(m_rows[size_t(first - 1)].get()))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
}

QSet<const ModelObject *> QueryModel::insertAndMove(const std::vector<std::shared_ptr<ModelObject>> &next)
{
    QSet<const ModelObject *> present;
    for (const auto &object : m_rows)
        present.insert(object.get());
    QSet<const ModelObject *> inserted;
    for (int i = 0; i < int(next.size()); ++i) {
        if (i < int(m_rows.size()) && m_rows[size_t(i)] == next[size_t(i)])
            continue;
        if (!present.contains(next[size_t(i)].get())) {
            int last = i;
            while (last + 1 < int(next.size()) && !present.contains(next[size_t(last + 1)].get()))
                ++last;
            beginInsertRows({}, i, last);
            m_rows.insert(m_rows.begin() + i, next.begin() + i, next.begin() + last + 1);
            endInsertRows();
            for (int k = i; k <= last; ++k)
                inserted.insert(next[size_t(k)].get());
            i = last;
            continue;
        }
        // Earlier rows already match, so the object sits further down: move it up to here.
        const auto found = std::find(m_rows.begin() + i + 1, m_rows.end(), next[size_t(i)]);
        const int from = int(found - m_rows.begin());
        beginMoveRows({}, from, from, {}, i);
        std::rotate(m_rows.begin() + i, found, found + 1);
        endMoveRows();
    }
    return inserted;
}

void QueryModel::reportChangedRows(
    const QSet<const ModelObject *> &inserted, const QSet<QUuid> &changedIds, bool everyRowChanged)
{
    int first = -1;
    for (int row = 0; row <= int(m_rows.size()); ++row) {
        const bool changed = row < int(m_rows.size()) && !inserted.contains(m_rows[size_t(row)].get())
            && (everyRowChanged || changedIds.contains(m_rows[size_t(row)]->id()));
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            Q_EMIT dataChanged(index(first), index(row - 1));
            first = -1;
        }
    }
}
