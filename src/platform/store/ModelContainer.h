#pragma once

#include "platform/store/SchemaMigrator.h"
#include "platform/store/SqliteConnection.h"

#include <QObject>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class Entity;
class ModelContext;

/// What a writable store file reads at open, and what it reads afterwards on a worker thread
/// (see ModelContext::isWhole): a first screen needs the recent rows, not years of them.
struct StoreLoadPhases {
    /// Read at open only where `recentWhere` holds, the rest afterwards.
    const Entity *recent = nullptr;
    /// An SQL condition on that table's columns; its one parameter, written ?1, is `since`.
    QString recentWhere;
    qint64 since = 0;
    /// Read whole afterwards; so is every type with a to-one reference to one of them or to `recent`.
    std::vector<const Entity *> later;
    /// A store of fewer rows is read at once.
    qint64 minimumRows = 20000;
};

/// Where and how a container opens its store.
struct StoreConfiguration {
    QString path; ///< the SQLite file; its "-wal" and "-shm" companions sit beside it
    bool inMemory = false;
    bool readOnly = false;
    /// Only for a writable file; without it everything is read at open.
    std::optional<StoreLoadPhases> phases;

    static StoreConfiguration file(const QString &path) { return {path, false, false, {}}; }
    static StoreConfiguration readOnlyFile(const QString &path) { return {path, false, true, {}}; }
    static StoreConfiguration memory() { return {{}, true, false, {}}; }
};

/// Rows written by one save, handed to the container's other contexts.
struct SavedRows {
    const Entity *entity = nullptr;
    std::vector<Row> upserted;
    std::vector<QUuid> deleted;
};

/// Owns one store file (in WAL mode) or an in-memory store, its schema for a list of model types,
/// the main context and the connection every context writes through. Main thread only.
class ModelContainer : public QObject {
    Q_OBJECT

public:
    /// Opens or creates the store and loads the main context. Throws StoreError when the file cannot be
    /// opened, is damaged (SQLite's own errors or its quick check), or holds a schema these declarations
    /// cannot read; the file is closed by then. A writable store's files are made its owner's alone.
    static std::unique_ptr<ModelContainer> open(
        const StoreConfiguration &configuration, const std::vector<const Entity *> &entities);

    /// Writes a consistent copy of a store file (live or not) through SQLite's backup API, never a raw file
    /// copy. The copy is a single file (no "-wal"), replaced only once complete. Throws StoreError.
    static void copyStore(const QString &sourcePath, const QString &destinationPath);

    /// A store's files in the order every copy, move and deletion walks them: the store, "-wal", "-shm".
    static QStringList filePaths(const QString &storePath);

    ~ModelContainer() override;

    ModelContext &mainContext() { return *m_mainContext; }
    /// A further context over the same store, loaded now; it must not outlive the container.
    std::unique_ptr<ModelContext> makeContext();

    /// A consistent copy of this store, including changes still in the "-wal" file. Throws StoreError.
    void backupTo(const QString &destinationPath) const;

    const StoreConfiguration &configuration() const { return m_configuration; }
    bool isReadOnly() const { return m_configuration.readOnly; }
    /// Whether the file holds the table of @p entity: a read-only open of a foreign file finds none.
    bool storesTable(const Entity &entity) const;
    const std::vector<const Entity *> &entities() const { return m_entities; }

private:
    friend class ModelContext;

    ModelContainer(const StoreConfiguration &configuration, const std::vector<const Entity *> &entities);
    void openStore();
    /// A file that needs nothing written first is checked beside the load (see awaitIntegrity).
    void openWritable();
    static void checkIntegrity(SqliteConnection &db);
    /// Waits for the check running beside the load; throws its finding.
    void awaitIntegrity();
    void checkRelationshipTargets() const;

    SqliteConnection &connection() { return m_db; }
    /// While a bulk of saves lands, the page cache is kept small (see ModelContainer.cpp); after, it
    /// is the size single saves want again.
    void setBulkPageCache(bool bulk);
    const std::vector<TableLayout> &layouts() const { return m_layouts; }
    SqliteStatement &upsertStatement(const Entity &entity);
    SqliteStatement &deleteStatement(const Entity &entity);
    SqliteStatement &updateStatement(const Entity &entity, const std::vector<int> &positions, bool atRowid);
    void addContext(ModelContext *context);
    void removeContext(ModelContext *context);
    void broadcastSave(ModelContext *origin, const std::vector<SavedRows> &saved, const QString &reason);

    StoreConfiguration m_configuration;
    std::vector<const Entity *> m_entities;
    SqliteConnection m_db;
    std::vector<TableLayout> m_layouts;
    std::unordered_map<const Entity *, SqliteStatement> m_upserts;
    std::unordered_map<const Entity *, SqliteStatement> m_deletes;
    /// Keyed by entity, changed row positions and whether at a rowid; a few shapes per model in practice.
    std::map<std::tuple<const Entity *, std::vector<int>, bool>, SqliteStatement> m_updates;
    std::vector<ModelContext *> m_contexts;
    /// The integrity check beside the load, on its own connection, and what it found.
    std::thread m_check;
    std::exception_ptr m_checkFailure;
    std::unique_ptr<ModelContext> m_mainContext;
    bool m_bulkPageCache = false;
};
