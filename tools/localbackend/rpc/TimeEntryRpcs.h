#pragma once

#include <QJsonValue>

namespace localbackend {

struct RpcCall;

/// upsert_time_entry: writes one entry of the signed-in user from its 20 text parameters;
/// an absent optional parameter clears its column. An entry of another user is refused.
QJsonValue upsertTimeEntry(RpcCall &call);
/// get_time_totals: one row summing the user's entries of a workspace that start within
/// [p_start_date, p_end_date) (no end: up to now and beyond).
QJsonValue getTimeTotals(RpcCall &call);

} // namespace localbackend
