#pragma once

#include "localbackend/HttpServer.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/RateLimiter.h"

namespace localbackend {

class AuthService;
class Database;
class FunctionRegistry;
class RestHandler;
class RpcRegistry;
class StorageHandler;

/// Checks the apikey and the request rate, sends each request to its service,
/// and turns every failure into a JSON error in that service's shape.
class Router {
public:
    struct Services {
        Database &db;
        AuthService &auth;
        RestHandler &rest;
        RpcRegistry &rpc;
        FunctionRegistry &functions;
        StorageHandler &storage;
    };

    Router(const LocalBackendSettings &settings, Services services);
    void route(const HttpRequest &request, HttpResponder responder);

private:
    void dispatch(const HttpRequest &request, HttpResponder &responder);
    bool apiKeyValid(const HttpRequest &request) const;

    const LocalBackendSettings &m_settings;
    Services m_services;
    RateLimiter m_limiter;
};

} // namespace localbackend
