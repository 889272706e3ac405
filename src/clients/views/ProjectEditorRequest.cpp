#include "clients/views/ProjectEditorRequest.h"

#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

ProjectEditorRequest ProjectEditorRequest::create(Client *client)
{
    ProjectEditorRequest request;
    request.m_id = u"create-"_s + (client ? UuidText::upper(client->id()) : u"unassigned"_s);
    request.m_client = ModelRef<Client>(client);
    return request;
}

ProjectEditorRequest ProjectEditorRequest::edit(Project *project)
{
    ProjectEditorRequest request;
    request.m_isEdit = true;
    request.m_id = u"edit-"_s + UuidText::upper(project->id());
    request.m_project = ModelRef<Project>(project);
    return request;
}

Project *ProjectEditorRequest::project() const
{
    return m_project.get();
}

Client *ProjectEditorRequest::client() const
{
    return m_client.get();
}
