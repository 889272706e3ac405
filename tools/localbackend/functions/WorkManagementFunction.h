#pragma once

#include "localbackend/FunctionRegistry.h"
#include "localbackend/functions/WorkManagementCatalog.h"

#include <optional>

namespace localbackend {

/// A call refused with its {"error", "code"} answer.
struct WorkManagementRefusal {
    HttpResponse response;
};

/// "work-management": the stand-in for Asana and Linear. Connects a provider by PKCE through a
/// consent page a browser opens, lists the person's projects and issues, keeps the workspaces'
/// project links, suggests the issues of linked projects and imports an issue as a `tasks` row
/// with the caller's access. Errors are {"error", "code"}.
class WorkManagementFunction {
public:
    explicit WorkManagementFunction(const FunctionServices &services);

    void handle(FunctionCall &call, HttpResponder responder);

private:
    /// The caller of a signed-in call (401 otherwise).
    struct Caller {
        QString userId;
        QString email;
    };

    HttpResponse route(FunctionCall &call, const QStringList &segments);
    Caller caller(const FunctionCall &call) const;
    HttpResponse state(const Caller &caller);
    HttpResponse connect(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse consentPage(FunctionCall &call, const QString &provider);
    HttpResponse complete(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse disconnect(const Caller &caller, const QString &provider);
    HttpResponse projects(const Caller &caller, const QString &provider);
    HttpResponse issues(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse issuePage(const QString &provider, const QString &userId, const QString &issueId);
    HttpResponse links(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse saveLink(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse deleteLink(FunctionCall &call, const Caller &caller, const QString &provider);
    HttpResponse suggestions(FunctionCall &call, const Caller &caller);
    HttpResponse importTask(FunctionCall &call, const Caller &caller, const QString &provider);

    bool isConnected(const QString &userId, const QString &provider) const;
    WorkManagementCatalog catalog(const QString &provider, const QString &userId) const;
    /// The connected provider's catalog; refuses a provider switched off or not connected.
    WorkManagementCatalog connectedCatalog(const Caller &caller, const QString &provider) const;
    /// Whether a release flag is on for the user, by the rules naming no workspace (absent is on).
    bool userFlag(const QString &key, const QString &userId) const;
    /// The same, by the workspace's decision.
    bool workspaceFlag(const QString &key, const QString &userId, const QString &workspaceId) const;
    /// The project's workspace, for a member; refuses an unknown project (404) and a workspace whose
    /// flags switch the provider off (403).
    QString projectWorkspace(const Caller &caller, const QString &projectId, const QString &provider,
        const QString &linkingFlag = {}) const;
    static QString pageBase(const FunctionCall &call);

    FunctionServices m_services;
};

void registerWorkManagementFunction(FunctionRegistry &registry);

} // namespace localbackend
