#include "app/FeedbackFormModel.h"

#include "platform/errorreporting/ErrorReporting.h"
#include "platform/errorreporting/FeedbackKind.h"

FeedbackFormModel::FeedbackFormModel(ErrorReporting *reporting, QObject *parent)
    : QObject(parent)
    , m_reporting(reporting)
    , m_kind(feedbackKindRawValue(FeedbackKind::Issue))
{
}

QStringList FeedbackFormModel::kinds() const
{
    return feedbackKindRawValues();
}

void FeedbackFormModel::setKind(const QString &kind)
{
    if (m_kind == kind || !feedbackKindFromRawValue(kind))
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
}

void FeedbackFormModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void FeedbackFormModel::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void FeedbackFormModel::reset()
{
    setKind(feedbackKindRawValue(FeedbackKind::Issue));
    setEmail(QString());
    setMessage(QString());
    if (!m_sent && m_errorMessage.isEmpty())
        return;
    m_sent = false;
    m_errorMessage.clear();
    Q_EMIT outcomeChanged();
}

void FeedbackFormModel::send()
{
    const FeedbackOutcome outcome = m_reporting->sendFeedback(
        feedbackKindFromRawValue(m_kind).value_or(FeedbackKind::Other), m_message, m_email);
    m_sent = outcome.sent;
    m_errorMessage = outcome.errorMessage;
    if (m_sent) {
        m_message.clear();
        Q_EMIT messageChanged();
    }
    Q_EMIT outcomeChanged();
}
