#pragma once

#include "clients/views/ClientEditorModel.h"
#include "clients/views/ClientsEditorRequest.h"
#include "clients/views/ProjectEditorModel.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EditorEnvironment;

/// The clients screen's inspector: the client or the project editor for the request it holds. A
/// request with the open one's id keeps the editor and its input; any other starts a fresh one.
/// Cancelling, saving or removing closes it; an editor whose object was deleted elsewhere closes
/// and leaves its message for the screen to show.
class ClientsInspectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY requestChanged)
    Q_PROPERTY(QString requestId READ requestId NOTIFY requestChanged)
    Q_PROPERTY(bool showsClientEditor READ showsClientEditor NOTIFY requestChanged)
    Q_PROPERTY(ClientEditorModel *clientEditor READ clientEditor NOTIFY requestChanged)
    Q_PROPERTY(ProjectEditorModel *projectEditor READ projectEditor NOTIFY requestChanged)
    /// Why the last editor closed on its own ("This client was deleted…"); empty otherwise.
    Q_PROPERTY(QString closedMessage READ closedMessage NOTIFY closedMessageChanged)

public:
    explicit ClientsInspectorModel(EditorEnvironment *environment, QObject *parent = nullptr);

    const std::optional<ClientsEditorRequest> &request() const { return m_request; }
    void setRequest(const std::optional<ClientsEditorRequest> &request);
    bool isOpen() const { return m_request.has_value(); }
    QString requestId() const { return m_request ? m_request->id() : QString(); }
    bool showsClientEditor() const { return m_request && m_request->isClient(); }
    ClientEditorModel *clientEditor() const { return m_clientEditor; }
    ProjectEditorModel *projectEditor() const { return m_projectEditor; }
    const QString &closedMessage() const { return m_closedMessage; }

    Q_INVOKABLE void close() { setRequest(std::nullopt); }
    Q_INVOKABLE void dismissClosedMessage();

Q_SIGNALS:
    void requestChanged();
    void closedMessageChanged();
    /// The project editor removed its project; emitted after the inspector closed.
    void projectDeleted(const QUuid &projectId);
    /// The client editor made a new client.
    void clientCreated(const QUuid &clientId);

private:
    void closeWithMessage(const QString &message);

    QPointer<EditorEnvironment> m_environment;
    std::optional<ClientsEditorRequest> m_request;
    QPointer<ClientEditorModel> m_clientEditor;
    QPointer<ProjectEditorModel> m_projectEditor;
    /// Editors of earlier requests, deleted at the next request: their views go first.
    QList<QPointer<QObject>> m_retired;
    QString m_closedMessage;
};
