#include "platform/store/ObjectIdIndex.h"

#include "platform/store/ModelObject.h"

#include <bit>
#include <cstring>

namespace {

constexpr size_t smallestCapacity = 16;

size_t hashOf(const QUuid &id)
{
    quint64 halves[2];
    static_assert(sizeof(halves) == sizeof(QUuid));
    std::memcpy(halves, &id, sizeof(halves));
    // Ids made by hand (tests, fixtures) differ in a few bits only: mix every bit into the low ones.
    quint64 h = halves[0] ^ (halves[1] * 0x9e3779b97f4a7c15ULL);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return size_t(h);
}

/// Kept at most three quarters full, so a search ends after a few slots.
size_t capacityFor(qsizetype count)
{
    return std::max(smallestCapacity, std::bit_ceil(size_t(count) * 4 / 3 + 1));
}

} // namespace

size_t ObjectIdIndex::slotOf(const QUuid &id) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = hashOf(id) & mask;
    while (m_slots[slot] && m_slots[slot]->id() != id)
        slot = (slot + 1) & mask;
    return slot;
}

ModelObject *ObjectIdIndex::value(const QUuid &id) const
{
    if (m_slots.empty())
        return nullptr;
    return m_slots[slotOf(id)];
}

void ObjectIdIndex::insert(ModelObject *object)
{
    if (size_t(m_size + 1) * 4 > m_slots.size() * 3)
        rehash(capacityFor(m_size + 1));
    ModelObject *&slot = m_slots[slotOf(object->id())];
    if (!slot)
        ++m_size;
    slot = object;
}

void ObjectIdIndex::remove(const QUuid &id)
{
    if (m_slots.empty())
        return;
    const size_t mask = m_slots.size() - 1;
    size_t hole = slotOf(id);
    if (!m_slots[hole])
        return;
    m_slots[hole] = nullptr;
    --m_size;
    // Later objects of the same run move up into the hole when their home slot lies at or before it,
    // so no search stops early at an empty slot.
    for (size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
        const size_t home = hashOf(m_slots[next]->id()) & mask;
        const bool homeAfterHole
            = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeAfterHole)
            continue;
        m_slots[hole] = m_slots[next];
        m_slots[next] = nullptr;
        hole = next;
    }
}

void ObjectIdIndex::reserve(qsizetype count)
{
    if (capacityFor(count) > m_slots.size())
        rehash(capacityFor(count));
}

void ObjectIdIndex::rehash(size_t capacity)
{
    std::vector<ModelObject *> old(capacity, nullptr);
    old.swap(m_slots);
    const size_t mask = capacity - 1;
    for (ModelObject *object : old) {
        if (!object)
            continue;
        size_t slot = hashOf(object->id()) & mask;
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = object;
    }
}
