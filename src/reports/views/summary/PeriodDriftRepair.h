#pragma once

#include "reports/views/summary/SummaryPeriods.h"
#include "sync/SessionScope.h"

#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

class TimerEngine;

/// The repair behind "Sync now": this device and the server agree again on one period of the
/// signed-in user's time in one workspace, without writing over a newer row or bringing back an
/// entry deleted elsewhere. Each step stops when the scope it began in ended.
namespace PeriodDriftRepair {

/// Reads the period's rows (by start, page by page) and merges them as a pull does: per field,
/// the later change wins, a stop stays. An entry the server had and nobody changed here that the
/// server no longer holds goes; one changed here stays to go up again. An own entry without a
/// workspace gets this one. Then the period's pending entries go up one by one, each merged with
/// the server's row first and written over that row only; the first failure ends the uploads.
QCoro::Task<> run(
    QPointer<TimerEngine> engine, SessionScope scope, QUuid userId, QUuid workspaceId, PeriodInterval window);

/// What "Retry" runs: the running row read again, up to 50 pending entries uploaded, the timer's
/// totals refreshed (at most every 10 s).
QCoro::Task<> followUp(QPointer<TimerEngine> engine, SessionScope scope);

} // namespace PeriodDriftRepair
