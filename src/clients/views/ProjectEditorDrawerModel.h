#pragma once

#include "clients/views/ProjectEditorModel.h"
#include "clients/views/ProjectEditorRequest.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EditorEnvironment;

/// The project editor as a trailing drawer of a host screen: the host sets a request to open it,
/// and the editor's close, save or removal clears the request again. A request with the open one's
/// id keeps the editor and its unsaved input; any other starts a fresh editor.
class ProjectEditorDrawerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host screen")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY requestChanged)
    Q_PROPERTY(QString requestId READ requestId NOTIFY requestChanged)
    Q_PROPERTY(ProjectEditorModel *editor READ editor NOTIFY requestChanged)

public:
    explicit ProjectEditorDrawerModel(EditorEnvironment *environment, QObject *parent = nullptr);

    const std::optional<ProjectEditorRequest> &request() const { return m_request; }
    void setRequest(const std::optional<ProjectEditorRequest> &request);
    bool isOpen() const { return m_request.has_value(); }
    QString requestId() const { return m_request ? m_request->id() : QString(); }
    ProjectEditorModel *editor() const { return m_editor; }

    /// The host's "New Project" and a row's edit action; the id texts are upper-case UUIDs.
    Q_INVOKABLE void presentCreate(const QString &clientId = {});
    Q_INVOKABLE void presentEdit(const QString &projectId);
    /// Closing the panel by the platform's own means, or the editor's close button.
    Q_INVOKABLE void close() { setRequest(std::nullopt); }

Q_SIGNALS:
    void requestChanged();
    /// The editor archived the project; emitted after the drawer closed.
    void deleted(const QUuid &projectId);
    /// The edited project was deleted elsewhere: the drawer closed with this message.
    void closedWithMessage(const QString &message);

private:
    QPointer<EditorEnvironment> m_environment;
    std::optional<ProjectEditorRequest> m_request;
    QPointer<ProjectEditorModel> m_editor;
};
