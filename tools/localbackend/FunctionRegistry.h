#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/HttpServer.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonValue>

#include <functional>

namespace localbackend {

class Database;

struct FunctionCall {
    Database &db;
    const SchemaRegistry &schema;
    const HttpRequest &request;
    const AuthContext &context;
    QJsonValue body; // the JSON body, or undefined when it was not JSON
};

/// /functions/v1/<name>: deterministic stand-ins for the edge functions. A function is one
/// registration: add(name, handler). The handler answers through the responder, at once
/// (send) or streamed (beginStream/writeChunk/endStream).
class FunctionRegistry {
public:
    using Handler = std::function<void(FunctionCall &call, HttpResponder responder)>;

    FunctionRegistry(Database &db, const SchemaRegistry &schema);

    void add(const QString &name, Handler handler) { m_handlers.insert(name, std::move(handler)); }
    void handle(const HttpRequest &request, const AuthContext &context, HttpResponder responder);

private:
    Database &m_db;
    const SchemaRegistry &m_schema;
    QHash<QString, Handler> m_handlers;
};

/// Registers the functions the program calls; each lives in its own file under functions/.
void registerBuiltinFunctions(FunctionRegistry &registry);

} // namespace localbackend
