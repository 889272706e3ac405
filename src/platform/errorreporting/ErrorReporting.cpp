#include "platform/errorreporting/ErrorReporting.h"

#include "platform/errorreporting/EventLog.h"
#include "platform/errorreporting/EventUploader.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcErrorReporting, "com.fernlake.Velto.ErrorReporting")

namespace {
constexpr qsizetype maxBreadcrumbs = 100;

QString utcNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}
} // namespace

ErrorReporting::ErrorReporting(QObject *parent)
    : QObject(parent)
    , m_releaseName(ErrorReportingConfig::releaseName({}, {}))
{
}

ErrorReporting::~ErrorReporting() = default;

void ErrorReporting::start(const ErrorReportingConfig &config)
{
    m_releaseName = ErrorReportingConfig::releaseName(config.shortVersion, config.buildVersion);
    if (!ErrorReportingConfig::isUsableKey(config.key)) {
        m_enabled = false;
        qCInfo(lcErrorReporting) << "[ErrorReporting] Error reporting disabled: no reporter key configured";
        return;
    }
    m_eventLog = std::make_unique<EventLog>(config.eventLogPath);
    if (config.endpoint.isEmpty()) {
        qCInfo(lcErrorReporting)
            << "[ErrorReporting] No collector endpoint configured; events stay in the local log";
    } else if (!ErrorReportingConfig::isAcceptableEndpoint(config.endpoint)) {
        qCWarning(lcErrorReporting) << "[ErrorReporting] Collector endpoint refused (needs https or "
                                       "loopback); events stay in the local log";
    } else {
        m_uploader = new EventUploader(config.endpoint, config.key, this);
    }
    m_enabled = true;
}

void ErrorReporting::captureFailure(
    const ReportedError &error, const QString &context, const FailureDetails &details)
{
    if (!isEnabled())
        return;
    QJsonObject event = ErrorEvent::failure(error);
    ErrorEvent::setAppContext(event, details, context);
    record(std::move(event));
}

void ErrorReporting::addBreadcrumb(const QString &category, const QString &message)
{
    if (!isEnabled())
        return;
    QMutexLocker lock(&m_breadcrumbsMutex);
    m_breadcrumbs.append(
        QJsonObject {{u"timestamp"_s, utcNow()}, {u"category"_s, category}, {u"message"_s, message}});
    while (m_breadcrumbs.size() > maxBreadcrumbs)
        m_breadcrumbs.removeFirst();
}

void ErrorReporting::addBreadcrumb(const QString &category, const QString &message, const QString &type,
    const QString &level, const QJsonObject &data)
{
    if (!isEnabled())
        return;
    QMutexLocker lock(&m_breadcrumbsMutex);
    m_breadcrumbs.append(QJsonObject {{u"timestamp"_s, utcNow()}, {u"category"_s, category},
        {u"message"_s, message}, {u"type"_s, type}, {u"level"_s, level}, {u"data"_s, data}});
    while (m_breadcrumbs.size() > maxBreadcrumbs)
        m_breadcrumbs.removeFirst();
}

QJsonArray ErrorReporting::breadcrumbs() const
{
    QMutexLocker lock(&m_breadcrumbsMutex);
    return m_breadcrumbs;
}

FeedbackOutcome ErrorReporting::sendFeedback(FeedbackKind kind, const QString &message, const QString &email)
{
    if (!isEnabled())
        return {false, {}, u"Feedback reporting is not configured for this build."_s};
    const QString trimmedMessage = message.trimmed();
    if (trimmedMessage.isEmpty())
        return {false, {}, u"Please enter feedback before sending."_s};
    const QString eventId
        = record(ErrorEvent::message(feedbackText(kind, trimmedMessage, email, m_releaseName)));
    return {true, eventId, {}};
}

QString ErrorReporting::feedbackText(
    FeedbackKind kind, const QString &trimmedMessage, const QString &email, const QString &releaseName)
{
    const QString trimmedEmail = email.trimmed();
    return u"User Feedback\nType: "_s + feedbackKindRawValue(kind) + u"\nEmail: "_s
        + (trimmedEmail.isEmpty() ? u"Not provided"_s : trimmedEmail) + u"\nApp: "_s + releaseName
        + u"\nOS: "_s + QSysInfo::prettyProductName() + u"\n\n"_s + trimmedMessage;
}

QString ErrorReporting::record(QJsonObject event)
{
    if (ErrorEvent::isIgnoredServerError(event))
        return {};
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    event.insert(u"event_id"_s, eventId);
    event.insert(u"timestamp"_s, utcNow());
    event.insert(u"platform"_s, u"native"_s);
    event.insert(u"environment"_s, u"direct"_s);
    event.insert(u"release"_s, m_releaseName);
    {
        QMutexLocker lock(&m_breadcrumbsMutex);
        if (!m_breadcrumbs.isEmpty())
            event.insert(u"breadcrumbs"_s, m_breadcrumbs);
    }
    QJsonObject contexts = event.value(u"contexts"_s).toObject();
    contexts.insert(u"os"_s,
        QJsonObject {{u"name"_s, QSysInfo::productType()}, {u"version"_s, QSysInfo::productVersion()}});
    event.insert(u"contexts"_s, contexts);

    if (!m_eventLog->append(event))
        qCWarning(lcErrorReporting) << "[ErrorReporting] Could not write the local event log";
    // The uploader and its network manager belong to this object's thread.
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            if (m_uploader)
                m_uploader->send(event);
            Q_EMIT eventRecorded(event);
        },
        Qt::AutoConnection);
    return eventId;
}
