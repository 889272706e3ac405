#include "clients/views/ClientsInspectorModel.h"

#include "clients/views/ClientEditorModel.h"
#include "clients/views/ProjectEditorModel.h"

ClientsInspectorModel::ClientsInspectorModel(EditorEnvironment *environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{
}

void ClientsInspectorModel::setRequest(const std::optional<ClientsEditorRequest> &request)
{
    if (request && m_request && request->id() == m_request->id())
        return;
    if (!request && !m_request)
        return;
    m_request = request;
    // Editors retired by the request before last go now; a save one started runs on under the
    // environment. The one just replaced stays until its view is gone.
    for (const QPointer<QObject> &retired : std::as_const(m_retired)) {
        if (retired)
            retired->deleteLater();
    }
    m_retired.clear();
    for (QObject *replaced :
        {static_cast<QObject *>(m_clientEditor.data()), static_cast<QObject *>(m_projectEditor.data())}) {
        if (!replaced)
            continue;
        // A save it finishes later must not close the next editor.
        disconnect(replaced, nullptr, this, nullptr);
        m_retired.append(replaced);
    }
    m_clientEditor = nullptr;
    m_projectEditor = nullptr;
    if (m_request && m_environment) {
        dismissClosedMessage();
        if (const ClientEditorRequest *client = m_request->clientRequest()) {
            auto *editor = new ClientEditorModel(m_environment, client->client(), this);
            connect(editor, &ClientEditorModel::created, this, &ClientsInspectorModel::clientCreated);
            connect(editor, &ClientEditorModel::saved, this, &ClientsInspectorModel::close);
            connect(editor, &EditorModelBase::closeRequested, this, &ClientsInspectorModel::closeWithMessage);
            m_clientEditor = editor;
        } else {
            const ProjectEditorRequest *project = m_request->projectRequest();
            auto *editor = new ProjectEditorModel(m_environment, project->project(), project->client(), this);
            connect(editor, &ProjectEditorModel::saved, this, &ClientsInspectorModel::close);
            connect(editor, &ProjectEditorModel::deleted, this, [this](const QUuid &projectId) {
                close();
                Q_EMIT projectDeleted(projectId);
            });
            connect(editor, &EditorModelBase::closeRequested, this, &ClientsInspectorModel::closeWithMessage);
            m_projectEditor = editor;
        }
    }
    Q_EMIT requestChanged();
}

void ClientsInspectorModel::closeWithMessage(const QString &message)
{
    close();
    if (m_closedMessage == message)
        return;
    m_closedMessage = message;
    Q_EMIT closedMessageChanged();
}

void ClientsInspectorModel::dismissClosedMessage()
{
    if (m_closedMessage.isEmpty())
        return;
    m_closedMessage.clear();
    Q_EMIT closedMessageChanged();
}
