#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class AIReportService;
class ModelContext;

/// Runs the requests the rate limit turned away once their time has come: one at a time,
/// only while no other generation runs, each through `generate` with retries and the cache.
/// A run leaves the queue; a new rate limit puts it back for the new wait.
class AIReportQueueRunner : public QObject {
    Q_OBJECT

public:
    /// `context` gives the store the reports go into; none yet means the queue waits.
    AIReportQueueRunner(
        AIReportService *service, std::function<ModelContext *()> context, QObject *parent = nullptr);

    /// Looks whether the first request is due and free to run; otherwise waits for it.
    void considerRunning();

private:
    void runFirst();

    AIReportService *m_service;
    std::function<ModelContext *()> m_context;
    QTimer m_due;
};
