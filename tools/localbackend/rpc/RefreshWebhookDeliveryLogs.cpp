#include "localbackend/ApiError.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/WebhookDelivery.h"

using namespace Qt::StringLiterals;

namespace localbackend {

// refresh_webhook_delivery_logs(): settles attempts that got no answer in time. The hosted form
// copies in pg_net's answers instead; both answer nothing.
QJsonValue refreshWebhookDeliveryLogs(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied for function"_s);
    WebhookDelivery::settleStale(call.db);
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace localbackend
