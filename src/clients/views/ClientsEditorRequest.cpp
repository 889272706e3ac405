#include "clients/views/ClientsEditorRequest.h"

#include "models/Client.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

ClientEditorRequest ClientEditorRequest::create()
{
    ClientEditorRequest request;
    request.m_id = u"create"_s;
    return request;
}

ClientEditorRequest ClientEditorRequest::edit(Client *client)
{
    ClientEditorRequest request;
    request.m_isEdit = true;
    request.m_id = u"edit-"_s + UuidText::upper(client->id());
    request.m_client = ModelRef<Client>(client);
    return request;
}

QString ClientsEditorRequest::id() const
{
    if (const ClientEditorRequest *request = clientRequest())
        return u"client-"_s + request->id();
    return u"project-"_s + projectRequest()->id();
}
