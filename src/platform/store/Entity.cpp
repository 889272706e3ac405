#include "platform/store/Entity.h"

#include "platform/store/ColumnTraits.h"
#include "platform/store/ModelObject.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Table and column names come only from declarations; this keeps them plain identifiers.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

} // namespace

Entity::Entity(QString name, std::function<std::shared_ptr<ModelObject>()> create,
    std::vector<AttributeDescription> attributes, std::vector<RelationshipDescription> relationships,
    std::vector<std::function<void(ModelObject &)>> afterDecode)
    : m_name(std::move(name))
    , m_create(std::move(create))
    , m_attributes(std::move(attributes))
    , m_relationships(std::move(relationships))
    , m_afterDecode(std::move(afterDecode))
{
    Q_ASSERT(isIdentifier(m_name));
    QSet<QString> names {QStringLiteral("id")}; // the implicit identity column
    for (const AttributeDescription &attribute : m_attributes) {
        Q_ASSERT(isIdentifier(attribute.name));
        Q_ASSERT(attribute.formerName.isEmpty() || isIdentifier(attribute.formerName));
        Q_ASSERT_X(
            !names.contains(attribute.name), "Entity", "attribute names must be unique and not \"id\"");
        names.insert(attribute.name);
    }
    for (int i = 0; i < int(m_relationships.size()); ++i) {
        Q_ASSERT(isIdentifier(m_relationships[size_t(i)].name));
        Q_ASSERT_X(
            !names.contains(m_relationships[size_t(i)].name), "Entity", "relationship names must be unique");
        names.insert(m_relationships[size_t(i)].name);
        if (!m_relationships[size_t(i)].isToMany)
            m_toOneIndices.push_back(i);
    }
}

const RelationshipDescription *Entity::inverseOf(int relationshipIndex) const
{
    if (!m_inversesResolved) {
        m_inverses.assign(m_relationships.size(), nullptr);
        for (size_t i = 0; i < m_relationships.size(); ++i) {
            const RelationshipDescription &own = m_relationships[i];
            const Entity &target = own.target();
            for (const RelationshipDescription &other : target.relationships()) {
                if (&other.target() != this || other.isToMany == own.isToMany)
                    continue;
                const bool matches
                    = own.isToMany ? other.name == own.inverseName : other.inverseName == own.name;
                if (matches) {
                    m_inverses[i] = &other;
                    break;
                }
            }
            Q_ASSERT_X(!own.isToMany || m_inverses[i], "Entity",
                "a to-many relationship needs a to-one inverse on its target");
        }
        m_inversesResolved = true;
    }
    return m_inverses[size_t(relationshipIndex)];
}

int Entity::relationshipIndexOf(ModelObject &object, const void *slot) const
{
    for (int i = 0; i < int(m_relationships.size()); ++i) {
        const RelationshipDescription &relationship = m_relationships[size_t(i)];
        const void *candidate = relationship.isToMany
            ? static_cast<const void *>(&relationship.toMany(object))
            : static_cast<const void *>(&relationship.toOne(object));
        if (candidate == slot)
            return i;
    }
    Q_ASSERT_X(false, "Entity", "relationship slot is not declared in the entity");
    return -1;
}

Row Entity::encode(const ModelObject &object) const
{
    Row row;
    row.reserve(size_t(columnCount()));
    row.push_back(ColumnTraits<QUuid>::encode(object.id()));
    for (const AttributeDescription &attribute : m_attributes)
        row.push_back(attribute.encode(object));
    auto &mutableObject = const_cast<ModelObject &>(object);
    for (int index : m_toOneIndices) {
        const ModelObject *target = m_relationships[size_t(index)].toOne(mutableObject).target();
        row.push_back(target ? ColumnTraits<QUuid>::encode(target->id()) : SqlValue());
    }
    return row;
}

void Entity::decodeAttributes(ModelObject &object, Row &row) const
{
    object.m_id = ColumnTraits<QUuid>::decode(std::move(row[0])).value_or(QUuid());
    for (size_t i = 0; i < m_attributes.size(); ++i)
        m_attributes[i].decode(object, std::move(row[i + 1]));
    for (const auto &finish : m_afterDecode)
        finish(object);
    object.didDecode();
}

void Entity::decodeAttributes(ModelObject &object, const SqlCell *cells) const
{
    object.m_id = decodeColumn<QUuid>(cells[0]).value_or(QUuid());
    for (size_t i = 0; i < m_attributes.size(); ++i)
        m_attributes[i].decodeCell(object, cells[i + 1]);
    for (const auto &finish : m_afterDecode)
        finish(object);
    object.didDecode();
}
