#include "platform/store/RelationshipLinker.h"

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <algorithm>

namespace {

void eraseMember(std::vector<ModelObject *> &members, ModelObject *member)
{
    // Newest members sit at the end and are the likeliest to go.
    auto it = std::find(members.rbegin(), members.rend(), member);
    if (it != members.rend())
        members.erase(std::next(it).base());
}

} // namespace

void RelationshipLinker::link(ModelObject &owner, int relationshipIndex, ModelObject *target)
{
    const Entity &entity = owner.entity();
    const RelationshipDescription &relationship = entity.relationships()[size_t(relationshipIndex)];
    const RelationshipDescription *inverse = entity.inverseOf(relationshipIndex);
    ToOneSlot &slot = relationship.toOne(owner);
    if (slot.m_target == target)
        return;
    if (slot.m_target && inverse)
        eraseMember(inverse->toMany(*slot.m_target).m_members, &owner);
    slot.m_target = target;
    if (target && inverse)
        inverse->toMany(*target).m_members.push_back(&owner);
}

void RelationshipLinker::ensureInInverse(ModelObject &owner, int relationshipIndex)
{
    const Entity &entity = owner.entity();
    const RelationshipDescription *inverse = entity.inverseOf(relationshipIndex);
    ModelObject *target = entity.relationships()[size_t(relationshipIndex)].toOne(owner).m_target;
    if (!target || !inverse)
        return;
    auto &members = inverse->toMany(*target).m_members;
    if (std::find(members.rbegin(), members.rend(), &owner) == members.rend())
        members.push_back(&owner);
}

void RelationshipLinker::leaveInverse(ModelObject &owner, int relationshipIndex)
{
    const Entity &entity = owner.entity();
    const RelationshipDescription *inverse = entity.inverseOf(relationshipIndex);
    ModelObject *target = entity.relationships()[size_t(relationshipIndex)].toOne(owner).m_target;
    if (target && inverse)
        eraseMember(inverse->toMany(*target).m_members, &owner);
}

void RelationshipLinker::appendMembers(ToManySlot &slot, const std::vector<ModelObject *> &members)
{
    slot.m_members.insert(slot.m_members.end(), members.begin(), members.end());
}

void RelationshipLinker::clearToMany(ModelObject &owner, int relationshipIndex)
{
    const Entity &entity = owner.entity();
    const RelationshipDescription *inverse = entity.inverseOf(relationshipIndex);
    ToManySlot &slot = entity.relationships()[size_t(relationshipIndex)].toMany(owner);
    std::vector<ModelObject *> members;
    members.swap(slot.m_members);
    for (ModelObject *member : members) {
        ToOneSlot &back = inverse->toOne(*member);
        if (back.m_target == &owner)
            back.m_target = nullptr;
    }
}

void RelationshipLinker::setTargetOnly(ModelObject &owner, int relationshipIndex, ModelObject *target)
{
    owner.entity().relationships()[size_t(relationshipIndex)].toOne(owner).m_target = target;
}

void RelationshipLinker::appendMemberOnly(ModelObject &owner, int relationshipIndex, ModelObject *member)
{
    auto &members = owner.entity().relationships()[size_t(relationshipIndex)].toMany(owner).m_members;
    if (std::find(members.begin(), members.end(), member) == members.end())
        members.push_back(member);
}

void RelationshipLinker::removeMemberOnly(ModelObject &owner, int relationshipIndex, ModelObject *member)
{
    eraseMember(owner.entity().relationships()[size_t(relationshipIndex)].toMany(owner).m_members, member);
}
