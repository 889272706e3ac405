#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

/// What one save, rollback or merge of another context's save changed: one signal per event.
struct ModelChange {
    enum class Origin {
        Save, ///< this context saved
        Merge, ///< another context on the same container saved
        Rollback, ///< this context dropped its unsaved changes
        Load, ///< the rest of the store's rows, read after open, were taken in
    };

    Origin origin = Origin::Save;
    QString reason;
    /// Model types with inserted, changed or deleted objects, or whose relationship lists changed.
    QSet<QString> entityNames;
    /// Ids of the objects inserted, changed or deleted.
    QSet<QUuid> objectIds;

    template <typename T> bool touches() const { return entityNames.contains(T::entity().name()); }
};
