#pragma once

#include "platform/store/Entity.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelObject.h"
#include "platform/store/ObjectIdIndex.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

class ModelContainer;
struct SavedRows;

class SqliteConnection;
struct TableLayout;

/// Owns the in-memory graph of one container's models and writes its changes back in one transaction.
/// Another context's save is merged in as it commits: its rows replace saved values here field by field
/// (fields edited here and not yet saved stay), its deletions win. A save writes only the columns it changed.
class ModelContext : public QObject {
    Q_OBJECT

public:
    ~ModelContext() override;

    /// Null once the container has closed.
    ModelContainer *container() const { return m_container; }

    /// Takes ownership and returns the object to use: when an object with the same id is already here,
    /// that one takes the new values (attributes and to-one relationships) and is returned instead.
    template <typename T> T *insert(const std::shared_ptr<T> &object)
    {
        return static_cast<T *>(insertObject(object));
    }

    /// Deletes the object, applying the delete rules of its relationships; written at the next save.
    void remove(ModelObject *object) { removeObjects({object}); }

    /// Deletes every object of type T that matches; returns how many matched.
    template <typename T> qsizetype removeAll(const std::function<bool(const T &)> &predicate)
    {
        std::vector<ModelObject *> matches;
        for (T *object : fetch<T>({predicate, {}, {}, 0}))
            matches.push_back(object);
        removeObjects(matches);
        return qsizetype(matches.size());
    }

    /// Waits for the rest of the store's rows first when objects of type T may still be missing.
    template <typename T> std::vector<T *> fetch(const FetchDescriptor<T> &descriptor = {}) const
    {
        if (!holdsAll(T::entity()))
            ensureWhole();
        return fetchLoaded(descriptor);
    }

    /// As fetch, without waiting for the rest of the store's rows: for a reader whose predicate matches
    /// only objects the first phase of the load holds (see recentSince).
    template <typename T> std::vector<T *> fetchLoaded(const FetchDescriptor<T> &descriptor = {}) const
    {
        std::vector<T *> result;
        const bool stopEarly = descriptor.sortBy.empty() && descriptor.limit.has_value();
        const size_t wanted = stopEarly ? size_t(descriptor.offset + *descriptor.limit) : 0;
        for (const auto &object : objectsOf(T::entity())) {
            ++m_objectsWalked;
            if (object->m_state & ModelObject::Deleted)
                continue;
            T *typed = static_cast<T *>(object.get());
            if (!descriptor.predicate || descriptor.predicate(*typed))
                result.push_back(typed);
            if (stopEarly && result.size() >= wanted)
                break;
        }
        if (!descriptor.sortBy.empty()) {
            std::stable_sort(result.begin(), result.end(), [&descriptor](const T *a, const T *b) {
                for (const SortDescriptor<T> &sort : descriptor.sortBy) {
                    if (const int order = sort.compare(*a, *b))
                        return order < 0;
                }
                return false;
            });
        }
        const size_t offset = std::min(result.size(), size_t(std::max<qsizetype>(0, descriptor.offset)));
        result.erase(result.begin(), result.begin() + qsizetype(offset));
        if (descriptor.limit && result.size() > size_t(*descriptor.limit))
            result.resize(size_t(std::max<qsizetype>(0, *descriptor.limit)));
        return result;
    }

    template <typename T> qsizetype fetchCount(const FetchDescriptor<T> &descriptor = {}) const
    {
        if (!descriptor.predicate && !descriptor.limit && descriptor.offset == 0) {
            if (!holdsAll(T::entity()))
                ensureWhole();
            return liveCount(T::entity());
        }
        return qsizetype(
            fetch(FetchDescriptor<T> {descriptor.predicate, {}, descriptor.limit, descriptor.offset}).size());
    }

    /// The live object of type T with this id, through the id index; null when there is none.
    template <typename T> T *find(const QUuid &id) const
    {
        ModelObject *found = findObject(T::entity(), id);
        if (!found && !holdsAll(T::entity())) {
            ensureWhole();
            found = findObject(T::entity(), id);
        }
        return static_cast<T *>(found);
    }

    /// Whether every row of the store is here. A store opened with load phases reads the recent rows of
    /// one type and every other type's rows at open, and the rest on a worker thread. Until they are taken
    /// in, a fetch of a type not yet whole, a lookup that misses in one, every insert, change, deletion,
    /// save and rollback first takes them in (waiting for the worker: the main thread blocks then), so
    /// nothing reads a partial list as whole or writes over rows not read yet. A model whose to-many list
    /// holds objects of the recent type calls ensureWhole() in its getter.
    bool isWhole() const { return !m_later; }
    /// Whether every object of this type is here already.
    bool holdsAll(const Entity &entity) const;
    /// Takes in the rest of the rows now. When that happens here rather than on its own turn, the
    /// `changed` of origin Load and `becameWhole` follow on the next turn, so no listener runs inside the
    /// caller's own read or save.
    void ensureWhole() const;
    /// While the load's first phase is all there is of `entity`: the `since` its condition held with.
    std::optional<qint64> recentSince(const Entity &entity) const;

    /// How many objects the fetches have walked since the context was made; a lookup by id walks none.
    /// What shows that a path finds its records through an index rather than a scan.
    qint64 objectsWalked() const { return m_objectsWalked; }

    bool hasChanges() const { return !m_pending.empty() || !m_removed.empty(); }

    /// Writes every insert, change and deletion in one transaction, then emits one `changed` signal.
    /// Throws StoreError when it fails; the file is then as before and the changes stay unsaved here.
    void save(const QString &reason);
    /// Drops unsaved changes: inserted objects leave, deleted ones return, changed ones get their saved
    /// values.
    void rollback();
    /// Drops the unsaved changes of these objects only, as rollback() does; every other object keeps
    /// its unsaved changes for the next save.
    void rollback(const std::vector<ModelObject *> &objects);

    /// Runs at the start of every save on each inserted or changed object of the type, so a value kept
    /// from the others (when each synced field last changed here) follows every change, whoever made
    /// it. One per type; a later call replaces it.
    void setBeforeSave(const Entity &entity, std::function<void(ModelObject &)> hook);

Q_SIGNALS:
    void changed(const ModelChange &change);
    /// Every row of the store is here (see isWhole); after the `changed` that brought them.
    void becameWhole();

private:
    friend class ModelContainer;
    friend class ModelObject;
    friend class StoreBulk;

    struct EntityObjects {
        std::vector<std::shared_ptr<ModelObject>> objects; ///< insertion order; deleted ones stay until save
        ObjectIdIndex byId; ///< live objects only
        bool needsCompaction = false;
    };
    struct PendingLink {
        ModelObject *owner;
        int relationshipIndex;
        QUuid targetId;
    };

    /// With `phased`, the configuration's load phases apply (the main context's first load only).
    ModelContext(ModelContainer &container, bool phased);

    struct LoadPiece;
    struct LaterLoad;

    void load(bool phased);
    /// Pieces for these tables' rows: whole tables, or rowid stretches of large ones when `apart`.
    std::vector<LoadPiece> planPieces(SqliteConnection &db, const std::vector<size_t> &tables,
        const std::vector<qint64> &rows, bool apart) const;
    /// Reads the pieces on `db`, and on a second connection at once when `apart`.
    void readPieces(
        SqliteConnection &db, std::vector<LoadPiece> &pieces, const std::vector<qint64> &rows, bool apart);
    void loadPiece(SqliteConnection &db, const TableLayout &layout, qint64 rows, LoadPiece &piece);
    /// The second phase's reading, on the worker thread (or here, when that failed).
    void readLater(SqliteConnection &db, LaterLoad &later);
    /// Orders, indexes and links the second phase's objects as a load of every row at once would have
    /// left them, off the main thread: links among them are made here, links into the first phase's
    /// objects are kept for completeLoad. Reads the first phase's objects and indexes only, which nothing
    /// changes before the rest is taken in.
    void linkLater(LaterLoad &later) const;
    /// Takes the second phase's objects in and makes their links into the first phase's objects.
    void completeLoad(bool announceNow);
    /// Writes the changed columns of a stored object; false when the whole row must be written instead.
    bool writeChangedColumns(ModelObject &object, const Row &row);
    void mergeSaved(const std::vector<SavedRows> &saved, const QString &reason);
    void containerClosed();

    ModelObject *insertObject(const std::shared_ptr<ModelObject> &object);
    void removeObjects(const std::vector<ModelObject *> &roots);
    bool adopt(ModelObject &object);
    void updateExisting(ModelObject &existing, ModelObject &incoming);
    void restoreDeleted(ModelObject &object);

    void markDeleted(ModelObject &object, std::vector<ModelObject *> &doomed);
    void unlinkDeleted(ModelObject &object);
    void clearOneWayReferences(const std::vector<ModelObject *> &doomed, bool recordChanges);
    void unlinkQuietly(ModelObject &object);
    void detach(ModelObject &object);
    /// Queues the row's to-one references; with `includeEmpty`, empty ones too, so links can be cleared.
    void collectLinks(const Entity &entity, ModelObject &owner, const Row &row,
        std::vector<PendingLink> &links, bool includeEmpty = false) const;
    void resolveLinks(const std::vector<PendingLink> &links);
    void compact();
    /// Frees what compact() took out once the views that reload a turn after a change have done so.
    void scheduleFreeing();
    void freeNext();
    /// Gives the connection's page cache back once this context's saves since the last time wrote
    /// many rows (a bulk of them counts as one, at its end).
    void releaseCachedPagesAfterBulk();
    /// The work of rollback(), for the chosen objects only (all when null).
    void rollbackWhere(const QSet<const ModelObject *> *chosen);
    ModelChange takeChange(ModelChange::Origin origin, const QString &reason);

    void noteChanged(ModelObject &object);
    void noteTouched(const ModelObject &object);

    const std::vector<std::shared_ptr<ModelObject>> &objectsOf(const Entity &entity) const;
    qsizetype liveCount(const Entity &entity) const;
    ModelObject *findObject(const Entity &entity, const QUuid &id) const;
    EntityObjects *storeFor(const Entity &entity);

    ModelContainer *m_container;
    std::unordered_map<const Entity *, EntityObjects> m_objects;
    /// For each model type, the one-way to-one references that point at it: (owner type, relationship index).
    std::unordered_map<const Entity *, std::vector<std::pair<const Entity *, int>>> m_oneWayReferrers;
    std::vector<ModelObject *> m_pending; ///< inserted or changed since the last save
    std::vector<ModelObject *> m_removed; ///< deleted since the last save
    QSet<QString> m_touchedEntities;
    QSet<QUuid> m_touchedIds;
    std::unordered_map<const Entity *, std::function<void(ModelObject &)>> m_beforeSave;
    std::unique_ptr<LaterLoad> m_later; ///< the load's second phase, until taken in
    /// Deleted objects taken out of the lists, not yet freed: a view that reloads on a later turn
    /// still lists them until then (see compact). Those in m_freeing go at the next round.
    std::vector<std::shared_ptr<ModelObject>> m_unfreed;
    std::vector<std::shared_ptr<ModelObject>> m_freeing;
    QTimer m_freeTimer;
    mutable qint64 m_objectsWalked = 0;
    qsizetype m_rowsSinceCacheRelease = 0;
};
