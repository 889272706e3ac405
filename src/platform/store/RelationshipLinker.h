#pragma once

#include <vector>

class ModelObject;
class ToManySlot;

/// Moves objects between relationship ends without recording changes: the shared step of
/// setters, loading, merging and rollback.
class RelationshipLinker {
public:
    /// Points `owner`'s to-one at `target` and moves `owner` from the old target's inverse list to the new
    /// one's.
    static void link(ModelObject &owner, int relationshipIndex, ModelObject *target);
    /// Adds `owner` to its to-one target's inverse list when it is not there yet (after an insert).
    static void ensureInInverse(ModelObject &owner, int relationshipIndex);
    /// Takes `owner` out of its to-one target's inverse list, keeping the to-one end.
    static void leaveInverse(ModelObject &owner, int relationshipIndex);
    /// Empties `slot`'s list of `owner` and clears the members' to-one ends, without recording changes.
    static void clearToMany(ModelObject &owner, int relationshipIndex);
    /// One end only: for objects not in a context yet, linked both ways when inserted.
    static void setTargetOnly(ModelObject &owner, int relationshipIndex, ModelObject *target);
    static void appendMemberOnly(ModelObject &owner, int relationshipIndex, ModelObject *member);
    /// Appends members whose to-one ends point at the list's owner already.
    static void appendMembers(ToManySlot &slot, const std::vector<ModelObject *> &members);
    static void removeMemberOnly(ModelObject &owner, int relationshipIndex, ModelObject *member);
};
