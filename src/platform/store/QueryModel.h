#pragma once

#include "platform/store/ModelChange.h"

#include <QAbstractListModel>
#include <QPointer>

#include <memory>
#include <vector>

class Entity;
class ModelContext;
class ModelObject;

/// The list model behind a live `Query<T>`: re-evaluates on each change of its context and tells views
/// row by row (inserts, removals, moves, data changes), never with a reset.
class QueryModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// Roles of every query; a `Query<T>` numbers its own roles from FirstCustomRole.
    enum Role {
        IdRole = Qt::UserRole + 1, ///< the object's id as text
        FirstCustomRole,
    };
    Q_ENUM(Role)

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    /// Evaluates again now; changes of the context do this by themselves.
    void refresh();

Q_SIGNALS:
    void countChanged();

protected:
    QueryModel(ModelContext &context, const Entity &entity, QObject *parent);

    virtual std::vector<std::shared_ptr<ModelObject>> evaluate() const = 0;
    virtual QVariant roleData(const ModelObject &object, int role) const = 0;

    ModelContext *context() const { return m_context; }
    /// Objects stay owned here until their row is removed, so a row never points at a freed object.
    const std::vector<std::shared_ptr<ModelObject>> &rows() const { return m_rows; }
    int addRoleName(const QByteArray &name);

private:
    void update(
        std::vector<std::shared_ptr<ModelObject>> next, const QSet<QUuid> &changedIds, bool everyRowChanged);
    void removeMissing(const std::vector<std::shared_ptr<ModelObject>> &next);
    QSet<const ModelObject *> insertAndMove(const std::vector<std::shared_ptr<ModelObject>> &next);
    void reportChangedRows(
        const QSet<const ModelObject *> &inserted, const QSet<QUuid> &changedIds, bool everyRowChanged);

    QPointer<ModelContext> m_context;
    const Entity *m_entity;
    std::vector<std::shared_ptr<ModelObject>> m_rows;
    QHash<int, QByteArray> m_roleNames;
};
