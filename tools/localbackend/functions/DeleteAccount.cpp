#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace localbackend {

// "delete-account": deletes the signed-in user, and with them their sessions, the workspaces
// they own and their memberships. Nobody else can be named.
void deleteAccount(FunctionCall &call, HttpResponder responder)
{
    if (!call.context.isUser()) {
        responder.send(jsonReply(401, QJsonObject {{u"error"_s, u"Not authenticated"_s}}));
        return;
    }
    inTransaction(
        call.db, [&] { call.db.query(u"DELETE FROM auth_users WHERE id = ?"_s, {call.context.userId}); });
    responder.send(jsonReply(200, QJsonObject {{u"success"_s, true}}));
}

} // namespace localbackend
