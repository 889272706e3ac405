#pragma once

#include "sync/SessionScope.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

/// The entries this device heard the server delete in the signed-in scope, each with the server's
/// `updated_at` of its last row. A read answered before the delete and arriving after it holds a
/// row no newer than that and must not bring the entry back; a row written after the delete (the
/// entry restored or uploaded again elsewhere) is newer and does. A new scope starts empty.
class HeardDeletes {
public:
    void note(const SessionScope &scope, const QUuid &id, const QDateTime &lastRowAt);
    /// Whether a row of `id` stamped `updatedAt`, read in `scope`, is from before a delete heard.
    bool outdates(const SessionScope &scope, const QUuid &id, const QDateTime &updatedAt) const;

private:
    bool holdsScope(const SessionScope &scope) const;

    SessionScope m_scope;
    QHash<QUuid, QDateTime> m_lastRowAt;
};
