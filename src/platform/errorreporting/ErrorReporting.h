#pragma once

#include "platform/errorreporting/ErrorEvent.h"
#include "platform/errorreporting/ErrorReportingConfig.h"
#include "platform/errorreporting/FeedbackKind.h"

#include <QJsonArray>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class EventLog;
class EventUploader;

/// The outcome of sending feedback: the event id, or the message the form shows.
struct FeedbackOutcome {
    bool sent = false;
    QString eventId;
    QString errorMessage;
};

/// Reports failures that lose or endanger data and forwards user feedback.
/// Off unless started with a usable key; captures then do nothing.
class ErrorReporting : public QObject {
    Q_OBJECT
public:
    explicit ErrorReporting(QObject *parent = nullptr);
    ~ErrorReporting() override;

    /// Called once at launch; turns reporting on only for a usable key.
    void start(const ErrorReportingConfig &config);
    bool isEnabled() const { return m_enabled.load(); }
    QString releaseName() const { return m_releaseName; }

    /// Safe from any thread: the store is opened on a worker thread.
    void captureFailure(
        const ReportedError &error, const QString &context, const FailureDetails &details = {});
    void addBreadcrumb(const QString &category, const QString &message);
    /// A breadcrumb with its type ("http"), level ("info", "warning") and data; the last 100 go
    /// with the next event. Safe from any thread.
    void addBreadcrumb(const QString &category, const QString &message, const QString &type,
        const QString &level, const QJsonObject &data);
    /// The breadcrumbs the next event would carry.
    QJsonArray breadcrumbs() const;
    FeedbackOutcome sendFeedback(FeedbackKind kind, const QString &message, const QString &email);

    static QString feedbackText(
        FeedbackKind kind, const QString &trimmedMessage, const QString &email, const QString &releaseName);

Q_SIGNALS:
    /// An event passed the filter and went to the local log (and to the collector when configured).
    void eventRecorded(const QJsonObject &event);

private:
    QString record(QJsonObject event);

    std::atomic<bool> m_enabled {false};
    QString m_releaseName;
    std::unique_ptr<EventLog> m_eventLog;
    EventUploader *m_uploader = nullptr;
    mutable QMutex m_breadcrumbsMutex;
    QJsonArray m_breadcrumbs;
};
