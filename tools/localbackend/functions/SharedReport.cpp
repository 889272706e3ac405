#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/ServerClock.h"
#include "localbackend/rpc/AIReportSharingTokens.h"

#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

HttpResponse sharedReportPage(int status, const QString &title, const QString &body)
{
    const QString html = u"<!doctype html>\n<html><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"_s
        + title.toHtmlEscaped()
        + u"</title><style>body{font-family:sans-serif;max-width:46rem;margin:3rem auto;padding:0 1rem;"
          "color:#1a1c1f;line-height:1.5}p.period{color:#6b737a;margin-top:-0.5rem}"
          "pre{white-space:pre-wrap;word-wrap:break-word;font-family:inherit}</style></head>\n<body>\n"_s
        + body + u"</body></html>\n"_s;
    return {status,
        {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"},
            {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
            {"Referrer-Policy", "no-referrer"}, {"X-Content-Type-Options", "nosniff"}},
        html.toUtf8()};
}

/// One page for every refusal, so an unknown, an expired and an archived link look alike.
HttpResponse sharedReportMissing()
{
    return sharedReportPage(404, u"Link not valid"_s, u"<p>This link is not valid or has expired.</p>\n"_s);
}

QString sharedReportDay(const QVariant &stored)
{
    const QDate day = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return day.isValid() ? QLocale::c().toString(day, u"d MMM yyyy"_s) : stored.toString();
}

} // namespace

// "shared-report": the page a share link opens, in any browser, without an account or API key
// (GET ?token=). Only a valid, unexpired token of a report not archived shows that report; the
// text is escaped and shown as written.
void sharedReport(FunctionCall &call, HttpResponder responder)
{
    const QString token = call.request.queryValue(u"token"_s);
    if ((call.request.method != "GET" && call.request.method != "HEAD") || token.isEmpty()) {
        responder.send(sharedReportMissing());
        return;
    }
    const QString now
        = ColumnCodec::normalizeTimestamp(ServerClock::now().toUTC().toString(Qt::ISODateWithMs));
    const SqlRows found = call.db.query(
        u"SELECT r.title, r.date_start, r.date_end, r.content FROM ai_report_sharing_tokens AS t"
        u" JOIN ai_reports AS r ON lower(r.id) = lower(t.report_id)"
        u" AND lower(r.workspace_id) = lower(t.workspace_id)"
        u" WHERE t.token_hash = ? AND t.expires_at > ? AND NOT r.is_archived"_s,
        {sharingTokenHash(token), now});
    if (found.rows.isEmpty()) {
        responder.send(sharedReportMissing());
        return;
    }
    const QVariantList &row = found.rows.first();
    const QString title = row.at(0).toString();
    const QString period = sharedReportDay(row.at(1)) + u" \u2013 "_s + sharedReportDay(row.at(2));
    responder.send(sharedReportPage(200, title,
        u"<h1>%1</h1>\n<p class=\"period\">%2</p>\n<pre>%3</pre>\n"_s.arg(
            title.toHtmlEscaped(), period.toHtmlEscaped(), row.at(3).toString().toHtmlEscaped())));
}

} // namespace localbackend
