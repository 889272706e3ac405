#pragma once

#include "platform/store/ColumnTraits.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <typeindex>

/// Store options of one attribute: `{.defaultValue = u"ongoing"_s}`, `{.formerName = u"billingStatus"_s}`,
/// `{.unique = true}`.
template <typename V> struct AttributeOptions {
    /// Applies to rows stored before the attribute existed, and to a stored value that is missing.
    std::optional<V> defaultValue = std::nullopt;
    QString formerName = {};
    bool unique = false;
};

/// Declares a model type once, in its `entity()`:
///
///     static const Entity entity = EntityBuilder<TaskItem>(u"TaskItem"_s)
///         .attribute(u"name"_s, &TaskItem::m_name)
///         .toOne(u"project"_s, &TaskItem::m_project)
///         .toMany(u"timeEntries"_s, &TaskItem::m_timeEntries, u"task"_s, DeleteRule::Cascade)
///         .build();
///
/// The `id` attribute is implicit. Declaration order is column order. T needs a default constructor: loading
/// uses it.
template <typename T> class EntityBuilder {
public:
    explicit EntityBuilder(QString name)
        : m_name(std::move(name))
    {
    }

    template <typename V>
    EntityBuilder &attribute(QString name, V T::*member, AttributeOptions<V> options = {})
    {
        AttributeDescription attribute = described(std::move(name), options);
        attribute.encode = [member](const ModelObject &object) {
            return ColumnTraits<V>::encode(static_cast<const T &>(object).*member);
        };
        const auto assign
            = [member, fallback = options.defaultValue](ModelObject &object, std::optional<V> &&decoded) {
                  V &field = static_cast<T &>(object).*member;
                  if (decoded)
                      field = std::move(*decoded);
                  else
                      field = fallback ? *fallback : V {};
              };
        setDecoders<V>(attribute, assign);
        m_attributes.push_back(std::move(attribute));
        return *this;
    }

    /// An attribute held in a part of the model that exists only while one of its fields is set
    /// (`std::unique_ptr<Part> T::*part`), so objects that leave them all empty do not pay for them. A
    /// missing part reads as the fields' empty values; decoding an empty value does not create it.
    template <typename Part, typename V>
    EntityBuilder &attribute(
        QString name, std::unique_ptr<Part> T::*part, V Part::*member, AttributeOptions<V> options = {})
    {
        AttributeDescription attribute = described(std::move(name), options);
        attribute.encode = [part, member](const ModelObject &object) {
            const std::unique_ptr<Part> &held = static_cast<const T &>(object).*part;
            return ColumnTraits<V>::encode(held ? (*held).*member : V {});
        };
        const auto assign = [part, member, fallback = options.defaultValue](
                                ModelObject &object, std::optional<V> &&decoded) {
            V field = decoded ? std::move(*decoded) : (fallback ? *fallback : V {});
            std::unique_ptr<Part> &held = static_cast<T &>(object).*part;
            if (!held && field == V {})
                return;
            if (!held)
                held = std::make_unique<Part>();
            (*held).*member = std::move(field);
        };
        setDecoders<V>(attribute, assign);
        m_attributes.push_back(std::move(attribute));
        return *this;
    }

    /// An attribute held with others in one value that many objects share (`SharedValue<Part> T::*part`).
    /// A row's fields are gathered first and the shared value looked up once the row is read, not once
    /// a field. A model holds at most one part of each type.
    template <typename Part, typename V>
    EntityBuilder &attribute(
        QString name, SharedValue<Part> T::*part, V Part::*member, AttributeOptions<V> options = {})
    {
        AttributeDescription attribute = described(std::move(name), options);
        attribute.encode = [part, member](const ModelObject &object) {
            return ColumnTraits<V>::encode((static_cast<const T &>(object).*part).get().*member);
        };
        // Every field of the part is decoded from each row, so the gathered part holds none of the last.
        const auto assign
            = [member, fallback = options.defaultValue](ModelObject &, std::optional<V> &&decoded) {
                  gathered<Part>().*member = decoded ? std::move(*decoded) : (fallback ? *fallback : V {});
              };
        setDecoders<V>(attribute, assign);
        m_attributes.push_back(std::move(attribute));
        if (std::find(m_sharedParts.begin(), m_sharedParts.end(), std::type_index(typeid(Part)))
            == m_sharedParts.end()) {
            m_sharedParts.emplace_back(typeid(Part));
            m_afterDecode.push_back([part](ModelObject &object) {
                static_cast<T &>(object).*part = SharedValue<Part>(gathered<Part>());
            });
        }
        return *this;
    }

    /// An attribute the model holds in a form of its own: `encode` makes the column's value from the
    /// object, `decode` hands the object what the column held (nothing for a missing value).
    template <typename V>
    EntityBuilder &attribute(
        QString name, SqlValue (*encode)(const T &), void (*decode)(T &, std::optional<V> &&))
    {
        AttributeDescription attribute = described(std::move(name), AttributeOptions<V> {});
        attribute.encode
            = [encode](const ModelObject &object) { return encode(static_cast<const T &>(object)); };
        const auto assign = [decode](ModelObject &object, std::optional<V> &&decoded) {
            decode(static_cast<T &>(object), std::move(decoded));
        };
        setDecoders<V>(attribute, assign);
        m_attributes.push_back(std::move(attribute));
        return *this;
    }

    /// A to-one reference, stored as the target's id. It mirrors a to-many on the target when that one names
    /// it as its inverse; otherwise it is one-way and becomes empty when its target is deleted.
    template <typename U>
    EntityBuilder &toOne(QString name, ToOne<U> T::*member, DeleteRule rule = DeleteRule::Nullify)
    {
        RelationshipDescription relationship;
        relationship.name = std::move(name);
        relationship.deleteRule = rule;
        relationship.target = &U::entity;
        relationship.toOne
            = [member](ModelObject &object) -> ToOneSlot & { return static_cast<T &>(object).*member; };
        m_relationships.push_back(std::move(relationship));
        return *this;
    }

    /// A to-many list, kept as the set of targets whose to-one `inverse` points here; not stored itself.
    template <typename U>
    EntityBuilder &toMany(
        QString name, ToMany<U> T::*member, QString inverse, DeleteRule rule = DeleteRule::Nullify)
    {
        RelationshipDescription relationship;
        relationship.name = std::move(name);
        relationship.isToMany = true;
        relationship.deleteRule = rule;
        relationship.target = &U::entity;
        relationship.inverseName = std::move(inverse);
        relationship.toMany
            = [member](ModelObject &object) -> ToManySlot & { return static_cast<T &>(object).*member; };
        m_relationships.push_back(std::move(relationship));
        return *this;
    }

    Entity build()
    {
        return Entity(
            m_name, [] { return std::static_pointer_cast<ModelObject>(std::make_shared<T>()); },
            std::move(m_attributes), std::move(m_relationships), std::move(m_afterDecode));
    }

private:
    /// What every kind of attribute declares alike: its column and options; the coding is the caller's.
    template <typename V>
    static AttributeDescription described(QString name, const AttributeOptions<V> &options)
    {
        AttributeDescription attribute;
        attribute.name = std::move(name);
        attribute.formerName = options.formerName;
        attribute.unique = options.unique;
        attribute.sqlType = ColumnTraits<V>::sqlType;
        if (options.defaultValue)
            attribute.defaultValue = ColumnTraits<V>::encode(*options.defaultValue);
        return attribute;
    }

    /// Both ways of reading the attribute (a value of a row, a cell where a load finds it) decode
    /// alike and hand the result to `assign`.
    template <typename V, typename Assign>
    static void setDecoders(AttributeDescription &attribute, Assign assign)
    {
        attribute.decode = [assign](ModelObject &object, SqlValue &&value) {
            assign(object, ColumnTraits<V>::decode(std::move(value)));
        };
        attribute.decodeCell
            = [assign](ModelObject &object, const SqlCell &cell) { assign(object, decodeColumn<V>(cell)); };
    }

    /// The fields of a shared part read from the row being decoded, on this thread.
    template <typename Part> static Part &gathered()
    {
        thread_local Part part;
        return part;
    }

    QString m_name;
    std::vector<std::type_index> m_sharedParts;
    std::vector<std::function<void(ModelObject &)>> m_afterDecode;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
};
