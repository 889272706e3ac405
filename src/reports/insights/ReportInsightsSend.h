#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QCoro/QCoroTask>

#include <chrono>

class Clock;
class HttpTransport;
struct HttpRequest;
struct HttpResponse;

/// Sends one request that ends when `clock` says its time is up (ReportInsightsError timeout) or
/// when `token` is cancelled (the request is aborted; the caller checks the token). A transport
/// failure is a ReportInsightsError network error; any HTTP status is an answer.
QCoro::Task<HttpResponse> sendReportInsightsRequest(HttpTransport &transport, HttpRequest request,
    const Clock *clock, std::chrono::milliseconds timeout, CancellationToken token);
