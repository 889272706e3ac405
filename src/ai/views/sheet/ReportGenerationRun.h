#pragma once

#include "ai/AIReportError.h"
#include "ai/AIReportGenerationRequest.h"

#include <QPointer>

#include <functional>
#include <optional>

class AIReportService;
class Clock;
class ModelContext;
class NotificationCenter;

/// One generation started from the report sheet, which has closed by then: it asks the report
/// service, announces a finished report app-wide (one already stored as such, after asking for the
/// reports screen), puts a request the rate limit turned away on the service's queue, and hands a
/// failure to the sheet only while the sheet is still there.
class ReportGenerationRun {
public:
    struct Dependencies {
        QPointer<AIReportService> service;
        ModelContext *context = nullptr;
        QPointer<NotificationCenter> center;
        const Clock *clock = nullptr;
        bool forceRefresh = false;
    };
    /// Called with the failure; the caller guards it with the sheet's lifetime.
    using FailureSink = std::function<void(const AIReportError &)>;

    /// Starts in the background, owned by the service: the run ends with it, never with the sheet.
    static void start(Dependencies dependencies, AIReportGenerationRequest request, FailureSink failed);
};
