#pragma once

#include "platform/store/ModelRef.h"

#include "clients/views/EditorModelBase.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class Client;
class EditorEnvironment;

/// The client editor's state and save: creates a client, or changes one and writes it through
/// to the backend while signed in; a failed write or local save puts the client back as it was.
/// The save runs under the environment, so it finishes even when the editor closes first.
class ClientEditorModel : public EditorModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host for one request")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString selectedColorHex READ selectedColorHex WRITE setSelectedColorHex NOTIFY
            selectedColorHexChanged)
    Q_PROPERTY(
        QString defaultRateText READ defaultRateText WRITE setDefaultRateText NOTIFY defaultRateTextChanged)
    Q_PROPERTY(bool isArchived READ isArchived WRITE setArchived NOTIFY isArchivedChanged)
    Q_PROPERTY(QString rateError READ rateError NOTIFY defaultRateTextChanged)
    /// The symbol of the workspace's currency, which every rate is in.
    Q_PROPERTY(QString rateSymbol READ rateSymbol CONSTANT)
    Q_PROPERTY(bool isSaveDisabled READ isSaveDisabled NOTIFY saveStateChanged)

public:
    /// Edits `client`, or creates a client when it is null.
    ClientEditorModel(EditorEnvironment *environment, Client *client, QObject *parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    const QString &selectedColorHex() const { return m_selectedColorHex; }
    void setSelectedColorHex(const QString &hex);
    const QString &defaultRateText() const { return m_defaultRateText; }
    void setDefaultRateText(const QString &text);
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived);
    /// Set while the rate text does not read; it blocks the save.
    QString rateSymbol() const;
    QString rateError() const;
    bool isSaveDisabled() const;

    /// Starts the save; it runs to its end even when the editor is closed meanwhile.
    Q_INVOKABLE void save();
    /// The save itself, for callers that wait for it.
    QCoro::Task<> saveClient();

Q_SIGNALS:
    void nameChanged();
    void emailChanged();
    void selectedColorHexChanged();
    void defaultRateTextChanged();
    void isArchivedChanged();
    /// A save succeeded.
    void saved();
    /// A new client was made and kept; emitted before saved().
    void created(const QUuid &clientId);

private:
    /// The form as it opened, so a save writes only the fields the person changed.
    struct OpenedFields {
        QString name;
        QString email;
        QString colorHex;
        QString rateText;
        bool isArchived = false;
        bool operator==(const OpenedFields &) const = default;
    };
    /// The colour the client is drawn in where it has none of its own.
    static QString shownColorHex(const Client &client);
    /// The message when another client of the workspace already has the name, ignoring case.
    std::optional<QString> duplicateNameMessage(const QString &trimmedName) const;

    QPointer<EditorEnvironment> m_environment;
    ModelRef<Client> m_client;
    bool m_isEditing = false;
    QString m_name;
    QString m_email;
    QString m_selectedColorHex;
    QString m_defaultRateText;
    bool m_isArchived = false;
    OpenedFields m_opened;
};
