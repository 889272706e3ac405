#pragma once

#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/PostgrestQuery.h"

#include <QPointer>

/// Sends a built query and reads its answer in the shape the caller asked for: the raw
/// response, a list of rows, exactly one row, or at most one row.
namespace PostgrestExecution {

QCoro::Task<PostgrestResponse> run(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<QJsonArray> runArray(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<QJsonObject> runObject(QPointer<SupabaseClient> client, HttpRequest request);
QCoro::Task<std::optional<QJsonObject>> runMaybe(QPointer<SupabaseClient> client, HttpRequest request);

} // namespace PostgrestExecution
