#include "ai/sheet/ReportGenerationRun.h"

#include "ai/AIReportGenerationQueue.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

void ReportGenerationRun::start(Dependencies deps, AIReportGenerationRequest request, FailureSink failed)
{
    if (!deps.service || !deps.context)
        return;
    BackgroundTask::start(deps.service.data(),
        [deps, request, failed = std::move(failed)](
            QPointer<AIReportService> service, CancellationToken token) -> QCoro::Task<> {
            std::optional<AIReportError> failure;
            try {
                AIReport *report
                    = co_await service->generate(request, *deps.context, true, deps.forceRefresh, token);
                if (!service || token.isCancelled())
                    co_return;
                if (report && deps.center) {
                    deps.center->post(AppNotificationName::aiReportGenerationFinished, {},
                        {{u"reportId"_s, UuidText::upper(report->id())}});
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
