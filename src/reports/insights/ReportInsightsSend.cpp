#include "reports/insights/ReportInsightsSend.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/supabase/HttpTransport.h"
#include "reports/insights/ReportInsightsState.h"

#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

QCoro::Task<HttpResponse> sendReportInsightsRequest(HttpTransport &transport, HttpRequest request,
    const Clock *clock, std::chrono::milliseconds timeout, CancellationToken token)
{
    QPointer<QNetworkReply> reply = transport.start(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    auto timedOut = std::make_shared<bool>(false);
    // The time-out runs on the program's clock, so tests can move past it.
    QPointer<BackgroundTask> deadline = BackgroundTask::start(reply.data(),
        [clock = QPointer<const Clock>(clock), timeout, timedOut](
            QPointer<QNetworkReply> self, CancellationToken stop) -> QCoro::Task<> {
            if (!clock)
                co_return;
            const bool waited = co_await Waits::sleepFor(clock.data(), timeout, stop);
            if (!waited || !self)
                co_return;
            *timedOut = true;
            self->abort();
        });
    token.onCancelled(reply.data(), [reply] {
        if (reply)
            reply->abort();
    });

    co_await reply.data();
    if (deadline)
        deadline->cancel();

    if (*timedOut)
        throw ReportInsightsError(ReportInsightsError::Kind::Timeout);
    if (!reply)
        throw ReportInsightsError(
            ReportInsightsError::Kind::NetworkError, QStringLiteral("Connection closed"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw ReportInsightsError(ReportInsightsError::Kind::NetworkError, reply->errorString());
    HttpResponse response;
    response.status = status.toInt();
    response.url = request.url;
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}
