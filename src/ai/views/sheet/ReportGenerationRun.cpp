#include "ai/views/sheet/ReportGenerationRun.h"

#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"

#include <QSet>

using namespace Qt::StringLiterals;

void ReportGenerationRun::start(Dependencies deps, AIReportGenerationRequest request, FailureSink failed)
{
    if (!deps.service || !deps.context)
        return;
    // A report stored before the run is no new one: the cache, or the backend's own row, answered.
    QSet<QUuid> stored;
    for (const AIReport *report : deps.context->fetch<AIReport>())
        stored.insert(report->id());
    BackgroundTask::start(deps.service.data(),
        [deps, request, stored, failed = std::move(failed)](
            QPointer<AIReportService> service, CancellationToken token) -> QCoro::Task<> {
            std::optional<AIReportError> failure;
            try {
                AIReport *report
                    = co_await service->generate(request, *deps.context, true, deps.forceRefresh, token);
                if (!service || token.isCancelled())
                    co_return;
                if (report && deps.center) {
                    const bool existing = stored.contains(report->id());
                    // Shown where it is kept, since no new report comes to say so.
                    if (existing)
                        deps.center->post(AppNotificationName::requestAIReportsView);
                    deps.center->post(AppNotificationName::aiReportGenerationFinished, {},
                        {{u"reportId"_s, UuidText::upper(report->id())},
                            {AIReportCrossAreaIntegration::existingReportKey, existing}});
                }
                co_return;
            } catch (const AIReportError &error) {
                failure = error;
            } catch (const std::exception &error) {
                failure = AIReportError::unknown(QString::fromUtf8(error.what()));
            }
            if (!service || token.isCancelled())
                co_return;
            if (failure->kind() == AIReportError::Kind::RateLimited) {
                const QDateTime now = deps.clock->now();
                service->generationQueue()->enqueue(request, now.addSecs(failure->retryAfter()), now);
            }
            if (failed)
                failed(*failure);
        });
}
