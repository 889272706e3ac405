// ModelContext: writing changes, dropping them, and taking in another context's saves.
#include "platform/store/ColumnTraits.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/RelationshipLinker.h"
#include "platform/store/StoreBulk.h"
#include "platform/store/StoreLogging.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype bulkSaveRows = 1000;

SavedRows &rowsFor(std::vector<SavedRows> &saved, const Entity &entity)
{
    for (SavedRows &rows : saved) {
        if (rows.entity == &entity)
            return rows;
    }
    saved.push_back({&entity, {}, {}});
    return saved.back();
}

void writeRow(SqliteStatement &statement, const Row &row)
{
    for (size_t i = 0; i < row.size(); ++i)
        statement.bind(int(i) + 1, row[i]);
    statement.step();
    statement.reset();
}

/// Row positions (never the id) whose value differs between the two rows.
std::vector<int> differingPositions(const Row &row, const Row &snapshot)
{
    std::vector<int> positions;
    for (size_t i = 1; i < row.size() && i < snapshot.size(); ++i) {
        if (row[i] != snapshot[i])
            positions.push_back(int(i));
    }
    return positions;
}

} // namespace

void ModelContext::save(const QString &reason)
{
    Q_ASSERT_X(
        QThread::currentThread() == thread(), "ModelContext::save", "the store lives on the main thread");
    if (!m_container)
        throw StoreError(StoreError::Kind::WriteFailed, u"the store is closed"_s);
    if (!hasChanges())
        return;
    if (m_container->isReadOnly())
        throw StoreError(StoreError::Kind::ReadOnly, u"cannot save \"%1\""_s.arg(reason));
    // The rest of a phased load is read from the file as it was at open: nothing is written before.
    for (ModelContext *context : m_container->m_contexts)
        context->ensureWhole();
    if (!m_beforeSave.empty()) {
        // A hook changes only its own object, which is pending already.
        const std::vector<ModelObject *> pending = m_pending;
        for (ModelObject *object : pending) {
            if (object->m_state & ModelObject::Deleted)
                continue;
            const auto hook = m_beforeSave.find(&object->entity());
            if (hook != m_beforeSave.end())
                hook->second(*object);
        }
    }

    const bool bulk = StoreBulks::areOpen(*this);
    if (bulk)
        m_container->setBulkPageCache(true);
    SqliteConnection &db = m_container->connection();
    std::vector<SavedRows> saved;
    // The written rows are kept only for other contexts to take in: a first save of a large store would
    // otherwise hold a second copy of it.
    const bool othersListen = m_container->m_contexts.size() > 1;
    // IMMEDIATE takes the write lock now, so no later statement fails busy halfway.
    db.exec(u"BEGIN IMMEDIATE"_s);
    try {
        // Deletions first: a new object may reuse a deleted one's id or unique value.
        for (ModelObject *object : m_removed) {
            if (object->m_state & ModelObject::Inserted)
                continue;
            writeRow(
                m_container->deleteStatement(object->entity()), {ColumnTraits<QUuid>::encode(object->m_id)});
            rowsFor(saved, object->entity()).deleted.push_back(object->m_id);
        }
        for (ModelObject *object : m_pending) {
            if (object->m_state & ModelObject::Deleted)
                continue;
            Row row = object->entity().encode(*object);
            if (!writeChangedColumns(*object, row)) {
                writeRow(m_container->upsertStatement(object->entity()), row);
                // Wrong when the upsert updated a row stored meanwhile: the next write checks the id.
                object->setRowidHint(db.lastInsertRowid());
            }
            if (othersListen)
                rowsFor(saved, object->entity()).upserted.push_back(std::move(row));
        }
        db.exec(u"COMMIT"_s);
    } catch (const StoreError &error) {
        try {
            db.exec(u"ROLLBACK"_s);
        } catch (const StoreError &) {
            // SQLite already rolled back after the failure.
        }
        qCWarning(lcStore) << "save failed:" << reason << error.message();
        throw;
    }

    const qsizetype written = qsizetype(m_pending.size() + m_removed.size());
    for (ModelObject *object : m_pending) {
        if (!(object->m_state & ModelObject::Deleted)) {
            object->m_state = 0;
            object->m_snapshot.reset();
        }
    }
    for (ModelObject *object : m_removed) {
        object->m_state = ModelObject::Deleted | ModelObject::Detached;
        object->m_context = nullptr;
        object->m_snapshot.reset();
    }
    m_pending.clear();
    m_removed.clear();
    compact();
    m_rowsSinceCacheRelease += written;
    // A pull saved in slices keeps the cache until its last slice: the next slice reads those pages.
    if (!bulk)
        releaseCachedPagesAfterBulk();
    qCInfo(lcStore) << "saved" << written << "objects:" << reason;
    const ModelChange change = takeChange(ModelChange::Origin::Save, reason);
    // Other contexts first: a listener below may save again, and its rows must reach them after these.
    m_container->broadcastSave(this, saved, reason);
    Q_EMIT changed(change);
    scheduleFreeing();
}

void ModelContext::setBeforeSave(const Entity &entity, std::function<void(ModelObject &)> hook)
{
    if (hook)
        m_beforeSave[&entity] = std::move(hook);
    else
        m_beforeSave.erase(&entity);
}

bool ModelContext::writeChangedColumns(ModelObject &object, const Row &row)
{
    // Only the columns this context changed are written, so a value another context or process saved to
    // the same row meanwhile survives. New rows, and changes without the saved values, write whole rows.
    if ((object.m_state & ModelObject::Inserted) || !object.m_snapshot)
        return false;
    const std::vector<int> positions = differingPositions(row, *object.m_snapshot);
    if (positions.empty())
        return true;
    const auto update = [&](bool atRowid) {
        SqliteStatement &statement = m_container->updateStatement(object.entity(), positions, atRowid);
        int index = 1;
        for (int position : positions)
            statement.bind(index++, row[size_t(position)]);
        if (atRowid)
            statement.bind(index++, SqlValue(qint64(object.m_rowid)));
        statement.bind(index, row[0]);
        statement.step();
        statement.reset();
        return m_container->connection().changes() > 0;
    };
    if (object.m_rowid != 0) {
        if (update(true))
            return true;
        // Moved in the file by another writer: found by its id.
        object.m_rowid = 0;
    }
    // A row deleted underneath (another process) is written back whole rather than lost.
    return update(false);
}

void ModelContext::rollback()
{
    if (!hasChanges())
        return;
    rollbackWhere(nullptr);
    qCInfo(lcStore) << "rolled back unsaved changes";
    const ModelChange change = takeChange(ModelChange::Origin::Rollback, {});
    Q_EMIT changed(change);
    scheduleFreeing();
}

void ModelContext::rollback(const std::vector<ModelObject *> &objects)
{
    QSet<const ModelObject *> chosen;
    ModelChange change {ModelChange::Origin::Rollback, {}, {}, {}};
    for (const ModelObject *object : objects) {
        if (!object || object->m_context != this)
            continue;
        chosen.insert(object);
        change.entityNames.insert(object->entity().name());
        change.objectIds.insert(object->m_id);
    }
    if (chosen.isEmpty())
        return;
    rollbackWhere(&chosen);
    // The other objects' touches stay for the save that writes them.
    Q_EMIT changed(change);
    scheduleFreeing();
}

void ModelContext::rollbackWhere(const QSet<const ModelObject *> *chosen)
{
    const auto picked = [chosen](const ModelObject *object) { return !chosen || chosen->contains(object); };
    std::vector<ModelObject *> keptPending;
    std::vector<ModelObject *> keptRemoved;
    // Inserted objects leave first, so the restored references below cannot find them.
    std::vector<ModelObject *> restored;
    for (ModelObject *object : m_pending) {
        if (!picked(object)) {
            keptPending.push_back(object);
        } else if (object->m_state & ModelObject::Inserted) {
            unlinkQuietly(*object);
            detach(*object);
            object->m_context = nullptr;
        } else if (!(object->m_state & ModelObject::Deleted)) {
            restored.push_back(object);
        }
    }
    for (ModelObject *object : m_removed) {
        if (!picked(object)) {
            keptRemoved.push_back(object);
            continue;
        }
        if (object->m_state & ModelObject::Detached)
            continue;
        object->m_state &= ~ModelObject::Deleted;
        storeFor(object->entity())->byId.insert(object);
        restored.push_back(object);
    }
    std::vector<PendingLink> links;
    for (ModelObject *object : restored) {
        if (object->m_snapshot) {
            Row row = std::move(*object->m_snapshot);
            object->m_snapshot.reset();
            collectLinks(object->entity(), *object, row, links, true);
            object->entity().decodeAttributes(*object, row);
        }
        object->m_state = 0;
    }
    resolveLinks(links);
    m_pending = std::move(keptPending);
    m_removed = std::move(keptRemoved);
    compact();
}

void ModelContext::mergeSaved(const std::vector<SavedRows> &saved, const QString &reason)
{
    ensureWhole();
    QSet<QString> entityNames;
    QSet<QUuid> objectIds;
    std::vector<PendingLink> links;
    const auto pendingDeletion = [this](const Entity &entity, const QUuid &id) -> ModelObject * {
        for (ModelObject *object : m_removed) {
            if (object->m_id == id && &object->entity() == &entity)
                return object;
        }
        return nullptr;
    };

    // Deletions first, as the save wrote them.
    std::vector<ModelObject *> gone;
    for (const SavedRows &rows : saved) {
        for (const QUuid &id : rows.deleted) {
            entityNames.insert(rows.entity->name());
            objectIds.insert(id);
            ModelObject *object = findObject(*rows.entity, id);
            if (!object)
                object = pendingDeletion(*rows.entity, id);
            if (!object || (object->m_state & ModelObject::Inserted))
                continue;
            unlinkQuietly(*object);
            std::erase(m_pending, object);
            std::erase(m_removed, object);
            detach(*object);
            object->m_context = nullptr;
            gone.push_back(object);
        }
    }
    for (const SavedRows &rows : saved) {
        const Entity &entity = *rows.entity;
        EntityObjects *store = storeFor(entity);
        if (!store)
            continue;
        entityNames.insert(entity.name());
        for (const Row &row : rows.upserted) {
            const QUuid id = ColumnTraits<QUuid>::decode(SqlValue(row[0])).value_or(QUuid());
            objectIds.insert(id);
            ModelObject *object = store->byId.value(id);
            if (!object)
                object = pendingDeletion(entity, id);
            if (object && (object->m_state & ModelObject::Inserted))
                continue; // this context's own insert updates the row when it saves
            if (object && object->m_snapshot) {
                // Fields edited here and not saved stay; every other field takes the saved value. Rollback
                // now returns to the saved row.
                Row merged = entity.encode(*object);
                for (size_t i = 1; i < merged.size() && i < row.size(); ++i) {
                    if (merged[i] == (*object->m_snapshot)[i])
                        merged[i] = row[i];
                }
                *object->m_snapshot = row;
                collectLinks(entity, *object, merged, links, true);
                entity.decodeAttributes(*object, merged);
                continue;
            }
            if (!object) {
                std::shared_ptr<ModelObject> created = entity.create();
                object = created.get();
                object->m_context = this;
                object->m_id = id; // the index keys it by its own id, before the row is decoded
                store->objects.push_back(std::move(created));
                store->byId.insert(object);
            }
            Row copy = row;
            collectLinks(entity, *object, copy, links, true);
            entity.decodeAttributes(*object, copy);
        }
    }

    clearOneWayReferences(gone, false);
    resolveLinks(links);
    compact();

    const ModelChange change {ModelChange::Origin::Merge, reason, entityNames, objectIds};
    Q_EMIT changed(change);
    scheduleFreeing();
}

void ModelContext::releaseCachedPagesAfterBulk()
{
    // A bulk of saves (a first pull) fills the page cache with pages a later small save seldom needs:
    // tens of megabytes held for nothing.
    if (!m_container)
        return;
    m_container->setBulkPageCache(false);
    if (m_rowsSinceCacheRelease < bulkSaveRows)
        return;
    m_rowsSinceCacheRelease = 0;
    m_container->connection().releaseCachedPages();
}
