#pragma once

#include <QUuid>

#include <vector>

class ModelObject;

/// The live objects of one model type by id: an open-addressed table of the objects themselves, keyed
/// by each object's own id. A slot is a pointer, so 10^5 entries cost about a third of a hash of
/// (id, pointer) nodes. An object's id must not change while it is held.
class ObjectIdIndex {
public:
    ModelObject *value(const QUuid &id) const;
    /// Takes the place of an object held under the same id.
    void insert(ModelObject *object);
    void remove(const QUuid &id);
    qsizetype size() const { return m_size; }
    void reserve(qsizetype count);

private:
    size_t slotOf(const QUuid &id) const;
    void rehash(size_t capacity);

    std::vector<ModelObject *> m_slots; ///< empty, or a power of two long
    qsizetype m_size = 0;
};
