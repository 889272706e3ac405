#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/ChangeEvent.h"
#include "localbackend/HttpServer.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonValue>

#include <functional>
#include <memory>
#include <vector>

namespace localbackend {

class Database;
class Mailbox;

struct FunctionCall {
    Database &db;
    const SchemaRegistry &schema;
    const HttpRequest &request;
    const AuthContext &context;
    QJsonValue body; // the JSON body, or undefined when it was not JSON
};

/// What the functions that keep state of their own are built with.
struct FunctionServices {
    Database &db;
    const SchemaRegistry &schema;
    AuthService &auth;
    const LocalBackendSettings &settings;
    /// Hands the changes of a committed write to realtime.
    std::function<void(const ChangeList &)> publish;
    /// Where the mail functions deliver; set by the backend once it is made.
    Mailbox *mailbox = nullptr;
};

/// /functions/v1/<name>: deterministic stand-ins for the edge functions. A function is one
/// registration: add(name, handler). The handler answers through the responder, at once
/// (send) or streamed (beginStream/writeChunk/endStream).
class FunctionRegistry {
public:
    using Handler = std::function<void(FunctionCall &call, HttpResponder responder)>;

    FunctionRegistry(Database &db, const SchemaRegistry &schema, AuthService &auth,
        const LocalBackendSettings &settings, std::function<void(const ChangeList &)> publish = {});

    void add(const QString &name, Handler handler) { m_handlers.insert(name, std::move(handler)); }
    void handle(const HttpRequest &request, const AuthContext &context, HttpResponder responder);

    const FunctionServices &services() const { return m_services; }
    void setMailbox(Mailbox *mailbox) { m_services.mailbox = mailbox; }
    /// Keeps a function's own state for as long as the backend lives.
    template <typename T> std::shared_ptr<T> keep(std::shared_ptr<T> state)
    {
        m_kept.push_back(state);
        return state;
    }
    /// Runs `step` each time the backend has opened its data, before it serves.
    void onStart(std::function<void()> step) { m_startSteps.push_back(std::move(step)); }
    void started();

private:
    Database &m_db;
    const SchemaRegistry &m_schema;
    FunctionServices m_services;
    QHash<QString, Handler> m_handlers;
    std::vector<std::shared_ptr<void>> m_kept;
    std::vector<std::function<void()>> m_startSteps;
};

/// Registers the functions the program calls; each lives in its own file under functions/.
void registerBuiltinFunctions(FunctionRegistry &registry);

} // namespace localbackend
