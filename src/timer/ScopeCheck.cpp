#include "timer/ScopeCheck.h"

#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

bool scopeStillCurrent(const SessionScope &scope, const QString &what)
{
    if (scope.isCurrent())
        return true;
    qCInfo(lcTimerEngine).noquote() << u"Dropping %1: the signed-in scope it was fetched for ended"_s.arg(
        what);
    return false;
}
