#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace localbackend {

struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QString code; // the one-time code the message carries
    QString attachmentName; // the file a message carries, if any
    QByteArray attachment;
    QString attachmentPath; // where it was kept on disk; empty for a backend in memory
};

/// Where the backend "sends" e-mail: kept in memory for tests, printed by the executable.
class Mailbox : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void deliver(const MailMessage &message);
    QList<MailMessage> messages() const { return m_messages; }
    QList<MailMessage> messagesTo(const QString &address) const;
    /// The newest code sent to an address, empty if none.
    QString latestCode(const QString &address) const;

Q_SIGNALS:
    void delivered(const localbackend::MailMessage &message);

private:
    QList<MailMessage> m_messages;
};

} // namespace localbackend
