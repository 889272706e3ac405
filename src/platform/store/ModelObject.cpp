#include "platform/store/ModelObject.h"

#include "platform/store/Entity.h"
#include "platform/store/ModelContext.h"
#include "platform/store/RelationshipLinker.h"
#include "platform/store/StoreLogging.h"

ModelObject::~ModelObject() = default;

void ModelObject::setId(const QUuid &id)
{
    Q_ASSERT_X(!m_context, "ModelObject::setId", "the id of an inserted object is fixed");
    if (!m_context)
        m_id = id;
}

void ModelObject::willChange()
{
    // A change is saved with the rest of the store's rows in: the save, and links moved now, need them.
    if (m_context && !m_context->isWhole())
        m_context->ensureWhole();
    if (!m_context || (m_state & (Inserted | Detached)) || m_snapshot)
        return;
    m_snapshot = std::make_unique<Row>(modelEntity().encode(*this));
}

void ModelObject::didChange()
{
    if (m_context && !(m_state & Detached))
        m_context->noteChanged(*this);
}

void ModelObject::setToOne(ToOneSlot &slot, ModelObject *target)
{
    if (slot.target() == target)
        return;
    const int index = modelEntity().relationshipIndexOf(*this, &slot);
    if (target && target->isDeleted()) {
        // A deleted object is freed at the next save; a reference to it would dangle.
        qCWarning(lcStore) << "ignored a reference to a deleted" << target->entity().name();
        return;
    }
    if (!m_context || (m_state & Deleted)) {
        // Linked both ways when this object is inserted.
        RelationshipLinker::setTargetOnly(*this, index, target);
        return;
    }
    if (target && target->m_context != m_context && !m_context->adopt(*target)) {
        Q_ASSERT_X(false, "ModelObject::setToOne", "the target belongs to another context");
        return;
    }
    ModelObject *previous = slot.target();
    willChange();
    RelationshipLinker::link(*this, index, target);
    didChange();
    if (previous)
        m_context->noteTouched(*previous);
    if (target)
        m_context->noteTouched(*target);
}

void ModelObject::appendToMany(ToManySlot &slot, ModelObject *member)
{
    if (!member)
        return;
    const int index = modelEntity().relationshipIndexOf(*this, &slot);
    const RelationshipDescription *inverse = modelEntity().inverseOf(index);
    member->setToOne(inverse->toOne(*member), this);
    if (!m_context) {
        RelationshipLinker::appendMemberOnly(*this, index, member);
        return;
    }
    if (!member->m_context)
        m_context->adopt(*member);
}

void ModelObject::removeFromToMany(ToManySlot &slot, ModelObject *member)
{
    if (!member)
        return;
    const int index = modelEntity().relationshipIndexOf(*this, &slot);
    const RelationshipDescription *inverse = modelEntity().inverseOf(index);
    ToOneSlot &back = inverse->toOne(*member);
    if (back.target() == this)
        member->setToOne(back, nullptr);
    if (!m_context)
        RelationshipLinker::removeMemberOnly(*this, index, member);
}
