// A device's store lost and brought back: moved aside when it broke and its entries rescued into a
// fresh one, or replaced by a backup the person restored.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "app/StoreLocation.h"
#include "app/StoreModels.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreCopy.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr quint32 breakPercent = 2;
constexpr quint32 restorePercent = 2;
/// Of the quiet points, where a device's store holds just what the server does.
constexpr quint32 backupPercent = 25;

} // namespace

void TwoDeviceRun::returnStoreSometimes(bool quiet)
{
    const quint32 roll = m_storeRandom() % 100;
    const int d = int(m_storeRandom() % SyncModel::devices);
    if (quiet) {
        if (!m_backup && roll < backupPercent)
            backUp(d);
        return;
    }
    if (roll < breakPercent)
        breakStore(d);
    else if (roll < breakPercent + restorePercent && m_backup)
        restore();
    else
        return;
    // The store it came back with shows what it held then until its launch has caught up, which
    // load may stretch past any fixed wait: it is judged once that is done.
    QList<SyncViolation> violations;
    settleFully(violations);
    if (!violations.isEmpty())
        fail(violations);
    checkDevices();
}

void TwoDeviceRun::breakStore(int d)
{
    // Only entries are rescued: a client, project or task never written went with the broken store.
    const SyncSnapshot store = SyncSnapshot::ofStore(device(d).context());
    for (const Kind kind : {Kind::Client, Kind::Project, Kind::Task}) {
        for (const QJsonObject &facts : store.records(kind)) {
            if (facts.contains(u"unwritten"_s))
                return log(
                    d, u"keeps its store: it holds a %1 never written"_s.arg(SyncModel::kindName(kind)));
        }
    }
    // Nor does an edit of one that is still waiting to be written.
    ModelContext &context = device(d).context();
    const auto waiting = [](const auto &records) {
        return std::ranges::any_of(records, [](const auto *record) { return record->needsSync(); });
    };
    if (waiting(context.fetch<Client>()) || waiting(context.fetch<Project>())
        || waiting(context.fetch<TaskItem>()))
        return log(d, u"keeps its store: it holds a client, project or task edit not yet written"_s);
    // A client is known to the model by its local id until its backend id is read from the store
    // that made it, which a fresh store no longer holds.
    resolveClientIds();
    giveUpReportDeletes(d);
    giveUpInvoiceDeletes(d);
    // A fresh store knows no combined line; time freed here already goes up with the rescued entries.
    QHash<QUuid, QList<QUuid>> freedHere;
    for (const CombinedLineGone &gone : std::as_const(m_combinedLinesGone)) {
        for (const QUuid &id : gone.entryIds) {
            const TimeEntry *entry = context.find<TimeEntry>(id);
            if (gone.maker == d && entry && entry->billingStatus() != BillingStatus::Invoiced
                && entry->billingStatus() != BillingStatus::Paid)
                freedHere[gone.lineRow].append(id);
        }
    }
    giveUpCombinedLinesGone(d, freedHere);
    learnLineTime(d, std::nullopt);
    device(d).quit();
    // Activity rules are not rescued: what the server does not hold went with the store.
    m_activityRules->giveUp(d, *m_observer);
    const QString storePath = device(d).storePath();
    const QString copy = device(d).fixture().dir.filePath(
        u"recovery-backup-%1.store"_s.arg(m_now.toString(u"yyyyMMdd-HHmmss"_s)));
    const QStringList from = StoreLocation::storeFilePaths(storePath);
    const QStringList to = StoreLocation::storeFilePaths(copy);
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (QFile::exists(from[i]))
            QFile::rename(from[i], to[i]);
    }
    device(d).launch(m_scope, [&] { device(d).rescue().rescueUnsyncedTimeEntries(copy); });
    log(d, u"store breaks; relaunched on a fresh store, entries rescued from the copy"_s);
}

void TwoDeviceRun::backUp(int d)
{
    const QString path
        = device(d).fixture().dir.filePath(u"Velto-%1.store"_s.arg(m_now.toString(u"yyyy-MM-dd-HHmmss"_s)));
    if (!StoreCopy::write(*device(d).fixture().container, device(d).storePath(), path))
        return log(d, u"has no store to back up"_s);
    m_backup = Backup {d, path, combinedLinesHeld(d)};
    log(d, u"backs up its store"_s);
}

void TwoDeviceRun::restore()
{
    const int d = m_backup->device;
    // Offline, the restored store would show its old state until the network returns.
    if (!device(d).isOnline())
        return;
    resolveClientIds();
    giveUpReportDeletes(d);
    giveUpInvoiceDeletes(d);
    learnLineTime(d, std::nullopt);
    device(d).quit();
    settle();
    giveUpCombinedLinesGone(d, m_backup->combinedLines);
    // What the device changed since and the server never got is what the person gives up.
    m_model->giveUp(
        d, awaitBlocking(SyncSnapshot::ofServer(*m_observer, m_scope.userId, m_scope.workspaceId)));
    m_activityRules->giveUp(d, *m_observer);
    const QString storePath = device(d).storePath();
    PendingRestore::stage(m_backup->path, storePath, storeModelTypes());
    if (!PendingRestore::apply(storePath))
        fail({{u"restore not applied"_s, device(d).name() + u": the staged backup was not put in place"_s}});
    device(d).launch(m_scope);
    m_backup.reset();
    log(d, u"restores the backup and relaunches"_s);
}
