#include "localbackend/RpcRegistry.h"
#include "localbackend/rpc/TimeEntryRpcs.h"

#include <QString>

namespace localbackend {

// Each procedure the program calls gets a file under rpc/ and one line here.
void registerBuiltinRpcs(RpcRegistry &registry)
{
    registry.add(QStringLiteral("upsert_time_entry"), upsertTimeEntry);
    registry.add(QStringLiteral("get_time_totals"), getTimeTotals);
}

} // namespace localbackend
