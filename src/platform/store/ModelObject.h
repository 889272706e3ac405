#pragma once

#include "platform/store/Relationships.h"
#include "platform/store/SqlValue.h"

#include <QUuid>

#include <limits>
#include <memory>
#include <type_traits>

class Entity;
class ModelContext;

/// The base of every stored model: identity, change tracking and relationship upkeep.
/// Objects are created with std::make_shared and owned by their context once inserted.
class ModelObject : public std::enable_shared_from_this<ModelObject> {
public:
    virtual ~ModelObject();
    ModelObject(const ModelObject &) = delete;
    ModelObject &operator=(const ModelObject &) = delete;

    /// Unique per model type; a fresh one is given at insert when none was set.
    QUuid id() const { return m_id; }
    /// Only before the object is inserted: the id indexes it in its context.
    void setId(const QUuid &id);

    const Entity &entity() const { return modelEntity(); }
    ModelContext *context() const { return m_context; }
    /// Removed from its context (saved or not) or dropped by a rollback.
    bool isDeleted() const { return m_state & Deleted; }
    /// Inserted, changed or deleted since the last save.
    bool hasChanges() const { return m_state != 0 && !(m_state & Detached); }

protected:
    ModelObject() = default;

    /// For setters: compares, then records the change so save writes it and rollback undoes it.
    template <typename V> void assign(V &field, const std::type_identity_t<V> &value)
    {
        if (field == value)
            return;
        willChange();
        field = value;
        didChange();
    }

    /// After the attributes were read from a row (load, rollback, another context's save): a model may
    /// let go of values it needs only in some states.
    virtual void didDecode() { }

    /// Sets a to-one relationship and keeps its inverse list in step.
    void setToOne(ToOneSlot &slot, ModelObject *target);
    /// Adds to or removes from a to-many relationship by setting the member's inverse to-one.
    void appendToMany(ToManySlot &slot, ModelObject *member);
    void removeFromToMany(ToManySlot &slot, ModelObject *member);

private:
    friend class Entity;
    friend class ModelContext;
    friend class RelationshipLinker;

    enum State : quint8 {
        Inserted = 1, ///< not yet in the file
        Changed = 2,
        Deleted = 4,
        Detached = 8, ///< no longer in any context
    };

    void willChange();
    void didChange();
    /// The type's declaration, found through the object's own type rather than a pointer in each object.
    virtual const Entity &modelEntity() const = 0;
    void setRowidHint(qint64 rowid)
    {
        m_rowid = rowid > 0 && rowid <= qint64(std::numeric_limits<quint32>::max()) ? quint32(rowid) : 0;
    }

    ModelContext *m_context = nullptr;
    QUuid m_id;
    std::unique_ptr<Row> m_snapshot; ///< the saved values, kept from the first change until save or rollback
    /// Where the row was last read or written in the file, 0 when not known: a changed row is found
    /// there without a search of the id index. Only a hint, checked against the id; 0 too for a rowid
    /// too large for its 32 bits (see setRowidHint).
    quint32 m_rowid = 0;
    /// Last, so a model's own small fields can fill the padding after it.
    quint8 m_state = 0;
};

/// Base for a model class T: `class TaskItem : public Model<TaskItem>`, with `static const Entity
/// &entity();`.
template <typename T> class Model : public ModelObject {
protected:
    Model() = default;

private:
    const Entity &modelEntity() const final { return T::entity(); }
};
