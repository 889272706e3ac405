#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/ServerClock.h"
#include "localbackend/rpc/AIReportSharingTokens.h"
#include "models/AIReportMarkdown.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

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
          "table{border-collapse:collapse;margin:1rem 0}th,td{border-bottom:1px solid #e1e4e8;"
          "padding:.3rem .6rem;text-align:left;vertical-align:top}th{font-weight:600}"
          "blockquote{margin:0;padding-left:1rem;border-left:3px solid "
          "#e1e4e8;color:#6b737a}</style></head>\n"
          "<body>\n"_s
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

/// Emphasis and code of one line, over its escaped text: nothing of the report becomes markup.
QString sharedReportInline(const QString &text)
{
    static const QRegularExpression code(u"`([^`]+)`"_s);
    static const QRegularExpression strong(u"\\*\\*([^*]+)\\*\\*"_s);
    static const QRegularExpression emphasis(u"(?<![*\\w])\\*([^*\\s][^*]*)\\*(?![*\\w])"_s);
    QString html = text.toHtmlEscaped();
    html.replace(code, u"<code>\\1</code>"_s);
    html.replace(strong, u"<strong>\\1</strong>"_s);
    html.replace(emphasis, u"<em>\\1</em>"_s);
    return html;
}

QStringList sharedReportCells(const QString &line)
{
    QString row = line.trimmed();
    if (row.startsWith(u'|'))
        row.remove(0, 1);
    if (row.endsWith(u'|'))
        row.chop(1);
    QStringList cells = row.split(u'|');
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

bool isSharedReportTableRule(const QString &line)
{
    static const QRegularExpression rule(u"^\\|?\\s*:?-+:?\\s*(\\|\\s*:?-+:?\\s*)*\\|?$"_s);
    return line.contains(u'|') && rule.match(line.trimmed()).hasMatch();
}

/// The report's Markdown as the page's HTML: headings, tables, lists, quotes, rules and
/// paragraphs; every text escaped.
QString sharedReportHtml(const QString &markdown)
{
    static const QRegularExpression heading(u"^(#{1,6})\\s+(.*)$"_s);
    static const QRegularExpression rule(u"^(-{3,}|\\*{3,}|_{3,})$"_s);
    static const QRegularExpression bullet(u"^[-*\u2022]\\s+(.*)$"_s);
    static const QRegularExpression numbered(u"^\\d+[.)]\\s+(.*)$"_s);
    const QStringList lines = markdown.split(u'\n');
    QString html;
    QStringList paragraph;
    QString openList;
    const auto flush = [&] {
        if (!paragraph.isEmpty())
            html += u"<p>"_s + paragraph.join(u"<br>\n"_s) + u"</p>\n"_s;
        paragraph.clear();
        if (!openList.isEmpty())
            html += u"</"_s + openList + u">\n"_s;
        openList.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.contains(u'|') && i + 1 < lines.size() && isSharedReportTableRule(lines[i + 1])) {
            flush();
            html += u"<table><thead><tr>"_s;
            for (const QString &cell : sharedReportCells(line))
                html += u"<th>"_s + sharedReportInline(cell) + u"</th>"_s;
            html += u"</tr></thead><tbody>\n"_s;
            for (i += 2; i < lines.size() && lines[i].contains(u'|') && !lines[i].trimmed().isEmpty(); ++i) {
                html += u"<tr>"_s;
                for (const QString &cell : sharedReportCells(lines[i]))
                    html += u"<td>"_s + sharedReportInline(cell) + u"</td>"_s;
                html += u"</tr>\n"_s;
            }
            --i;
            html += u"</tbody></table>\n"_s;
            continue;
        }
        if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch()) {
            flush();
            // The page's own title is its h1.
            const int level = std::clamp(int(match.capturedLength(1)), 2, 6);
            html += u"<h%1>%2</h%1>\n"_s.arg(level).arg(sharedReportInline(match.captured(2)));
            continue;
        }
        if (rule.match(line).hasMatch()) {
            flush();
            html += u"<hr>\n"_s;
            continue;
        }
        const QRegularExpressionMatch item = bullet.match(line);
        const QRegularExpressionMatch step = item.hasMatch() ? item : numbered.match(line);
        if (step.hasMatch()) {
            const QString list = item.hasMatch() ? u"ul"_s : u"ol"_s;
            if (openList != list || !paragraph.isEmpty()) {
                flush();
                html += u"<"_s + list + u">\n"_s;
                openList = list;
            }
            html += u"<li>"_s + sharedReportInline(step.captured(1)) + u"</li>\n"_s;
            continue;
        }
        if (line.startsWith(u'>')) {
            flush();
            html += u"<blockquote><p>"_s + sharedReportInline(line.mid(1).trimmed())
                + u"</p></blockquote>\n"_s;
            continue;
        }
        if (!openList.isEmpty())
            flush();
        paragraph.append(sharedReportInline(line));
    }
    flush();
    return html;
}

} // namespace

// "shared-report": the page a share link opens, in any browser, without an account or API key
// (GET ?token=). Only a valid, unexpired token of a report not archived shows that report: its
// display text (a JSON body rendered as the program shows it), as HTML built from escaped text.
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
        u"<h1>%1</h1>\n<p class=\"period\">%2</p>\n%3"_s.arg(title.toHtmlEscaped(), period.toHtmlEscaped(),
            sharedReportHtml(AIReportMarkdown::normalized(row.at(3).toString())))));
}

} // namespace localbackend
