#include "app/FeedbackFormModel.h"

#include "platform/errorreporting/ErrorReporting.h"
#include "platform/errorreporting/FeedbackKind.h"

FeedbackFormModel::FeedbackFormModel(ErrorReporting *reporting, QObject *parent)
    : QObject(parent)
    , m_reporting(reporting)
    , m_kind(feedbackKindRawValue(FeedbackKind::Issue))
{
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closeDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &FeedbackFormModel::closeRequested);
}

bool FeedbackFormModel::canSend() const
{
    return !m_isSubmitting && !m_message.trimmed().isEmpty();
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
    Q_EMIT canSendChanged();
}

void FeedbackFormModel::reset()
{
    m_closeTimer.stop();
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
    if (m_isSubmitting)
        return;
    m_isSubmitting = true;
    m_errorMessage.clear();
    Q_EMIT outcomeChanged();
    Q_EMIT canSendChanged();
    // The reporter queues the event and answers at once; delivery happens later.
    const FeedbackOutcome outcome = m_reporting->sendFeedback(
        feedbackKindFromRawValue(m_kind).value_or(FeedbackKind::Other), m_message, m_email);
    m_isSubmitting = false;
    m_sent = outcome.sent;
    m_errorMessage = outcome.errorMessage;
    Q_EMIT outcomeChanged();
    Q_EMIT canSendChanged();
    if (m_sent)
        m_closeTimer.start();
}
