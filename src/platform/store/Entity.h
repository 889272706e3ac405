#pragma once

#include "platform/store/SqlValue.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ModelObject;
class ToOneSlot;
class ToManySlot;
class Entity;

enum class DeleteRule {
    Nullify, ///< the related objects stay; their reference to the deleted object becomes empty
    Cascade, ///< the related objects are deleted with it
};

struct AttributeDescription {
    QString name;
    QString formerName; ///< the stored column's name before a rename; read when the new name is absent
    bool unique = false;
    const char *sqlType = "";
    SqlValue defaultValue; ///< written into rows stored before the attribute existed
    std::function<SqlValue(const ModelObject &)> encode;
    std::function<void(ModelObject &, SqlValue &&)> decode;
    /// The same decoding, from a cell read in place (the load's way).
    std::function<void(ModelObject &, const SqlCell &)> decodeCell;
};

struct RelationshipDescription {
    QString name;
    bool isToMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    const Entity &(*target)() = nullptr;
    QString inverseName; ///< to-many only: the to-one on the target that this list mirrors
    std::function<ToOneSlot &(ModelObject &)> toOne;
    std::function<ToManySlot &(ModelObject &)> toMany;
};

/// The declaration of one model type: its table, attributes and relationships.
class Entity {
public:
    /// `afterDecode` runs once the attributes of a row are read, before the model's own `didDecode`.
    Entity(QString name, std::function<std::shared_ptr<ModelObject>()> create,
        std::vector<AttributeDescription> attributes, std::vector<RelationshipDescription> relationships,
        std::vector<std::function<void(ModelObject &)>> afterDecode = {});

    const QString &name() const { return m_name; }
    const std::vector<AttributeDescription> &attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription> &relationships() const { return m_relationships; }
    std::shared_ptr<ModelObject> create() const { return m_create(); }

    /// Indices into relationships() of the to-one ends, which are the stored ones, in column order.
    const std::vector<int> &toOneIndices() const { return m_toOneIndices; }
    /// Row layout: the id, every attribute, every to-one relationship (as the target's id).
    int columnCount() const { return 1 + int(m_attributes.size() + m_toOneIndices.size()); }
    int firstRelationshipColumn() const { return 1 + int(m_attributes.size()); }

    /// The other end of a relationship, or null for a one-way reference.
    const RelationshipDescription *inverseOf(int relationshipIndex) const;
    /// The relationship whose storage in `object` is `slot`.
    int relationshipIndexOf(ModelObject &object, const void *slot) const;

    Row encode(const ModelObject &object) const;
    /// Sets the id and attributes from a row, moving the values out of its cells; relationships are linked by
    /// the context.
    void decodeAttributes(ModelObject &object, Row &row) const;
    /// The same from cells read in place, one for each column of the row layout, as a load reads them.
    void decodeAttributes(ModelObject &object, const SqlCell *cells) const;

private:
    QString m_name;
    std::function<std::shared_ptr<ModelObject>()> m_create;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    std::vector<std::function<void(ModelObject &)>> m_afterDecode;
    std::vector<int> m_toOneIndices;
    mutable std::vector<const RelationshipDescription *> m_inverses;
    mutable bool m_inversesResolved = false;
};

template <typename... T> std::vector<const Entity *> modelTypes()
{
    return {&T::entity()...};
}
