#include "platform/store/ModelContext.h"

#include "platform/store/ColumnTraits.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/RelationshipLinker.h"
#include "platform/store/StoreBulk.h"
#include "platform/store/StoreLogging.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <thread>
#include <unordered_set>

using namespace Qt::StringLiterals;

ModelContext::ModelContext(ModelContainer &container, bool phased)
    : m_container(&container)
{
    m_freeTimer.setSingleShot(true);
    m_freeTimer.setInterval(0);
    connect(&m_freeTimer, &QTimer::timeout, this, &ModelContext::freeNext);
    for (const Entity *entity : container.entities()) {
        m_objects[entity];
        for (int index : entity->toOneIndices()) {
            if (!entity->inverseOf(index))
                m_oneWayReferrers[&entity->relationships()[size_t(index)].target()].emplace_back(
                    entity, index);
        }
    }
    load(phased);
    container.addContext(this);
}

/// The load's second phase: read on a worker thread, taken in on the context's own.
struct ModelContext::LaterLoad {
    std::vector<qint64> rows; ///< each table's rows
    std::vector<size_t> tables; ///< the tables read in this phase, the recent one among them
    QSet<const Entity *> partial;
    size_t recentTable = std::numeric_limits<size_t>::max();
    qint64 since = 0;
    /// The recent table's rows read at open: their rowids in store order, and their links.
    std::vector<qint64> recentRowids;
    std::unordered_set<qint64> recentRead;
    std::vector<PendingLink> recentLinks;
    std::vector<LoadPiece> pieces;
    /// What linkLater leaves for the main thread: each table's objects in store order with their whole
    /// index, the members joining the first phase's objects' lists in load order, and the Load change.
    struct Table {
        size_t table = 0;
        std::vector<std::shared_ptr<ModelObject>> objects;
        ObjectIdIndex byId;
    };
    std::vector<Table> taken;
    std::vector<std::pair<ToManySlot *, std::vector<ModelObject *>>> joining;
    QSet<QString> entityNames;
    QSet<QUuid> objectIds;
    std::exception_ptr failure;
    std::thread reader;
    std::atomic<bool> done {false};
};

ModelContext::~ModelContext()
{
    // The worker reads into this context's pieces.
    if (m_later && m_later->reader.joinable())
        m_later->reader.join();
    if (m_container)
        m_container->removeContext(this);
    // Objects kept alive elsewhere must not point back at a context that is gone.
    for (auto &[entity, store] : m_objects) {
        for (const auto &object : store.objects) {
            object->m_context = nullptr;
            object->m_state |= ModelObject::Detached;
        }
    }
}

void ModelContext::containerClosed()
{
    m_container = nullptr;
}

namespace {

/// A store with this many rows is read on two connections at once, in pieces.
constexpr qint64 rowsReadApart = 20000;
/// Rows of one piece: small enough that the two readers end close together.
constexpr qint64 rowsPerPiece = 8000;

/// A connection of its own for a load's reader thread. It reads each page once, so a few pages of
/// cache do: SQLite's default 2 MiB, allocated page by page among the objects the thread makes and
/// freed at the close, stayed resident as holes the heap cannot give back (about 2 MB a reader).
void openReader(SqliteConnection &connection, const QString &path)
{
    connection.open(path, SqliteConnection::Mode::ReadOnly);
    connection.exec(u"PRAGMA cache_size = 64"_s, StoreError::Kind::CannotOpen);
}

qint64 scalar(SqliteConnection &db, const QString &sql)
{
    SqliteStatement statement = db.prepare(sql, StoreError::Kind::CannotOpen);
    statement.step(StoreError::Kind::CannotOpen);
    const SqlValue value = statement.column(0);
    return std::holds_alternative<qint64>(value) ? std::get<qint64>(value) : 0;
}

/// The types a phased load reads only afterwards: the named ones, and every type that refers to one of
/// them or to the recent type, or lists objects of a later type; none when the recent type itself would
/// refer to a later one.
std::optional<QSet<const Entity *>> laterTypes(
    const std::vector<const Entity *> &entities, const StoreLoadPhases &phases)
{
    QSet<const Entity *> later(phases.later.begin(), phases.later.end());
    for (bool grew = true; grew;) {
        grew = false;
        for (const Entity *entity : entities) {
            if (entity == phases.recent || later.contains(entity))
                continue;
            for (const RelationshipDescription &relationship : entity->relationships()) {
                const Entity *target = &relationship.target();
                const bool reaches
                    = later.contains(target) || (!relationship.isToMany && target == phases.recent);
                if (reaches) {
                    later.insert(entity);
                    grew = true;
                    break;
                }
            }
        }
    }
    if (phases.recent) {
        for (const RelationshipDescription &relationship : phases.recent->relationships()) {
            if (later.contains(&relationship.target()) || &relationship.target() == phases.recent)
                return std::nullopt;
        }
    }
    return later;
}

} // namespace

/// One stretch of a table's rows, by rowid, as one reader reads it.
struct ModelContext::LoadPiece {
    size_t table = 0;
    std::optional<std::pair<qint64, qint64>> rowids; ///< [first, last]; the whole table when empty
    /// Only the rows where this holds (its one parameter, ?1, bound to `since`).
    QString where;
    qint64 since = 0;
    /// Rows read already, skipped.
    const std::unordered_set<qint64> *skip = nullptr;
    /// Keeps each object's rowid in `objectRowids`.
    bool keepRowids = false;
    std::vector<std::shared_ptr<ModelObject>> objects;
    std::vector<qint64> objectRowids;
    std::vector<PendingLink> links;
};

void ModelContext::load(bool phased)
{
    SqliteConnection &db = m_container->connection();
    const std::vector<TableLayout> &layouts = m_container->layouts();
    std::vector<qint64> rows(layouts.size(), 0);
    qint64 total = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (!layouts[i].tableExists)
            continue;
        rows[i] = scalar(db, u"SELECT count(*) FROM %1"_s.arg(quotedName(layouts[i].entity->name())));
        total += rows[i];
    }
    const StoreConfiguration &configuration = m_container->configuration();
    std::optional<QSet<const Entity *>> later;
    if (phased && total >= configuration.phases->minimumRows) {
        later = laterTypes(m_container->entities(), *configuration.phases);
        Q_ASSERT_X(later, "ModelContext::load", "the recent type refers to a type read later");
    }
    const Entity *recent = later ? configuration.phases->recent : nullptr;
    std::vector<size_t> now;
    auto rest = std::make_unique<LaterLoad>();
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (!layouts[i].tableExists)
            continue;
        const Entity *entity = layouts[i].entity;
        if (later && (later->contains(entity) || entity == recent)) {
            rest->tables.push_back(i);
            rest->partial.insert(entity);
            if (entity == recent)
                rest->recentTable = i;
        }
        if (!later || !later->contains(entity))
            now.push_back(i);
    }
    // A store of years is read by two connections at once (the write-ahead log lets both read),
    // each taking the next piece when it is done with one; large tables come in pieces by rowid.
    qint64 nowRows = 0;
    for (size_t i : now)
        nowRows += recent && layouts[i].entity == recent ? std::min(rows[i], rowsPerPiece) : rows[i];
    const bool apart = nowRows >= rowsReadApart && !configuration.inMemory;
    std::vector<size_t> whole;
    for (size_t i : now) {
        if (layouts[i].entity != recent)
            whole.push_back(i);
    }
    std::vector<LoadPiece> pieces = planPieces(db, whole, rows, apart);
    if (recent) {
        LoadPiece piece;
        piece.table = rest->recentTable;
        piece.where = configuration.phases->recentWhere;
        piece.since = configuration.phases->since;
        piece.keepRowids = true;
        pieces.push_back(std::move(piece));
    }
    readPieces(db, pieces, rows, apart);
    // Kept in the tables' order and each table's rowid order, as one reader would have found them:
    // to-many lists keep their order, and ties in sorts keep insertion order.
    std::vector<PendingLink> links;
    qint64 recentRows = 0;
    for (size_t i : now) {
        EntityObjects &store = m_objects[layouts[i].entity];
        const bool isRecent = layouts[i].entity == recent;
        store.objects.reserve(size_t(rows[i]));
        store.byId.reserve(rows[i]);
        for (LoadPiece &piece : pieces) {
            if (piece.table != i)
                continue;
            for (std::shared_ptr<ModelObject> &object : piece.objects) {
                store.byId.insert(object.get());
                store.objects.push_back(std::move(object));
            }
            links.insert(links.end(), piece.links.begin(), piece.links.end());
            if (isRecent) {
                recentRows += qint64(piece.objectRowids.size());
                rest->recentRowids = std::move(piece.objectRowids);
                rest->recentRead.insert(rest->recentRowids.begin(), rest->recentRowids.end());
                rest->recentLinks = piece.links;
            }
            piece = {};
        }
    }
    resolveLinks(links);
    if (!later)
        return;
    qint64 laterRows = 0;
    for (size_t i : rest->tables)
        laterRows += rows[i];
    if (laterRows == recentRows)
        return;
    rest->rows = std::move(rows);
    rest->since = configuration.phases->since;
    m_later = std::move(rest);
    LaterLoad *phase = m_later.get();
    phase->reader = std::thread([this, phase] {
        try {
            SqliteConnection connection;
            openReader(connection, m_container->configuration().path);
            readLater(connection, *phase);
            linkLater(*phase);
        } catch (...) {
            phase->failure = std::current_exception();
        }
        phase->done = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_later && m_later->done)
                    completeLoad(true);
            },
            Qt::QueuedConnection);
    });
}

std::vector<ModelContext::LoadPiece> ModelContext::planPieces(SqliteConnection &db,
    const std::vector<size_t> &tables, const std::vector<qint64> &rows, bool apart) const
{
    const std::vector<TableLayout> &layouts = m_container->layouts();
    std::vector<LoadPiece> pieces;
    for (size_t i : tables) {
        if (!apart || rows[i] <= rowsPerPiece) {
            LoadPiece piece;
            piece.table = i;
            pieces.push_back(std::move(piece));
            continue;
        }
        const QString table = quotedName(layouts[i].entity->name());
        const qint64 first = scalar(db, u"SELECT min(rowid) FROM %1"_s.arg(table));
        const qint64 last = scalar(db, u"SELECT max(rowid) FROM %1"_s.arg(table));
        const qint64 count = (rows[i] + rowsPerPiece - 1) / rowsPerPiece;
        const qint64 span = (last - first) / count + 1;
        for (qint64 from = first; from <= last; from += span) {
            LoadPiece piece;
            piece.table = i;
            piece.rowids = std::pair(from, std::min(last, from + span - 1));
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

void ModelContext::readPieces(
    SqliteConnection &db, std::vector<LoadPiece> &pieces, const std::vector<qint64> &rows, bool apart)
{
    const std::vector<TableLayout> &layouts = m_container->layouts();
    // The largest first, so the last pieces taken are short ones.
    std::vector<size_t> order(pieces.size());
    for (size_t p = 0; p < pieces.size(); ++p)
        order[p] = p;
    const auto estimate = [&](const LoadPiece &piece) {
        return piece.rowids || !piece.where.isEmpty() ? std::min(rowsPerPiece, rows[piece.table])
                                                      : rows[piece.table];
    };
    std::stable_sort(order.begin(), order.end(),
        [&](size_t a, size_t b) { return estimate(pieces[a]) > estimate(pieces[b]); });
    std::atomic<size_t> next {0};
    const auto readAll = [&](SqliteConnection &connection) {
        for (size_t taken = next++; taken < order.size(); taken = next++) {
            LoadPiece &piece = pieces[order[taken]];
            loadPiece(connection, layouts[piece.table], rows[piece.table], piece);
        }
    };
    std::exception_ptr secondFailure;
    std::thread reader;
    if (apart) {
        reader = std::thread([&] {
            try {
                SqliteConnection second;
                openReader(second, m_container->configuration().path);
                readAll(second);
            } catch (...) {
                secondFailure = std::current_exception();
            }
        });
    }
    std::exception_ptr failure;
    try {
        readAll(db);
    } catch (...) {
        failure = std::current_exception();
        next = order.size();
    }
    if (reader.joinable())
        reader.join();
    if (failure)
        std::rethrow_exception(failure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}

void ModelContext::readLater(SqliteConnection &db, LaterLoad &later)
{
    qint64 total = 0;
    for (size_t i : later.tables)
        total += later.rows[i];
    const bool apart = total >= rowsReadApart;
    later.pieces = planPieces(db, later.tables, later.rows, apart);
    for (LoadPiece &piece : later.pieces) {
        if (piece.table == later.recentTable) {
            piece.skip = &later.recentRead;
            piece.keepRowids = true;
        }
    }
    readPieces(db, later.pieces, later.rows, apart);
}

void ModelContext::ensureWhole() const
{
    if (!m_later)
        return;
    const_cast<ModelContext *>(this)->completeLoad(false);
}

bool ModelContext::holdsAll(const Entity &entity) const
{
    return !m_later || !m_later->partial.contains(&entity);
}

std::optional<qint64> ModelContext::recentSince(const Entity &entity) const
{
    if (!m_later || m_later->recentTable >= m_container->layouts().size()
        || &entity != m_container->layouts()[m_later->recentTable].entity)
        return std::nullopt;
    return m_later->since;
}

void ModelContext::linkLater(LaterLoad &later) const
{
    const std::vector<TableLayout> &layouts = m_container->layouts();
    // Every link of the second phase's owners, and the first phase's recent rows' again, in the order a
    // load of every row at once resolves them: to-many lists keep that order.
    std::vector<PendingLink> links;
    std::vector<bool> heldOwner;
    later.taken.reserve(later.tables.size());
    for (size_t i : later.tables) {
        const Entity *entity = layouts[i].entity;
        later.entityNames.insert(entity->name());
        std::vector<std::shared_ptr<ModelObject>> read;
        std::vector<qint64> readRowids;
        std::vector<PendingLink> readLinks;
        for (LoadPiece &piece : later.pieces) {
            if (piece.table != i)
                continue;
            read.insert(read.end(), std::make_move_iterator(piece.objects.begin()),
                std::make_move_iterator(piece.objects.end()));
            readRowids.insert(readRowids.end(), piece.objectRowids.begin(), piece.objectRowids.end());
            readLinks.insert(readLinks.end(), piece.links.begin(), piece.links.end());
            piece = {};
        }
        LaterLoad::Table &table = later.taken.emplace_back();
        table.table = i;
        for (const auto &object : read)
            later.objectIds.insert(object->m_id);
        if (i != later.recentTable) {
            // Nothing was inserted meanwhile: every change waited for this.
            table.byId.reserve(qsizetype(read.size()));
            for (const auto &object : read)
                table.byId.insert(object.get());
            table.objects = std::move(read);
            links.insert(links.end(), readLinks.begin(), readLinks.end());
            heldOwner.resize(links.size(), false);
            continue;
        }
        // The first phase's rows join the rest in rowid order.
        const EntityObjects &held = m_objects.at(entity);
        table.byId = held.byId;
        table.byId.reserve(held.byId.size() + qsizetype(read.size()));
        for (const auto &object : read)
            table.byId.insert(object.get());
        table.objects.reserve(held.objects.size() + read.size());
        size_t a = 0, b = 0, linkA = 0, linkB = 0;
        while (a < held.objects.size() || b < read.size()) {
            const bool fromFirst
                = b == read.size() || (a < held.objects.size() && later.recentRowids[a] < readRowids[b]);
            const ModelObject *owner = fromFirst ? held.objects[a].get() : read[b].get();
            const std::vector<PendingLink> &source = fromFirst ? later.recentLinks : readLinks;
            size_t &at = fromFirst ? linkA : linkB;
            while (at < source.size() && source[at].owner == owner) {
                links.push_back(source[at++]);
                heldOwner.push_back(fromFirst);
            }
            table.objects.push_back(fromFirst ? held.objects[a++] : std::move(read[b++]));
        }
    }
    const auto takenIndex = [&later, &layouts](const Entity &entity) -> const ObjectIdIndex * {
        for (const LaterLoad::Table &table : later.taken) {
            if (layouts[table.table].entity == &entity)
                return &table.byId;
        }
        return nullptr;
    };
    std::unordered_map<const Entity *, const ObjectIdIndex *> laterIndexes;
    std::unordered_map<ToManySlot *, size_t> joiningAt;
    for (size_t k = 0; k < links.size(); ++k) {
        const PendingLink &link = links[k];
        const Entity &ownerEntity = link.owner->entity();
        const RelationshipDescription &relationship
            = ownerEntity.relationships()[size_t(link.relationshipIndex)];
        const Entity &targetEntity = relationship.target();
        // The first phase's objects (main-thread objects) first, then the ones read now.
        ModelObject *target = findObject(targetEntity, link.targetId);
        const bool heldTarget = target != nullptr;
        if (!target) {
            auto [found, added] = laterIndexes.try_emplace(&targetEntity, nullptr);
            if (added)
                found->second = takenIndex(targetEntity);
            target = found->second ? found->second->value(link.targetId) : nullptr;
        }
        if (!target)
            continue;
        const RelationshipDescription *inverse = ownerEntity.inverseOf(link.relationshipIndex);
        if (!heldTarget || !inverse) {
            // Both ends are this phase's own, or only the owner's end is kept; a first-phase owner's
            // end points at its target already.
            if (!heldOwner[k])
                RelationshipLinker::link(*link.owner, link.relationshipIndex, target);
            continue;
        }
        if (!heldOwner[k])
            RelationshipLinker::setTargetOnly(*link.owner, link.relationshipIndex, target);
        ToManySlot *list = &inverse->toMany(*target);
        auto [at, added] = joiningAt.try_emplace(list, later.joining.size());
        if (added)
            later.joining.emplace_back(list, std::vector<ModelObject *>());
        later.joining[at->second].second.push_back(link.owner);
    }
}

void ModelContext::completeLoad(bool announceNow)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "ModelContext", "the store lives on the main thread");
    // Whole from here on: what runs below may read through the guards.
    const std::unique_ptr<LaterLoad> later = std::move(m_later);
    if (later->reader.joinable())
        later->reader.join();
    if (later->failure) {
        for (LoadPiece &piece : later->pieces)
            piece = {};
        later->taken.clear();
        later->joining.clear();
        later->entityNames.clear();
        later->objectIds.clear();
        try {
            std::rethrow_exception(later->failure);
        } catch (const StoreError &error) {
            qCWarning(lcStore) << "reading the rest of the store failed, reading it again:"
                               << error.message();
        }
        try {
            readLater(m_container->connection(), *later);
        } catch (const StoreError &error) {
            // Going on with part of the rows would let syncs and saves treat the rest as gone.
            qFatal("cannot read the rest of the store: %s", qPrintable(error.message()));
        }
        linkLater(*later);
    }
    // The first phase's recent rows leave their targets' lists, to join them again in store order with
    // the rest. Newest first, each leaves its list's end.
    for (auto link = later->recentLinks.rbegin(); link != later->recentLinks.rend(); ++link)
        RelationshipLinker::leaveInverse(*link->owner, link->relationshipIndex);
    const std::vector<TableLayout> &layouts = m_container->layouts();
    for (LaterLoad::Table &table : later->taken) {
        EntityObjects &store = m_objects[layouts[table.table].entity];
        store.objects = std::move(table.objects);
        store.byId = std::move(table.byId);
    }
    for (const auto &[list, members] : later->joining)
        RelationshipLinker::appendMembers(*list, members);
    qCInfo(lcStore) << "read the rest of the store:" << later->objectIds.size() << "objects";
    const auto announce = [this,
                              change = ModelChange {ModelChange::Origin::Load, u"load"_s,
                                  std::move(later->entityNames), std::move(later->objectIds)}] {
        Q_EMIT changed(change);
        Q_EMIT becameWhole();
    };
    if (announceNow)
        announce();
    else
        QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection);
}

void ModelContext::loadPiece(SqliteConnection &db, const TableLayout &layout, qint64 rows, LoadPiece &piece)
{
    const Entity &entity = *layout.entity;
    std::vector<int> source(size_t(entity.columnCount()), -1);
    int selected = 0;
    for (int i = 0; i < entity.columnCount(); ++i) {
        if (!layout.columns[i].isEmpty())
            source[size_t(i)] = selected++;
    }
    // Sized up front: growing the object list row by row is a large part of a big load.
    const qint64 expected
        = piece.rowids || !piece.where.isEmpty() ? std::min(rows, rowsPerPiece + rowsPerPiece / 4) : rows;
    piece.objects.reserve(size_t(expected));
    piece.links.reserve(size_t(expected) * entity.toOneIndices().size());
    if (piece.keepRowids)
        piece.objectRowids.reserve(size_t(expected));

    QString where;
    if (piece.rowids)
        where = u"rowid BETWEEN ?2 AND ?3"_s;
    if (!piece.where.isEmpty())
        where = u"(%1)"_s.arg(piece.where);
    SqliteStatement select = db.prepare(layout.selectSql(where), StoreError::Kind::CannotOpen);
    if (piece.rowids) {
        select.bind(2, piece.rowids->first);
        select.bind(3, piece.rowids->second);
    }
    if (!piece.where.isEmpty())
        select.bind(1, piece.since);
    const int rowidColumn = selected;
    // Cells are read where SQLite holds them: a column the file lacks reads as its default, whose text
    // is kept here for the whole piece.
    const size_t columns = size_t(entity.columnCount());
    std::vector<SqlCell> cells(columns);
    std::vector<QByteArray> defaultTexts(columns);
    for (size_t i = 0; i < columns; ++i) {
        if (source[i] < 0 && i >= 1 && i <= entity.attributes().size())
            cells[i] = SqlCell::of(entity.attributes()[i - 1].defaultValue, defaultTexts[i]);
    }
    const int first = entity.firstRelationshipColumn();
    const std::vector<int> &toOnes = entity.toOneIndices();
    while (select.step(StoreError::Kind::CannotOpen)) {
        const qint64 rowid = select.cell(rowidColumn).integer;
        if (piece.skip && piece.skip->contains(rowid))
            continue;
        for (size_t i = 0; i < columns; ++i) {
            if (source[i] >= 0)
                cells[i] = select.cell(source[i]);
        }
        std::shared_ptr<ModelObject> object = entity.create();
        for (size_t r = 0; r < toOnes.size(); ++r) {
            if (const std::optional<QUuid> id = decodeColumn<QUuid>(cells[size_t(first) + r]))
                piece.links.push_back({object.get(), toOnes[r], *id});
        }
        entity.decodeAttributes(*object, cells.data());
        if (object->m_id.isNull())
            throw StoreError(
                StoreError::Kind::IncompatibleSchema, u"a row of %1 has no valid id"_s.arg(entity.name()));
        object->m_context = this;
        object->setRowidHint(rowid);
        piece.objects.push_back(std::move(object));
        if (piece.keepRowids)
            piece.objectRowids.push_back(rowid);
    }
}

void ModelContext::collectLinks(const Entity &entity, ModelObject &owner, const Row &row,
    std::vector<PendingLink> &links, bool includeEmpty) const
{
    const int first = entity.firstRelationshipColumn();
    const std::vector<int> &toOnes = entity.toOneIndices();
    for (size_t r = 0; r < toOnes.size(); ++r) {
        SqlValue value = row[size_t(first) + r];
        const std::optional<QUuid> id = ColumnTraits<QUuid>::decode(std::move(value));
        if (id || includeEmpty)
            links.push_back({&owner, toOnes[r], id.value_or(QUuid())});
    }
}

void ModelContext::resolveLinks(const std::vector<PendingLink> &links)
{
    for (const PendingLink &link : links) {
        const RelationshipDescription &relationship
            = link.owner->entity().relationships()[size_t(link.relationshipIndex)];
        ModelObject *target
            = link.targetId.isNull() ? nullptr : findObject(relationship.target(), link.targetId);
        // Unchanged links stay where they are, so to-many lists keep their order.
        if (relationship.toOne(*link.owner).target() != target)
            RelationshipLinker::link(*link.owner, link.relationshipIndex, target);
    }
}

ModelObject *ModelContext::insertObject(const std::shared_ptr<ModelObject> &object)
{
    if (!object)
        return nullptr;
    // An insert updates the object of the same id, which may not be read yet.
    ensureWhole();
    ModelObject &o = *object;
    EntityObjects *store = storeFor(o.entity());
    if (!store) {
        Q_ASSERT_X(false, "ModelContext::insert", "the model type is not among the container's types");
        return nullptr;
    }
    if (o.m_context == this) {
        if (o.m_state & ModelObject::Deleted)
            restoreDeleted(o);
        return &o;
    }
    if (o.m_context) {
        Q_ASSERT_X(false, "ModelContext::insert", "the object belongs to another context");
        return nullptr;
    }
    if (o.m_id.isNull())
        o.m_id = QUuid::createUuid();
    if (ModelObject *existing = store->byId.value(o.m_id)) {
        updateExisting(*existing, o);
        return existing;
    }
    o.m_context = this;
    o.m_state = ModelObject::Inserted;
    o.m_snapshot.reset();
    store->objects.push_back(object);
    store->byId.insert(&o);
    m_pending.push_back(&o);
    noteTouched(o);

    // Relationships set before the insert are linked both ways now, taking in related new objects.
    const auto &relationships = o.entity().relationships();
    for (int index = 0; index < int(relationships.size()); ++index) {
        const RelationshipDescription &relationship = relationships[size_t(index)];
        if (relationship.isToMany) {
            const std::vector<ModelObject *> members = relationship.toMany(o).members();
            for (ModelObject *member : members) {
                if (member->m_context != this)
                    adopt(*member);
            }
            continue;
        }
        ModelObject *target = relationship.toOne(o).target();
        if (!target)
            continue;
        if (target->m_context != this && !adopt(*target)) {
            RelationshipLinker::setTargetOnly(o, index, nullptr);
            continue;
        }
        RelationshipLinker::ensureInInverse(o, index);
        noteTouched(*target);
    }
    return &o;
}

bool ModelContext::adopt(ModelObject &object)
{
    std::shared_ptr<ModelObject> shared = object.weak_from_this().lock();
    Q_ASSERT_X(shared, "ModelContext", "model objects are created with std::make_shared");
    return shared && insertObject(shared) == &object;
}

void ModelContext::updateExisting(ModelObject &existing, ModelObject &incoming)
{
    existing.willChange();
    Row values = existing.entity().encode(incoming);
    existing.entity().decodeAttributes(existing, values);
    existing.didChange();
    const auto &relationships = existing.entity().relationships();
    for (int index : existing.entity().toOneIndices()) {
        const RelationshipDescription &relationship = relationships[size_t(index)];
        existing.setToOne(relationship.toOne(existing), relationship.toOne(incoming).target());
    }
}

void ModelContext::restoreDeleted(ModelObject &object)
{
    object.m_state &= ~ModelObject::Deleted;
    storeFor(object.entity())->byId.insert(&object);
    std::erase(m_removed, &object);
    if (!(object.m_state & (ModelObject::Inserted | ModelObject::Changed))) {
        object.m_state |= ModelObject::Changed;
        m_pending.push_back(&object);
    }
    noteTouched(object);
}

void ModelContext::removeObjects(const std::vector<ModelObject *> &roots)
{
    // Delete rules reach related objects that may not be read yet.
    ensureWhole();
    std::vector<ModelObject *> doomed;
    for (ModelObject *root : roots) {
        if (root)
            markDeleted(*root, doomed);
    }
    for (ModelObject *object : doomed)
        unlinkDeleted(*object);
    clearOneWayReferences(doomed, true);
    for (ModelObject *object : doomed) {
        m_removed.push_back(object);
        noteTouched(*object);
    }
}

void ModelContext::markDeleted(ModelObject &object, std::vector<ModelObject *> &doomed)
{
    if (object.m_context != this || (object.m_state & ModelObject::Deleted))
        return;
    if (!(object.m_state & ModelObject::Inserted) && !object.m_snapshot)
        object.m_snapshot = std::make_unique<Row>(object.entity().encode(object));
    object.m_state |= ModelObject::Deleted;
    EntityObjects *store = storeFor(object.entity());
    store->byId.remove(object.m_id);
    store->needsCompaction = true;
    doomed.push_back(&object);
    for (const RelationshipDescription &relationship : object.entity().relationships()) {
        if (relationship.deleteRule != DeleteRule::Cascade)
            continue;
        if (relationship.isToMany) {
            const std::vector<ModelObject *> members = relationship.toMany(object).members();
            for (ModelObject *member : members)
                markDeleted(*member, doomed);
        } else if (ModelObject *target = relationship.toOne(object).target()) {
            markDeleted(*target, doomed);
        }
    }
}

void ModelContext::unlinkDeleted(ModelObject &object)
{
    const auto &relationships = object.entity().relationships();
    for (int index = 0; index < int(relationships.size()); ++index) {
        const RelationshipDescription &relationship = relationships[size_t(index)];
        if (relationship.isToMany) {
            const RelationshipDescription *inverse = object.entity().inverseOf(index);
            const std::vector<ModelObject *> members = relationship.toMany(object).members();
            for (ModelObject *member : members) {
                // Survivors lose their reference, a change that save writes; doomed members just let go.
                if (member->m_state & ModelObject::Deleted)
                    continue;
                member->setToOne(inverse->toOne(*member), nullptr);
            }
            RelationshipLinker::clearToMany(object, index);
        } else if (ModelObject *target = relationship.toOne(object).target()) {
            RelationshipLinker::link(object, index, nullptr);
            noteTouched(*target);
        }
    }
}

void ModelContext::clearOneWayReferences(const std::vector<ModelObject *> &doomed, bool recordChanges)
{
    QSet<const Entity *> targets;
    for (const ModelObject *object : doomed)
        targets.insert(&object->entity());
    for (const Entity *target : targets) {
        auto referrers = m_oneWayReferrers.find(target);
        if (referrers == m_oneWayReferrers.end())
            continue;
        for (const auto &[ownerEntity, index] : referrers->second) {
            const RelationshipDescription &relationship = ownerEntity->relationships()[size_t(index)];
            for (const auto &owner : m_objects[ownerEntity].objects) {
                ToOneSlot &slot = relationship.toOne(*owner);
                if (!slot.target()
                    || !(slot.target()->m_state & (ModelObject::Deleted | ModelObject::Detached)))
                    continue;
                if (recordChanges && !(owner->m_state & ModelObject::Deleted))
                    owner->setToOne(slot, nullptr);
                else
                    RelationshipLinker::setTargetOnly(*owner, index, nullptr);
            }
        }
    }
}

void ModelContext::unlinkQuietly(ModelObject &object)
{
    const auto &relationships = object.entity().relationships();
    for (int index = 0; index < int(relationships.size()); ++index) {
        if (relationships[size_t(index)].isToMany)
            RelationshipLinker::clearToMany(object, index);
        else
            RelationshipLinker::link(object, index, nullptr);
    }
}

void ModelContext::detach(ModelObject &object)
{
    EntityObjects *store = storeFor(object.entity());
    if (store->byId.value(object.m_id) == &object)
        store->byId.remove(object.m_id);
    store->needsCompaction = true;
    object.m_state = ModelObject::Deleted | ModelObject::Detached;
    object.m_snapshot.reset();
}

void ModelContext::compact()
{
    for (auto &[entity, store] : m_objects) {
        if (!store.needsCompaction)
            continue;
        // Nothing in the store points at these objects any more, but a view that reloads on a later
        // turn still lists them until then: they stay allocated, deleted, until it has.
        const auto kept = std::stable_partition(
            store.objects.begin(), store.objects.end(), [](const std::shared_ptr<ModelObject> &object) {
                return !(object->m_state & ModelObject::Deleted);
            });
        std::move(kept, store.objects.end(), std::back_inserter(m_unfreed));
        store.objects.erase(kept, store.objects.end());
        store.needsCompaction = false;
    }
}

void ModelContext::scheduleFreeing()
{
    if (m_unfreed.empty() && m_freeing.empty())
        return;
    // Started after the change was announced: the views' own turn-later reloads come first.
    m_freeTimer.start();
}

void ModelContext::freeNext()
{
    // While a bulk is open its saves reach the views that follow settled changes only at its end.
    if (StoreBulks::areOpen(*this)) {
        connect(&StoreBulks::of(*this), &StoreBulks::settled, this, &ModelContext::scheduleFreeing,
            Qt::UniqueConnection);
        return;
    }
    // Two rounds: a reload that itself waits a turn has run before these go.
    m_freeing.clear();
    m_freeing = std::move(m_unfreed);
    m_unfreed.clear();
    scheduleFreeing();
}

ModelChange ModelContext::takeChange(ModelChange::Origin origin, const QString &reason)
{
    ModelChange change {origin, reason, std::move(m_touchedEntities), std::move(m_touchedIds)};
    m_touchedEntities.clear();
    m_touchedIds.clear();
    return change;
}

void ModelContext::noteChanged(ModelObject &object)
{
    // An inserted or changed object was noted as touched when it became so; a merge sets many fields
    // of each object.
    if (object.m_state & (ModelObject::Inserted | ModelObject::Changed))
        return;
    if (!(object.m_state & ModelObject::Deleted)) {
        object.m_state |= ModelObject::Changed;
        m_pending.push_back(&object);
    }
    noteTouched(object);
}

void ModelContext::noteTouched(const ModelObject &object)
{
    m_touchedEntities.insert(object.entity().name());
    m_touchedIds.insert(object.m_id);
}

const std::vector<std::shared_ptr<ModelObject>> &ModelContext::objectsOf(const Entity &entity) const
{
    static const std::vector<std::shared_ptr<ModelObject>> none;
    auto it = m_objects.find(&entity);
    Q_ASSERT_X(it != m_objects.end(), "ModelContext", "the model type is not among the container's types");
    return it == m_objects.end() ? none : it->second.objects;
}

qsizetype ModelContext::liveCount(const Entity &entity) const
{
    auto it = m_objects.find(&entity);
    return it == m_objects.end() ? 0 : it->second.byId.size();
}

ModelObject *ModelContext::findObject(const Entity &entity, const QUuid &id) const
{
    auto it = m_objects.find(&entity);
    return it == m_objects.end() ? nullptr : it->second.byId.value(id);
}

ModelContext::EntityObjects *ModelContext::storeFor(const Entity &entity)
{
    auto it = m_objects.find(&entity);
    return it == m_objects.end() ? nullptr : &it->second;
}
