#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What every editor model shows the same way: a save running, the message of the last failed
/// one, and the editor closed because its object was deleted elsewhere.
class EditorModelBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString syncErrorMessage READ syncErrorMessage NOTIFY syncErrorMessageChanged)

public:
    using QObject::QObject;

    bool isSaving() const { return m_isSaving; }
    const QString &syncErrorMessage() const { return m_syncErrorMessage; }
    /// Closed after a deletion elsewhere: nothing is saved any more.
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void isSavingChanged();
    void syncErrorMessageChanged();
    /// Whether a save may start changed; each editor's enablement property notifies with it.
    void saveStateChanged();
    /// The object was deleted elsewhere: the editor closes, showing why.
    void closeRequested(const QString &message);

protected:
    void setSaving(bool saving);
    void setSyncErrorMessage(const QString &message);
    /// Ends the editor with the message; later saves stop at once.
    void closeBecauseDeleted(const QString &message);

private:
    bool m_isSaving = false;
    bool m_closed = false;
    QString m_syncErrorMessage;
};
