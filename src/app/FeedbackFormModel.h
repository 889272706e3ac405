#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ErrorReporting;

/// The feedback form's state: kind, e-mail and message in, a thank-you or the failure out.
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
public:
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

    Q_INVOKABLE void send();
    /// Back to an empty form: a cancelled form starts over the next time.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void kindChanged();
    void emailChanged();
    void messageChanged();
    void outcomeChanged();

private:
    ErrorReporting *m_reporting;
    QString m_kind;
    QString m_email;
    QString m_message;
    bool m_sent = false;
    QString m_errorMessage;
};
