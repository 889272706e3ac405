#pragma once

#include "sync/SessionScope.h"

#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class ModelContext;
class TimeEntry;

/// Which held entries of a scope the server had with nothing changed here since, read a slice a turn
/// of the event loop so that years of entries never hold the window still. An entry saved (or rolled
/// back) while the read runs is read again, so the answer is what the store holds in the turn the
/// read ends, as one read in that turn would give.
class AgreedEntries {
public:
    /// The most entries read in one turn of the event loop.
    static constexpr qsizetype sliceEntries = 5000;

    /// Null when `scope` ended or the context went before the read was done.
    static QCoro::Task<std::optional<QSet<QUuid>>> read(
        ModelContext &context, QUuid userId, std::optional<QUuid> workspaceId, SessionScope scope);

    static bool isAgreed(
        const TimeEntry &entry, const QUuid &userId, const std::optional<QUuid> &workspaceId);
};
