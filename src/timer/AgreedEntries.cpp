#include "timer/AgreedEntries.h"

#include "models/TimeEntry.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "timer/ScopeCheck.h"

#include <QList>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

bool AgreedEntries::isAgreed(
    const TimeEntry &entry, const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    const bool onServer = entry.hasServerBase() || entry.lastSyncedAt().has_value();
    return onServer && !TimeEntryServerValues::changedHere(entry) && entry.userId() == userId
        && (!workspaceId || entry.workspaceId() == workspaceId);
}

QCoro::Task<std::optional<QSet<QUuid>>> AgreedEntries::read(
    ModelContext &store, QUuid userId, std::optional<QUuid> workspaceId, SessionScope scope)
{
    const QPointer<ModelContext> context(&store);
    QList<QUuid> toRead;
    {
        const std::vector<TimeEntry *> entries = store.fetch<TimeEntry>();
        toRead.reserve(qsizetype(entries.size()));
        for (const TimeEntry *entry : entries)
            toRead.append(entry->id());
    }
    // Saved between slices: read again at the end, whether read already or new since the list.
    const QMetaObject::Connection heard
        = QObject::connect(&store, &ModelContext::changed, &store, [&toRead](const ModelChange &change) {
              if (change.touches<TimeEntry>())
                  toRead.append(change.objectIds.values());
          });
    const auto stopHearing = qScopeGuard([heard] { QObject::disconnect(heard); });

    QSet<QUuid> agreed;
    agreed.reserve(toRead.size());
    qsizetype next = 0;
    while (next < toRead.size()) {
        if (next > 0) {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), CancellationToken());
            if (!context || !scopeStillCurrent(scope, u"the read of the entries agreed with the server"_s))
                co_return std::nullopt;
        }
        for (const qsizetype end = std::min(toRead.size(), next + sliceEntries); next < end; ++next) {
            const QUuid &id = toRead.at(next);
            const TimeEntry *entry = context->find<TimeEntry>(id);
            if (entry && isAgreed(*entry, userId, workspaceId))
                agreed.insert(id);
            else
                agreed.remove(id);
        }
    }
    co_return agreed;
}
