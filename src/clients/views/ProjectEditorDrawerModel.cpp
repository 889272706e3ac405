#include "clients/views/ProjectEditorDrawerModel.h"

#include "clients/views/EditorEnvironment.h"
#include "clients/views/ProjectEditorModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/store/ModelContext.h"

ProjectEditorDrawerModel::ProjectEditorDrawerModel(EditorEnvironment *environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{
}

void ProjectEditorDrawerModel::setRequest(const std::optional<ProjectEditorRequest> &request)
{
    if (request && m_request && request->id() == m_request->id())
        return;
    if (!request && !m_request)
        return;
    m_request = request;
    // The old editor goes; a save it started runs on under the environment.
    if (m_editor)
        m_editor->deleteLater();
    m_editor = nullptr;
    if (m_request && m_environment) {
        auto *editor = new ProjectEditorModel(m_environment, m_request->project(), m_request->client(), this);
        connect(editor, &ProjectEditorModel::saved, this, &ProjectEditorDrawerModel::close);
        connect(editor, &ProjectEditorModel::deleted, this, [this](const QUuid &projectId) {
            close();
            Q_EMIT deleted(projectId);
        });
        connect(editor, &ProjectEditorModel::closeRequested, this, [this](const QString &message) {
            close();
            Q_EMIT closedWithMessage(message);
        });
        m_editor = editor;
    }
    Q_EMIT requestChanged();
}

void ProjectEditorDrawerModel::presentCreate(const QString &clientId)
{
    Client *client = m_environment && !clientId.isEmpty()
        ? m_environment->context().find<Client>(QUuid::fromString(clientId))
        : nullptr;
    setRequest(ProjectEditorRequest::create(client));
}

void ProjectEditorDrawerModel::presentEdit(const QString &projectId)
{
    if (!m_environment)
        return;
    if (Project *project = m_environment->context().find<Project>(QUuid::fromString(projectId)))
        setRequest(ProjectEditorRequest::edit(project));
}
