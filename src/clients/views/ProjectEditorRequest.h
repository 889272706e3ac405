#pragma once

#include "platform/store/ModelRef.h"

#include <QString>

class Client;
class Project;

/// What the project editor opens for: creating (for a client or none) or editing a project. Its
/// id is the editor's identity: a request with another id starts a fresh editor.
class ProjectEditorRequest {
public:
    static ProjectEditorRequest create(Client *client);
    static ProjectEditorRequest edit(Project *project);

    bool isEdit() const { return m_isEdit; }
    /// "create-" and the client's id or "unassigned"; "edit-" and the project's id (upper-case).
    const QString &id() const { return m_id; }
    /// Null once deleted.
    Project *project() const;
    Client *client() const;

private:
    bool m_isEdit = false;
    QString m_id;
    ModelRef<Project> m_project;
    ModelRef<Client> m_client;
};
