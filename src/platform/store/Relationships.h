#pragma once

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <vector>

class ModelObject;

/// The stored end of a to-one relationship; a model holds a `ToOne<T>` and sets it through
/// `ModelObject::setToOne`.
class ToOneSlot {
public:
    ModelObject *target() const { return m_target; }

private:
    friend class ModelObject;
    friend class RelationshipLinker;
    ModelObject *m_target = nullptr;
};

/// The derived end of a to-many relationship: kept in step with the inverse to-one ends.
class ToManySlot {
public:
    const std::vector<ModelObject *> &members() const { return m_members; }
    qsizetype size() const { return qsizetype(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }
    bool contains(const ModelObject *member) const
    {
        return std::find(m_members.begin(), m_members.end(), member) != m_members.end();
    }

private:
    friend class RelationshipLinker;
    std::vector<ModelObject *> m_members;
};

template <typename T> class ToOne : public ToOneSlot {
public:
    // T must be complete where this is called: define relationship getters in the model's .cpp.
    T *get() const { return static_cast<T *>(target()); }
};

template <typename T> class ToMany : public ToManySlot {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T *const *;
        using reference = T *;

        const_iterator() = default;
        explicit const_iterator(std::vector<ModelObject *>::const_iterator it)
            : m_it(it)
        {
        }
        T *operator*() const { return static_cast<T *>(*m_it); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++m_it;
            return copy;
        }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }

    private:
        std::vector<ModelObject *>::const_iterator m_it;
    };

    T *at(qsizetype index) const { return static_cast<T *>(members()[size_t(index)]); }
    const_iterator begin() const { return const_iterator(members().begin()); }
    const_iterator end() const { return const_iterator(members().end()); }
    std::vector<T *> toVector() const { return {begin(), end()}; }
};
