// "shared-report": the page a share link opens, in any browser, without an account or key
// (GET ?token=). Only a valid, unexpired token of a report not archived shows that report: its
// display text as HTML built from escaped text. Every refusal is one page, so an unknown, an expired and an
// archived link look alike.
import { asAnon } from "../_shared/db.ts";
import { escapeHtml, html, serve } from "../_shared/http.ts";
import { displayContent, reportHtml } from "../_shared/reportpage.ts";

const pageHeaders = {
  "Content-Security-Policy": "default-src 'none'; style-src 'unsafe-inline'",
  "Referrer-Policy": "no-referrer",
  "X-Content-Type-Options": "nosniff",
};

function page(status: number, title: string, body: string): Response {
  return html(
    status,
    '<!doctype html>\n<html><head><meta charset="utf-8">' +
      '<meta name="viewport" content="width=device-width, initial-scale=1"><title>' + escapeHtml(title) +
      "</title><style>body{font-family:sans-serif;max-width:46rem;margin:3rem auto;padding:0 1rem;" +
      "color:#1a1c1f;line-height:1.5}p.period{color:#6b737a;margin-top:-0.5rem}" +
      "table{border-collapse:collapse;margin:1rem 0}th,td{border-bottom:1px solid #e1e4e8;" +
      "padding:.3rem .6rem;text-align:left;vertical-align:top}th{font-weight:600}" +
      "blockquote{margin:0;padding-left:1rem;border-left:3px solid #e1e4e8;color:#6b737a}</style></head>\n" +
      "<body>\n" + body +
      "</body></html>\n",
    pageHeaders,
  );
}

const missing = () => page(404, "Link not valid", "<p>This link is not valid or has expired.</p>\n");

const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "3 Mar 2025" from a yyyy-MM-dd day. */
function dayText(day: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(day);
  return match ? `${Number(match[3])} ${months[Number(match[2]) - 1]} ${match[1]}` : day;
}

serve("shared-report", async (req) => {
  const token = new URL(req.url).searchParams.get("token") ?? "";
  if ((req.method !== "GET" && req.method !== "HEAD") || !token) return missing();
  const report = await asAnon(async (tx) => {
    const [row] = await tx`
      select title, date_start::text as date_start, date_end::text as date_end, content
        from public.ai_report_read_shared(${token})`;
    return row;
  });
  if (!report) return missing();
  const period = `${dayText(report.date_start)} \u2013 ${dayText(report.date_end)}`;
  return page(
    200,
    report.title,
    `<h1>${escapeHtml(report.title)}</h1>\n<p class="period">${escapeHtml(period)}</p>\n` +
      reportHtml(displayContent(report.content)),
  );
});
