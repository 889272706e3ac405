#include "platform/store/ModelContainer.h"

#include "platform/store/Entity.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreFileModes.h"
#include "platform/store/StoreLogging.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Copies `source` into a fresh single-file database at `destinationPath`, replacing it only when complete.
void backupConnection(sqlite3 *source, const QString &destinationPath)
{
    // Replacing the file a connection reads from would destroy the store being copied.
    const char *sourceFile = sqlite3_db_filename(source, "main");
    if (sourceFile && *sourceFile
        && QFileInfo(QString::fromUtf8(sourceFile)).canonicalFilePath()
            == QFileInfo(destinationPath).canonicalFilePath()) {
        throw StoreError(
            StoreError::Kind::BackupFailed, u"%1 is the store being copied"_s.arg(destinationPath));
    }
    const QString partialPath = destinationPath + u".partial"_s;
    QFile::remove(partialPath);
    SqliteConnection destination;
    try {
        destination.open(partialPath, SqliteConnection::Mode::ReadWrite);
    } catch (const StoreError &error) {
        throw StoreError(StoreError::Kind::BackupFailed, error.detail());
    }
    sqlite3_backup *backup = sqlite3_backup_init(destination.handle(), "main", source, "main");
    if (!backup) {
        const StoreError error = SqliteConnection::errorFor(
            destination.handle(), sqlite3_errcode(destination.handle()), StoreError::Kind::BackupFailed);
        destination.close();
        QFile::remove(partialPath);
        throw StoreError(StoreError::Kind::BackupFailed, error.detail());
    }
    sqlite3_backup_step(backup, -1);
    const int code = sqlite3_backup_finish(backup);
    if (code != SQLITE_OK) {
        const StoreError error
            = SqliteConnection::errorFor(destination.handle(), code, StoreError::Kind::BackupFailed);
        destination.close();
        QFile::remove(partialPath);
        throw StoreError(StoreError::Kind::BackupFailed, error.detail());
    }
    // The copy carries the source's WAL flag; a rollback-journal file stands alone and opens read-only
    // anywhere.
    try {
        destination.exec(u"PRAGMA journal_mode = DELETE"_s, StoreError::Kind::BackupFailed);
    } catch (const StoreError &) {
        destination.close();
        QFile::remove(partialPath);
        throw;
    }
    destination.close();
    if (std::rename(
            QFile::encodeName(partialPath).constData(), QFile::encodeName(destinationPath).constData())
        != 0) {
        QFile::remove(partialPath);
        throw StoreError(StoreError::Kind::BackupFailed, u"cannot replace %1"_s.arg(destinationPath));
    }
}

/// Saves insert and update by random ids all over a large store's index: with SQLite's 2 MiB default
/// most of those pages are read again at every save.
QString savesPageCache()
{
    return u"PRAGMA cache_size = -32768"_s;
}

/// A bulk (a first pull, saved in slices) writes new rows, whose pages each slice reads again from
/// the file cheaply; a full cache of them, allocated page by page among the records the pull makes
/// and given back at its end, stayed resident as holes between those records.
QString bulkPageCache()
{
    return u"PRAGMA cache_size = -2048"_s;
}

} // namespace

std::unique_ptr<ModelContainer> ModelContainer::open(
    const StoreConfiguration &configuration, const std::vector<const Entity *> &entities)
{
    std::unique_ptr<ModelContainer> container(new ModelContainer(configuration, entities));
    container->openStore();
    const bool phased = configuration.phases && !configuration.readOnly && !configuration.inMemory;
    try {
        container->m_mainContext.reset(new ModelContext(*container, phased));
    } catch (const StoreError &) {
        // A damaged file may fail the load in its own way; the check's finding is what it reports.
        container->awaitIntegrity();
        throw;
    }
    container->awaitIntegrity();
    if (!configuration.readOnly && !configuration.inMemory) {
        for (const QString &file : filePaths(configuration.path))
            StoreFileModes::restrictToOwner(file);
        // Raised after the load, so the full read at open does not fill it.
        container->m_db.exec(savesPageCache(), StoreError::Kind::CannotOpen);
        // Deleted rows (pruned window titles among them) are overwritten, not left in free pages.
        container->m_db.exec(u"PRAGMA secure_delete = ON"_s, StoreError::Kind::CannotOpen);
    }
    // The integrity check and the load read every page once; saves read back the few they touch.
    if (!configuration.inMemory)
        container->m_db.releaseCachedPages();
    qCInfo(lcStore) << "opened" << (configuration.inMemory ? u"in-memory store"_s : configuration.path)
                    << (configuration.readOnly ? "read-only" : "read-write");
    return container;
}

QStringList ModelContainer::filePaths(const QString &storePath)
{
    return {storePath, storePath + u"-wal"_s, storePath + u"-shm"_s};
}

void ModelContainer::copyStore(const QString &sourcePath, const QString &destinationPath)
{
    SqliteConnection source;
    try {
        source.open(sourcePath, SqliteConnection::Mode::ReadOnly);
    } catch (const StoreError &error) {
        throw StoreError(StoreError::Kind::BackupFailed, error.detail());
    }
    backupConnection(source.handle(), destinationPath);
}

ModelContainer::ModelContainer(
    const StoreConfiguration &configuration, const std::vector<const Entity *> &entities)
    : m_configuration(configuration)
    , m_entities(entities)
{
}

ModelContainer::~ModelContainer()
{
    if (m_check.joinable())
        m_check.join();
    m_mainContext.reset();
    for (ModelContext *context : m_contexts)
        context->containerClosed();
}

void ModelContainer::openStore()
{
    if (!m_configuration.readOnly)
        checkRelationshipTargets();
    using Mode = SqliteConnection::Mode;
    const Mode mode = m_configuration.inMemory
        ? Mode::InMemory
        : (m_configuration.readOnly ? Mode::ReadOnly : Mode::ReadWrite);
    if (mode == Mode::ReadOnly && !QFile::exists(m_configuration.path))
        throw StoreError(StoreError::Kind::CannotOpen, u"%1 does not exist"_s.arg(m_configuration.path));
    m_db.open(m_configuration.path, mode);
    try {
        if (mode == Mode::ReadWrite) {
            openWritable();
            return;
        }
        if (mode == Mode::ReadOnly)
            m_db.exec(u"PRAGMA query_only = 1"_s, StoreError::Kind::CannotOpen);
        m_layouts = SchemaMigrator::prepare(m_db, m_entities, mode == Mode::InMemory);
    } catch (const StoreError &error) {
        // The check's finding comes first, as when it ran before everything else.
        awaitIntegrity();
        qCWarning(lcStore) << "cannot open" << m_configuration.path << error.message();
        m_db.close();
        throw;
    }
}

void ModelContainer::openWritable()
{
    sqlite3_busy_timeout(m_db.handle(), 2000);
    // A file in the write-ahead log already, of this format and schema, has nothing written to it at
    // open: its check reads every page on a connection of its own while the load reads the rows. Any
    // doubt (an older file, a read that fails) takes the way of the check first.
    bool current = false;
    try {
        SqliteStatement journal = m_db.prepare(u"PRAGMA journal_mode"_s, StoreError::Kind::CannotOpen);
        journal.step(StoreError::Kind::CannotOpen);
        current = journal.column(0) == SqlValue(u"wal"_s) && SchemaMigrator::isCurrent(m_db, m_entities);
    } catch (const StoreError &) {
        current = false;
    }
    if (current) {
        m_check = std::thread([this] {
            try {
                SqliteConnection check;
                check.open(m_configuration.path, SqliteConnection::Mode::ReadOnly);
                sqlite3_busy_timeout(check.handle(), 2000);
                checkIntegrity(check);
            } catch (...) {
                m_checkFailure = std::current_exception();
            }
        });
    } else {
        // Read before anything is written: a damaged file is left exactly as it was found.
        checkIntegrity(m_db);
        SqliteStatement journal = m_db.prepare(u"PRAGMA journal_mode = WAL"_s, StoreError::Kind::CannotOpen);
        journal.step(StoreError::Kind::CannotOpen);
    }
    // FULL makes each commit durable across power loss, not only across a crash of the program.
    m_db.exec(u"PRAGMA synchronous = FULL"_s, StoreError::Kind::CannotOpen);
    // Takes the write lock even when it writes nothing: a store another program writes is busy.
    m_layouts = SchemaMigrator::prepare(m_db, m_entities, true);
}

void ModelContainer::awaitIntegrity()
{
    if (!m_check.joinable())
        return;
    m_check.join();
    if (!m_checkFailure)
        return;
    try {
        std::rethrow_exception(std::exchange(m_checkFailure, nullptr));
    } catch (const StoreError &error) {
        qCWarning(lcStore) << "cannot open" << m_configuration.path << error.message();
        m_mainContext.reset();
        m_db.close();
        throw;
    }
}

void ModelContainer::checkIntegrity(SqliteConnection &db)
{
    // Reads every page; a failure here is SQLite's own finding that the file is damaged.
    SqliteStatement check = db.prepare(u"PRAGMA quick_check(1)"_s, StoreError::Kind::CannotOpen);
    if (!check.step(StoreError::Kind::CannotOpen))
        return;
    const QString verdict = std::get<QString>(check.column(0));
    if (verdict != u"ok"_s)
        throw StoreError(StoreError::Kind::NotADatabase, u"integrity check failed: %1"_s.arg(verdict));
}

void ModelContainer::checkRelationshipTargets() const
{
    for (const Entity *entity : m_entities) {
        for (const RelationshipDescription &relationship : entity->relationships()) {
            const Entity *target = &relationship.target();
            if (std::find(m_entities.begin(), m_entities.end(), target) == m_entities.end()) {
                throw StoreError(StoreError::Kind::IncompatibleSchema,
                    u"%1.%2 refers to %3, which is not among the store's model types"_s.arg(
                        entity->name(), relationship.name, target->name()));
            }
        }
    }
}

bool ModelContainer::storesTable(const Entity &entity) const
{
    return std::any_of(m_layouts.begin(), m_layouts.end(),
        [&entity](const TableLayout &layout) { return layout.entity == &entity && layout.tableExists; });
}

void ModelContainer::setBulkPageCache(bool bulk)
{
    if (bulk == m_bulkPageCache || m_configuration.readOnly || m_configuration.inMemory)
        return;
    // Only a cache's size: a failure leaves the one in place, and the bulk's end runs in a destructor.
    try {
        m_db.exec(bulk ? bulkPageCache() : savesPageCache());
        m_bulkPageCache = bulk;
    } catch (const StoreError &error) {
        qCWarning(lcStore) << "cannot size the page cache:" << error.message();
    }
}

std::unique_ptr<ModelContext> ModelContainer::makeContext()
{
    return std::unique_ptr<ModelContext>(new ModelContext(*this, false));
}

void ModelContainer::backupTo(const QString &destinationPath) const
{
    backupConnection(m_db.handle(), destinationPath);
    // The copy read every page into this connection's cache; a daily copy must not keep them.
    if (!m_configuration.inMemory)
        m_db.releaseCachedPages();
    qCInfo(lcStore) << "backed up to" << destinationPath;
}

SqliteStatement &ModelContainer::upsertStatement(const Entity &entity)
{
    auto it = m_upserts.find(&entity);
    if (it == m_upserts.end()) {
        const auto layout = std::find_if(
            m_layouts.begin(), m_layouts.end(), [&](const TableLayout &l) { return l.entity == &entity; });
        it = m_upserts.emplace(&entity, m_db.prepare(layout->upsertSql())).first;
    }
    return it->second;
}

SqliteStatement &ModelContainer::updateStatement(
    const Entity &entity, const std::vector<int> &positions, bool atRowid)
{
    auto key = std::make_tuple(&entity, positions, atRowid);
    auto it = m_updates.find(key);
    if (it == m_updates.end()) {
        const auto layout = std::find_if(
            m_layouts.begin(), m_layouts.end(), [&](const TableLayout &l) { return l.entity == &entity; });
        it = m_updates.emplace(std::move(key), m_db.prepare(layout->updateSql(positions, atRowid))).first;
    }
    return it->second;
}

SqliteStatement &ModelContainer::deleteStatement(const Entity &entity)
{
    auto it = m_deletes.find(&entity);
    if (it == m_deletes.end()) {
        const auto layout = std::find_if(
            m_layouts.begin(), m_layouts.end(), [&](const TableLayout &l) { return l.entity == &entity; });
        it = m_deletes.emplace(&entity, m_db.prepare(layout->deleteSql())).first;
    }
    return it->second;
}

void ModelContainer::addContext(ModelContext *context)
{
    m_contexts.push_back(context);
}

void ModelContainer::removeContext(ModelContext *context)
{
    std::erase(m_contexts, context);
}

void ModelContainer::broadcastSave(
    ModelContext *origin, const std::vector<SavedRows> &saved, const QString &reason)
{
    const std::vector<ModelContext *> contexts = m_contexts;
    for (ModelContext *context : contexts) {
        if (context != origin)
            context->mergeSaved(saved, reason);
    }
}
