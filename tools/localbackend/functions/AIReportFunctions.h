#pragma once

#include "localbackend/FunctionRegistry.h"
#include "localbackend/functions/ChatCompletionClient.h"
#include "localbackend/functions/ReportComposer.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace localbackend {

/// "generate-ai-report" and "ai-report-jobs": a report of the caller's tracked time written into
/// `ai_reports`, at once or as a job that moves from queued to running to completed (or failed).
/// The caller is the user of the "X-Auth-Token" header. Each generation counts against a limit
/// per user and window; one job at a time per user. The prose comes from the model server when
/// one is set, else (and when it fails) from the composer.
class AIReportFunctions : public QObject {
    Q_OBJECT
public:
    explicit AIReportFunctions(const FunctionServices &services);

    void generate(FunctionCall &call, HttpResponder responder);
    void jobStatus(FunctionCall &call, HttpResponder responder);
    /// At start-up: jobs left open by the run before can no longer finish.
    void interruptOpenJobs();

    /// A report written, or none when the period holds no entries (or it could not be stored).
    struct Outcome {
        bool empty = true;
        bool failed = false;
        QJsonObject row;
        QJsonObject costBreakdown;
        QString actualModel;
        bool fallback = false;
    };

private:
    struct Generation {
        ReportOptions options;
        QString requestedModel;
        QElapsedTimer timer;
    };

    void produce(const Generation &generation, std::function<void(Outcome)> done);
    Outcome store(const Generation &generation, const ComposedReport &composed, const QString &prose,
        const std::optional<ChatCompletion> &reply);
    void advanceJob(const QString &jobId, Generation generation, int run);
    Outcome storeOrFail(const Generation &generation, const ComposedReport &composed, const QString &prose,
        const std::optional<ChatCompletion> &reply);
    void finishJob(const QString &jobId, const Outcome &outcome);
    /// Seconds until the oldest generation of the window leaves it; none while under the limit.
    std::optional<qint64> secondsToFreeSlot(const QString &userId);

    FunctionServices m_services;
    ChatCompletionClient m_model;
    /// Counts start-ups: a timer set before a restart finds its run over and does nothing.
    int m_run = 0;
};

/// Registers both functions.
void registerAIReportFunctions(FunctionRegistry &registry);

} // namespace localbackend
