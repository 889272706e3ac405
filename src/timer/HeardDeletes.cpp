#include "timer/HeardDeletes.h"

void HeardDeletes::note(const SessionScope &scope, const QUuid &id, const QDateTime &lastRowAt)
{
    if (!lastRowAt.isValid())
        return;
    if (!holdsScope(scope)) {
        m_lastRowAt.clear();
        m_scope = scope;
    }
    QDateTime &known = m_lastRowAt[id];
    if (!known.isValid() || known < lastRowAt)
        known = lastRowAt;
}

bool HeardDeletes::outdates(const SessionScope &scope, const QUuid &id, const QDateTime &updatedAt) const
{
    if (!holdsScope(scope))
        return false;
    const auto found = m_lastRowAt.constFind(id);
    return found != m_lastRowAt.cend() && updatedAt <= *found;
}

bool HeardDeletes::holdsScope(const SessionScope &scope) const
{
    // The same scope, not one with the same ids: signing out and in again starts afresh.
    return scope.isCurrent() && m_scope.token().signal() == scope.token().signal();
}
