#include "localbackend/Mailbox.h"

namespace localbackend {

void Mailbox::deliver(const MailMessage &message)
{
    m_messages.append(message);
    Q_EMIT delivered(message);
}

QList<MailMessage> Mailbox::messagesTo(const QString &address) const
{
    QList<MailMessage> result;
    for (const MailMessage &m : m_messages) {
        if (m.to.compare(address, Qt::CaseInsensitive) == 0)
            result.append(m);
    }
    return result;
}

QString Mailbox::latestCode(const QString &address) const
{
    const QList<MailMessage> mine = messagesTo(address);
    return mine.isEmpty() ? QString() : mine.last().code;
}

} // namespace localbackend
