#pragma once

#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/PostgrestQuery.h"

#include <QPointer>

/// Sends a built query and reads its answer in the shape the caller asked for: the raw
/// response, a list of rows, exactly one row, or at most one row.
namespace PostgrestExecution {

/// An answer's body from this size on is read on a worker thread: a full page of rows (about a
/// megabyte) takes tens of milliseconds, which would hold the window still; a smaller one is read
/// at once, cheaper than the hand-over.
inline constexpr qsizetype bodyReadOffThread = 64 * 1024;

QCoro::Task<PostgrestResponse> run(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<QJsonArray> runArray(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<QJsonObject> runObject(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<std::optional<QJsonObject>> runMaybe(QPointer<SupabaseClient> client, HttpRequest request);

} // namespace PostgrestExecution
