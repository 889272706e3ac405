#pragma once

#include "clients/views/ProjectEditorRequest.h"
#include "models/Client.h"
#include "platform/store/ModelRef.h"

#include <QString>

#include <variant>

/// What the client editor opens for: a new client, or one to edit. Its id is "create", or
/// "edit-" and the client's upper-case id.
class ClientEditorRequest {
public:
    static ClientEditorRequest create();
    static ClientEditorRequest edit(Client *client);

    bool isEdit() const { return m_isEdit; }
    const QString &id() const { return m_id; }
    /// Null for a new client and once deleted.
    Client *client() const { return m_client.get(); }

private:
    bool m_isEdit = false;
    QString m_id;
    ModelRef<Client> m_client;
};

/// Which editor the clients screen shows in its inspector: the client's or the project's. Its id
/// ("client-…" or "project-…" and the carried request's id) is the editor's identity.
class ClientsEditorRequest {
public:
    static ClientsEditorRequest client(ClientEditorRequest request) { return ClientsEditorRequest(request); }
    static ClientsEditorRequest project(ProjectEditorRequest request)
    {
        return ClientsEditorRequest(request);
    }

    bool isClient() const { return std::holds_alternative<ClientEditorRequest>(m_request); }
    const ClientEditorRequest *clientRequest() const { return std::get_if<ClientEditorRequest>(&m_request); }
    const ProjectEditorRequest *projectRequest() const
    {
        return std::get_if<ProjectEditorRequest>(&m_request);
    }
    QString id() const;

private:
    explicit ClientsEditorRequest(std::variant<ClientEditorRequest, ProjectEditorRequest> request)
        : m_request(std::move(request))
    {
    }

    std::variant<ClientEditorRequest, ProjectEditorRequest> m_request;
};
