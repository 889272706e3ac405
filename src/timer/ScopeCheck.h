#pragma once

#include "sync/SessionScope.h"

#include <QString>

/// Whether a result fetched under `scope` may still be applied. When the scope ended (a sign-out or
/// a switch of user or workspace came meanwhile) it logs that `what` is dropped.
bool scopeStillCurrent(const SessionScope &scope, const QString &what);
