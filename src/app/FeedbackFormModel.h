#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ErrorReporting;

/// The feedback form's state: kind, e-mail and message in, a thank-you or the failure out. After a
/// send that went out, what was typed stays on screen and the window is asked to close 1.2 s later.
class FeedbackFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with its feedback window")
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool sent READ isSent NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY outcomeChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY outcomeChanged)
    /// A message with more than white space, and no send under way.
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
public:
    static constexpr int closeDelayMs = 1200;

    explicit FeedbackFormModel(ErrorReporting *reporting, QObject *parent = nullptr);

    QStringList kinds() const;
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    bool isSent() const { return m_sent; }
    QString errorMessage() const { return m_errorMessage; }
    bool isSubmitting() const { return m_isSubmitting; }
    bool canSend() const;

    Q_INVOKABLE void send();
    /// Back to an empty form: a cancelled form starts over the next time.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void kindChanged();
    void emailChanged();
    void messageChanged();
    void outcomeChanged();
    void canSendChanged();
    /// The send went out and its thanks were shown for a moment: the window closes.
    void closeRequested();

private:
    ErrorReporting *m_reporting;
    QString m_kind;
    QString m_email;
    QString m_message;
    bool m_sent = false;
    QString m_errorMessage;
    bool m_isSubmitting = false;
    QTimer m_closeTimer;
};
