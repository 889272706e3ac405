// Each edge function's contract as one table of cases (caller, request, status, body), run against
// the local backend's stand-in and against the hosted function (the migrations on PostgreSQL, the
// function in its runtime, outside services scripted on loopback): both answer each case alike.
#include "ContractMatch.h"
#include "HostedProject.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

/// One call of a function's contract. `expected` is JSON with the seed's "{ids}" and the wildcards
/// of contractMismatch, or, starting with "~", a pattern an HTML page matches.
struct ContractCase {
    const char *name;
    const char *person; ///< a seeded person, "anon" (no user token) or "forged"
    CallerForm form;
    const char *method;
    const char *path; ///< after /functions/v1/
    const char *body; ///< JSON with "{ids}", or nullptr
    int status;
    const char *expected;
};

using Form = CallerForm;

/// An answer's JSON; a stream of server-sent events as the list of its events, "[DONE]" as that text.
QJsonValue answerJson(const Answer &answer)
{
    if (answer.contentType.startsWith("text/event-stream")) {
        QJsonArray events;
        for (const QByteArray &block : answer.body.split('\n')) {
            if (!block.startsWith("data: "))
                continue;
            const QByteArray data = block.mid(6);
            events.append(
                data == "[DONE]" ? QJsonValue(u"[DONE]"_s) : QJsonDocument::fromJson(data).object());
        }
        return events;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

/// The value with each member named in `keys` (at any depth) matching anything.
QJsonValue withWildcards(const QJsonValue &value, const QStringList &keys)
{
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue &item : value.toArray())
            items.append(withWildcards(item, keys));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = keys.contains(it.key()) ? QJsonValue(u"*"_s) : withWildcards(it.value(), keys);
    return object;
}

const ContractCase teamInviteCases[] = {
    {"no user", "anon", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a@example.com","role":"member"})", 401,
        R"({"error":"Not authenticated"})"},
    {"forged token", "forged", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a@example.com","role":"member"})", 401, nullptr},
    {"not a POST", "owner", Form::Bearer, "GET", "team-invite", nullptr, 405,
        R"({"error":"Method not allowed"})"},
    {"member may not invite", "member", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a@example.com","role":"member"})", 403,
        R"({"error":"Only workspace owners and admins can invite people."})"},
    {"outsider may not invite", "outsider", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a@example.com","role":"member"})", 403,
        R"({"error":"Only workspace owners and admins can invite people."})"},
    {"workspace not an id", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"studio","email":"a@example.com","role":"member"})", 400,
        R"({"error":"workspace_id must be an id"})"},
    {"owner is no invitable role", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a@example.com","role":"owner"})", 400,
        R"({"error":"The role must be member or admin."})"},
    {"address without @", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a.example.com","role":"member"})", 400,
        R"({"error":"Enter a valid e-mail address."})"},
    {"address with a space", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"a b@example.com","role":"member"})", 400,
        R"({"error":"Enter a valid e-mail address."})"},
    {"already a member", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{W}","email":"Member@Hosted.test","role":"member"})", 409,
        R"({"error":"member@hosted.test is already a member of this workspace."})"},
    {"repeat answers the pending invitation", "owner", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{WUPPER}","email":"PENDING@example.com","role":"admin"})", 200,
        R"({"invite_id":"{iP}","email":"pending@example.com","delivery":"email_sent",)"
        R"("manual_acceptance_link":null,"detail":"We e-mailed an invitation to pending@example.com. )"
        R"(They join when they sign in with that address."})"},
    {"admin invites a new address", "admin", Form::Bearer, "POST", "team-invite",
        R"({"workspace_id":"{WUPPER}","email":"new@example.com","role":"admin"})", 200,
        R"({"invite_id":"*","email":"new@example.com","delivery":"email_sent","manual_acceptance_link":null,)"
        R"("detail":"We e-mailed an invitation to new@example.com. They join when they sign in with that address."})"},
};

// "%PDF-1.4 test" and "not a pdf" in Base64.
#define PDF "JVBERi0xLjQgdGVzdA=="
const ContractCase sendInvoiceCases[] = {
    {"no user", "anon", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test"})", 401, R"({"error":"Not authenticated"})"},
    {"no invoice id", "owner", Form::Bearer, "POST", "send-invoice", R"({"recipient_email":"ap@acme.test"})",
        400, R"({"error":"invoice_id must be an id"})"},
    {"unknown invoice", "owner", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{cA}","recipient_email":"ap@acme.test"})", 404, R"({"error":"Invoice not found"})"},
    {"outsider", "outsider", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test"})", 404, R"({"error":"Invoice not found"})"},
    {"member may not send", "member", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test"})", 403,
        R"({"error":"You are not allowed to send this workspace's invoices"})"},
    {"bad address", "owner", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme"})", 400,
        R"({"error":"A valid recipient_email is required"})"},
    {"attachment not a PDF", "owner", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test","pdf_attachment":)"
        R"({"filename":"INV-7.pdf","content_base64":"bm90IGEgcGRm"}})",
        400, R"({"error":"pdf_attachment must be a PDF under 10 MB in Base64"})"},
    {"attachment not Base64", "owner", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test","pdf_attachment":)"
        R"({"filename":"INV-7.pdf","content_base64":"%PDF-1.4"}})",
        400, R"({"error":"pdf_attachment must be a PDF under 10 MB in Base64"})"},
    {"admin sends with the PDF", "admin", Form::Bearer, "POST", "send-invoice",
        R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test","pdf_attachment":)"
        R"({"filename":"INV-7.pdf","content_base64":")" PDF R"("}})",
        200, R"({"success":true,"message_id":"*"})"},
};

const ContractCase reminderCases[] = {
    {"no user", "anon", Form::Bearer, "POST", "send-invoice-reminder", R"({"invoice_id":"{vS}"})", 401,
        R"({"error":"Not authenticated"})"},
    {"member may not remind", "member", Form::Bearer, "POST", "send-invoice-reminder",
        R"({"invoice_id":"{vS}"})", 403,
        R"({"error":"You are not allowed to send this workspace's invoices"})"},
    {"outsider", "outsider", Form::Bearer, "POST", "send-invoice-reminder", R"({"invoice_id":"{vS}"})", 404,
        R"({"error":"Invoice not found"})"},
    {"paid invoice", "owner", Form::Bearer, "POST", "send-invoice-reminder", R"({"invoice_id":"{vP}"})", 422,
        R"({"error":"This invoice is already paid."})"},
    {"client without an address", "owner", Form::Bearer, "POST", "send-invoice-reminder",
        R"({"invoice_id":"{vD}"})", 422, R"({"error":"This client has no email on file."})"},
    {"bad address given", "owner", Form::Bearer, "POST", "send-invoice-reminder",
        R"({"invoice_id":"{vD}","recipient_email":"nobody"})", 400,
        R"({"error":"A valid recipient_email is required"})"},
    {"to the client's address, days past due", "owner", Form::Bearer, "POST", "send-invoice-reminder",
        R"({"invoice_id":"{vS}"})", 200,
        R"({"success":true,"message_id":"*","recipient_email":"billing@acme.test"})"},
    {"to the address given, awaiting payment", "admin", Form::Bearer, "POST", "send-invoice-reminder",
        R"({"invoice_id":"{vD}","recipient_email":"ops@northwind.test"})", 200,
        R"({"success":true,"message_id":"*","recipient_email":"ops@northwind.test"})"},
};

const ContractCase invoicePayCases[] = {
    {"no such invoice", "anon", Form::Browser, "GET", "invoice-pay/{cA}", nullptr, 404,
        "~<h1>Invoice not found</h1>"},
    {"not an id", "anon", Form::Browser, "GET", "invoice-pay/not-an-id", nullptr, 404,
        "~<h1>Invoice not found</h1>"},
    {"what is still due", "anon", Form::Browser, "GET", "invoice-pay/{vS}", nullptr, 200,
        "~<h1>Invoice INV-7</h1>\n<p>Amount due: 778.41 USD</p>"},
    {"a draft has no number", "anon", Form::Browser, "GET", "invoice-pay/{vD}", nullptr, 200,
        "~<h1>Invoice Draft</h1>\n<p>Amount due: 5.00 EUR</p>"},
};

const ContractCase sharedReportCases[] = {
    {"valid link, text escaped", "anon", Form::Browser, "GET", "shared-report?token=shared-token-valid",
        nullptr, 200,
        "~<title>Week &lt;one&gt;</title>.*<h1>Week &lt;one&gt;</h1>\n<p class=\"period\">2 Mar 2026 \u2013 "
        "8 Mar "
        "2026</p>\n<h2>Summary</h2>\n<p>Fish &amp; chips.</p>"},
    {"expired link", "anon", Form::Browser, "GET", "shared-report?token=shared-token-expired", nullptr, 404,
        "~This link is not valid or has expired."},
    {"archived report", "anon", Form::Browser, "GET", "shared-report?token=shared-token-archived", nullptr,
        404, "~This link is not valid or has expired."},
    {"unknown token", "anon", Form::Browser, "GET", "shared-report?token=guess", nullptr, 404,
        "~This link is not valid or has expired."},
    {"no token", "anon", Form::Browser, "GET", "shared-report", nullptr, 404,
        "~This link is not valid or has expired."},
};

const ContractCase stripeCases[] = {
    {"no user", "anon", Form::Bearer, "POST", "stripe-connect-onboarding", R"({"workspace_id":"{W}"})", 401,
        R"({"error":"Not authenticated"})"},
    {"not a POST", "owner", Form::Bearer, "GET", "stripe-connect-onboarding", nullptr, 405,
        R"({"error":"Method not allowed"})"},
    {"workspace not an id", "owner", Form::Bearer, "POST", "stripe-connect-onboarding",
        R"({"workspace_id":"x"})", 400, R"({"error":"workspace_id must be an id"})"},
    {"member may not", "member", Form::Bearer, "POST", "stripe-connect-onboarding",
        R"({"workspace_id":"{W}"})", 403, R"({"error":"Only owners and admins can set up payments"})"},
    {"outsider may not", "outsider", Form::Bearer, "POST", "stripe-connect-onboarding",
        R"({"workspace_id":"{W}"})", 403, R"({"error":"Only owners and admins can set up payments"})"},
    {"admin gets the onboarding page", "admin", Form::Bearer, "POST", "stripe-connect-onboarding",
        R"({"workspace_id":"{WUPPER}"})", 200, R"({"url":"~^https?://.+"})"},
    {"a return link that was never given", "anon", Form::Browser, "GET",
        "stripe-connect-onboarding/return?token=guess", nullptr, 410,
        "~This setup link was used or has expired. Start again in Velto."},
};

const ContractCase digestCases[] = {
    {"no user", "anon", Form::Header, "POST", "digest-estimate",
        R"({"workspace_id":"{W}","estimate_text":"x","categories":[]})", 401, R"({"error":"Unauthorized"})"},
    {"forged user", "forged", Form::Header, "POST", "digest-estimate",
        R"({"workspace_id":"{W}","estimate_text":"x","categories":[]})", 401, R"({"error":"Unauthorized"})"},
    {"no text", "owner", Form::Header, "POST", "digest-estimate", R"({"workspace_id":"{W}"})", 400,
        R"({"error":"workspace_id and estimate_text are required"})"},
    {"outsider", "outsider", Form::Header, "POST", "digest-estimate",
        R"({"workspace_id":"{W}","estimate_text":"x","categories":[]})", 403,
        R"({"error":"You are not a member of this workspace"})"},
    {"categories, tasks, the first sign's currency", "member", Form::Header, "POST", "digest-estimate",
        R"({"workspace_id":"{WUPPER}","project_name":"Website","categories":[{"name":"Design","system_key":"design"},)"
        R"({"name":"Build","system_key":"development"}],"estimate_text":"Estimate for Acme\nDesign: 12 h €1,200\n)"
        R"(build : 1,040.5 hours\n- Design review 3h\n* Copywriting 2.5 hrs £300.50\nTotal 20 h"})",
        200,
        R"({"digest":{"currency":"EUR","categories":[{"name":"Design","hours":12,"amount":1200,"confidence":0.95},)"
        R"({"name":"Build","hours":1040.5,"confidence":0.95}],"tasks":[{"name":"Design review","category":"Design",)"
        R"("estimated_hours":3,"keywords":[]},{"name":"Copywriting","category":"Other","estimated_hours":2.5,)"
        R"("amount":300.5,"keywords":[]}]}})"},
};

const ContractCase projectInsightCases[] = {
    {"no user", "anon", Form::Header, "POST", "project-insights",
        R"({"workspace_id":"{W}","project":{"name":"Website"}})", 401, R"({"error":"Unauthorized"})"},
    {"no project", "owner", Form::Header, "POST", "project-insights", R"({"workspace_id":"{W}"})", 400,
        R"({"error":"workspace_id and project are required"})"},
    {"outsider", "outsider", Form::Header, "POST", "project-insights",
        R"({"workspace_id":"{W}","project":{"name":"Website"}})", 403,
        R"({"error":"You are not a member of this workspace"})"},
    {"over budget, with its stages and milestones", "admin", Form::Header, "POST", "project-insights",
        R"({"workspace_id":"{WUPPER}","project":{"name":"Website","client":"Acme Bakery","estimated_hours":40,)"
        R"("actual_hours":46.25,"variance_hours":6.25},"tasks":[{"name":"Homepage","estimated_hours":null,)"
        R"("actual_hours":4},{"name":"Logo","estimated_hours":3,"actual_hours":1}],"time_series":[{"date":)"
        R"("2026-12-14","hours":1.25},{"date":"2026-12-15","hours":2}],"contributors":[],"categories":[{"name":)"
        R"("Design","estimated_hours":10,"actual_hours":12.5},{"name":"Build","estimated_hours":30,)"
        R"("actual_hours":20}],"milestones":[{"title":"Beta","target_date":"2026-12-20","remaining_hours":4.5},)"
        R"({"title":"Launch","target_date":"2027-01-10","remaining_hours":0}],"unmapped_tasks":["Meetings",7]})",
        200,
        R"({"insight":{"status":"over_budget","summary":"Website has 46.3h tracked against 40.0h estimated )"
        R"((116% burn). The last seven days add 3.3h.","risks":["Design is over its budget by 2.5h.",)"
        R"("Beta (2026-12-20) still needs 4.5h."],"derailments":["Meetings has tracked time but no work )"
        R"(category."],"recommendations":["Review the remaining scope with the client before more work starts.",)"
        R"("Give unmapped tasks a stage so their time counts against a budget."],"questions":)"
        R"(["How long should Homepage take?"]}})"},
    {"no estimate yet", "member", Form::Header, "POST", "project-insights",
        R"({"workspace_id":"{W}","project":{"name":"Brand","actual_hours":2}})", 200,
        R"({"insight":{"status":"needs_estimate","summary":"Brand has 2.0h tracked and no estimate yet. The )"
        R"(last seven days add 0.0h.","risks":[],"derailments":[],"recommendations":["Import or build an )"
        R"(estimate so progress can be measured."],"questions":[]}})"},
};

const ContractCase reportInsightCases[] = {
    {"no user", "anon", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","date_start":"2026-12-14","date_end":"2026-12-20"})", 401,
        R"({"error":"Unauthorized"})"},
    {"a day not written yyyy-MM-dd", "owner", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","date_start":"2026-12-14","date_end":"20/12/2026"})", 400,
        R"({"error":"workspace_id, date_start and date_end (yyyy-MM-dd) are required"})"},
    {"signals not a list", "owner", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","date_start":"2026-12-14","date_end":"2026-12-20","deterministic_insights":{}})",
        400, R"({"error":"workspace_id, date_start and date_end (yyyy-MM-dd) are required"})"},
    {"outsider", "outsider", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","date_start":"2026-12-14","date_end":"2026-12-20"})", 403,
        R"({"error":"You are not a member of this workspace"})"},
    {"nothing stands out", "member", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","period":"week","surface":"reports","date_start":"2026-12-14",)"
        R"("date_end":"2026-12-20","work_days":"0,1,1,1,1,1,0","week_start_day":1})",
        200, R"({"insights":"No delivery risks stand out for this week."})"},
    {"the first at-risk signal and the nearest milestone", "owner", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","period":"week","surface":"menu_bar","date_start":"2026-12-14",)"
        R"("date_end":"2026-12-20","work_days":"0,1,1,1,1,1,0","week_start_day":1,"deterministic_insights":[)"
        R"({"kind":"taskEstimateOverrun","severity":"watch","title":"Homepage has exceeded its estimate",)"
        R"("evidence":"5h","recommendation":"Review the remaining scope"},{"kind":"projectBudgetBurn",)"
        R"("severity":"atRisk","title":"Website is nearing its budget","evidence":"42h","recommendation":)"
        R"("Pause new scope!"}],"milestone_risks":[{"project_name":"Website ","milestone_title":"Launch",)"
        R"("target_date":"2026-12-30","remaining_hours":20,"required_daily_hours":2.5,"recent_daily_hours":1,)"
        R"("days_remaining":10,"workdays_remaining":8},{"project_name":"Website","milestone_title":" Beta",)"
        R"("target_date":"2026-12-19","remaining_hours":9.5,"required_daily_hours":4.75,"recent_daily_hours":)"
        R"(1.25,"days_remaining":2,"workdays_remaining":1}]})",
        200,
        R"({"insights":"2 delivery signals stand out this week. At risk: Website is nearing its budget. Pause new )"
        R"(scope! The nearest milestone, Beta of Website, needs 4.8h per workday across 1 workday; recent pace )"
        R"(is 1.3h per workday."})"},
    {"milestones alone, a period of several words", "owner", Form::Header, "POST", "report-insights",
        R"({"workspace_id":"{W}","period":"last 30 days","date_start":"2026-12-14","date_end":"2026-12-20",)"
        R"("milestone_risks":[{"project_name":"Brand","milestone_title":"Draft","required_daily_hours":1,)"
        R"("recent_daily_hours":0,"days_remaining":3,"workdays_remaining":3}]})",
        200,
        R"({"insights":"1 milestone is behind pace this period. The nearest milestone, Draft of Brand, needs 1.0h )"
        R"(per workday across 3 workdays; recent pace is 0.0h per workday."})"},
};

// After the owner connected Linear and Asana and the member Linear, on both sides. "=keys" asks the
// hosted answer to be the local one, the named keys (the providers' own addresses and stamps) aside.
const ContractCase workManagementCases[] = {
    {"no user", "anon", Form::Bearer, "GET", "work-management", nullptr, 401,
        R"({"error":"Not authenticated","code":"not_authenticated"})"},
    {"states of a connected person", "owner", Form::Bearer, "GET", "work-management", nullptr, 200,
        "=externalAccountName"},
    {"states of a person not connected", "admin", Form::Bearer, "GET", "work-management", nullptr, 200, "="},
    {"only GET at the root", "owner", Form::Bearer, "POST", "work-management", "{}", 405,
        R"({"error":"Method not allowed","code":"method_not_allowed"})"},
    {"unknown provider", "owner", Form::Bearer, "GET", "work-management/jira/projects", nullptr, 404,
        R"({"error":"Unknown provider","code":"unknown_provider"})"},
    {"unknown action", "owner", Form::Bearer, "GET", "work-management/linear/teams", nullptr, 404,
        R"({"error":"Not found","code":"not_found"})"},
    {"connect to another redirect", "owner", Form::Bearer, "POST", "work-management/linear/connect",
        R"({"redirectTo":"https://evil.test/cb","codeChallenge":"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",)"
        R"("codeChallengeMethod":"S256"})",
        400, R"({"error":"redirectTo must be velto://work-management-callback","code":"invalid_redirect"})"},
    {"connect without S256", "owner", Form::Bearer, "POST", "work-management/asana/connect",
        R"({"redirectTo":"velto://work-management-callback","codeChallenge":"plain","codeChallengeMethod":"plain"})",
        400, R"({"error":"A code challenge of method S256 is required","code":"invalid_challenge"})"},
    {"Linear projects and teams", "owner", Form::Bearer, "GET", "work-management/linear/projects", nullptr,
        200, "="},
    {"Asana projects", "owner", Form::Bearer, "GET", "work-management/asana/projects", nullptr, 200, "="},
    {"the person's open Linear issues", "owner", Form::Bearer, "GET", "work-management/linear/issues",
        nullptr, 200, "=url"},
    {"a Linear project's open issues", "owner", Form::Bearer, "GET",
        "work-management/linear/issues?projectId={linear}-mobile-app", nullptr, 200, "=url"},
    {"the person's open Asana tasks", "owner", Form::Bearer, "GET", "work-management/asana/issues", nullptr,
        200, "=url"},
    {"an unknown project's issues", "owner", Form::Bearer, "GET",
        "work-management/linear/issues?projectId=nope", nullptr, 404,
        R"({"error":"Unknown project","code":"project_not_found"})"},
    {"a provider not connected", "admin", Form::Bearer, "GET", "work-management/linear/issues", nullptr, 409,
        R"({"error":"Linear is not connected","code":"provider_not_connected"})"},
    {"a member may not map projects", "member", Form::Bearer, "POST", "work-management/linear/project-links",
        R"({"veltoProjectId":"{pA}","externalProjectId":"{linear}-website","externalProjectName":"Website"})",
        403, R"({"error":"Only owners and admins map projects","code":"forbidden"})"},
    {"an outsider's project is unknown", "outsider", Form::Bearer, "POST",
        "work-management/linear/project-links",
        R"({"veltoProjectId":"{pA}","externalProjectId":"{linear}-website"})", 404,
        R"({"error":"Unknown project","code":"project_not_found"})"},
    {"a link needs the external project", "owner", Form::Bearer, "POST",
        "work-management/linear/project-links", R"({"veltoProjectId":"{pA}"})", 400,
        R"({"error":"externalProjectId is required","code":"invalid_request"})"},
    {"the owner maps a project", "owner", Form::Bearer, "POST", "work-management/linear/project-links",
        R"({"veltoProjectId":"{pA}","externalProjectId":"{linear}-website","externalProjectName":"Website",)"
        R"("externalParentName":"Engineering"})",
        200,
        R"({"ok":true,"link":{"id":"*","velto_project_id":"{pA}","external_project_id":"{linear}-website",)"
        R"("external_project_name":"Website","external_parent_name":"Engineering","updated_at":"*"}})"},
    {"members read the workspace's links", "member", Form::Bearer, "GET",
        "work-management/linear/project-links", nullptr, 200,
        R"({"provider":"linear","links":[{"id":"*","velto_project_id":"{pA}","external_project_id":"{linear}-website",)"
        R"("external_project_name":"Website","external_parent_name":"Engineering","updated_at":"*"}]})"},
    {"suggestions from the linked project", "owner", Form::Bearer, "GET",
        "work-management/suggestions?veltoProjectId={pA}", nullptr, 200, "=url"},
    {"suggestions of an unknown project", "owner", Form::Bearer, "GET",
        "work-management/suggestions?veltoProjectId=x", nullptr, 404,
        R"({"error":"Unknown project","code":"project_not_found"})"},
    {"an unknown link", "owner", Form::Bearer, "DELETE", "work-management/linear/project-links?linkId={cA}",
        nullptr, 404, R"({"error":"Unknown link","code":"link_not_found"})"},
    {"an import needs a name", "owner", Form::Bearer, "POST", "work-management/linear/import-task",
        R"({"externalTaskId":"{linear}-eng-1","projectId":"{pA}"})", 400,
        R"({"error":"externalTaskId and taskName are required","code":"invalid_request"})"},
    {"an issue imported as a task", "owner", Form::Bearer, "POST", "work-management/linear/import-task",
        R"({"externalTaskId":"{linear}-eng-1","taskName":"Homepage hero redesign","projectId":"{pA}",)"
        R"("externalUrl":"https://linear.app/studio/issue/ENG-1"})",
        200,
        R"({"reused":false,"task":{"id":"*","workspace_id":"{W}","project_id":"{pA}","user_id":"{owner}",)"
        R"("name":"Homepage hero redesign","note":"Imported from linear: https://linear.app/studio/issue/ENG-1",)"
        R"("color_hex":null,"hourly_rate":null,"is_billable":true,"is_archived":false,"estimated_hours":null,)"
        R"("created_at":"*","updated_at":"*","changed_at":"*","field_changed_at":"*"}})"},
    {"the same issue again is that task", "owner", Form::Bearer, "POST", "work-management/linear/import-task",
        R"({"externalTaskId":"{linear}-eng-1","taskName":"Homepage hero redesign","projectId":"{pA}"})", 200,
        R"({"reused":true,"task":{"id":"*","workspace_id":"{W}","project_id":"{pA}","user_id":"{owner}",)"
        R"("name":"Homepage hero redesign","note":"Imported from linear: https://linear.app/studio/issue/ENG-1",)"
        R"("color_hex":null,"hourly_rate":null,"is_billable":true,"is_archived":false,"estimated_hours":null,)"
        R"("created_at":"*","updated_at":"*","changed_at":"*","field_changed_at":"*"}})"},
    {"an import without the address finds it", "owner", Form::Bearer, "POST",
        "work-management/asana/import-task",
        R"({"externalTaskId":"{asana}-1003","taskName":"Landing copy","projectId":"{pN}"})", 200,
        R"({"reused":false,"task":{"id":"*","workspace_id":"{W}","project_id":"{pN}","user_id":"{owner}",)"
        R"("name":"Landing copy","note":"~^Imported from asana: https?://.+","color_hex":null,"hourly_rate":null,)"
        R"("is_billable":true,"is_archived":false,"estimated_hours":null,"created_at":"*","updated_at":"*","changed_at":"*","field_changed_at":"*"}})"},
    {"the member disconnects", "member", Form::Bearer, "POST", "work-management/linear/disconnect", "{}", 200,
        R"({"ok":true,"provider":"linear"})"},
    {"and is no longer connected", "member", Form::Bearer, "GET", "work-management/linear/projects", nullptr,
        409, R"({"error":"Linear is not connected","code":"provider_not_connected"})"},
};

#define REPORT_DAYS R"("timezone":"Europe/Berlin","date_start":"{D-7}","date_end":"{D-0}")"
const ContractCase generateReportCases[] = {
    {"no user", "anon", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user",)" REPORT_DAYS "}", 401,
        R"({"error":"Not authenticated","error_type":"auth"})"},
    {"not an object", "owner", Form::Header, "POST", "generate-ai-report", "[]", 400,
        R"({"error":"The body must be a JSON object","error_type":"validation"})"},
    {"no workspace", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"report_type":"user",)" REPORT_DAYS "}", 400,
        R"({"error":"workspace_id is required","error_type":"validation"})"},
    {"unknown kind", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"team",)" REPORT_DAYS "}", 400,
        R"({"error":"report_type must be workspace or user","error_type":"validation"})"},
    {"unknown zone", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","timezone":"Mars/Olympus","date_start":"{D-7}","date_end":"{D-0}"})",
        400, R"({"error":"timezone is not a known time zone","error_type":"validation"})"},
    {"no such day", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","timezone":"UTC","date_start":"2026-02-30","date_end":"{D-0}"})",
        400, R"({"error":"date_start must be a day as yyyy-MM-dd","error_type":"validation"})"},
    {"ends before it starts", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","timezone":"UTC","date_start":"{D-0}","date_end":"{D-7}"})",
        400, R"({"error":"date_end is before date_start","error_type":"validation"})"},
    {"longer than a year", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","timezone":"UTC","date_start":"2024-01-01","date_end":"2025-01-01"})",
        400, R"({"error":"The date range is longer than 366 days","error_type":"validation"})"},
    {"template not whole", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","template_version":1.5,)" REPORT_DAYS "}", 400,
        R"({"error":"template_version must be a whole number","error_type":"validation"})"},
    {"rate not a number", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","default_hourly_rate":"lots",)" REPORT_DAYS "}", 400,
        R"({"error":"default_hourly_rate must be a number","error_type":"validation"})"},
    {"a flag not true or false", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","privacy_mode":"yes",)" REPORT_DAYS "}", 400,
        R"({"error":"privacy_mode must be true or false","error_type":"validation"})"},
    {"outsider", "outsider", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user",)" REPORT_DAYS "}", 403,
        R"({"error":"You are not a member of this workspace","error_type":"forbidden"})"},
    {"a member's team report", "member", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"workspace",)" REPORT_DAYS "}", 403,
        R"({"error":"Only the workspace owner can generate team reports","error_type":"forbidden"})"},
    {"a period without entries", "member", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","timezone":"UTC","date_start":"2020-01-01","date_end":"2020-01-31"})",
        200, R"({"message":"No time entries found for the specified date range."})"},
    {"a personal week, deep, at the person's own rate", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{WUPPER}","report_type":"user","deep_analysis":true,"default_hourly_rate":50,)"
        R"("locale":"en_US","model":"gpt-test",)" REPORT_DAYS "}",
        200, "=id,created_at,updated_at,changed_at,field_changed_at,generation_ms"},
    {"the team's month for a client, privately", "owner", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"workspace","client_id":"{cA}","template_version":2,"privacy_mode":true,)"
        R"("deep_analysis":true,"timezone":"America/New_York","date_start":"{D-14}","date_end":"{D-0}"})",
        200, "=id,created_at,updated_at,changed_at,field_changed_at,generation_ms"},
    {"a project by name, money hidden", "member", Form::Header, "POST", "generate-ai-report",
        R"({"workspace_id":"{W}","report_type":"user","project_name":" website ","template_version":3,)"
        R"("hide_financials":true,)" REPORT_DAYS "}",
        200, "=id,created_at,updated_at,changed_at,field_changed_at,generation_ms"},
};

const ContractCase reportJobCases[] = {
    {"no user", "anon", Form::Header, "GET", "ai-report-jobs/{W}", nullptr, 401,
        R"({"error":"Not authenticated","error_type":"auth"})"},
    {"unknown job", "owner", Form::Header, "GET", "ai-report-jobs/{W}", nullptr, 404,
        R"({"error":"Job not found"})"},
    {"not an id", "owner", Form::Header, "GET", "ai-report-jobs/latest", nullptr, 404,
        R"({"error":"Job not found"})"},
};

const ContractCase clientInsightCases[] = {
    {"no user", "anon", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"{cA}"})", 401, R"({"error":"Not authenticated"})"},
    {"not ids", "owner", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"Acme"})", 400,
        R"({"error":"workspace_id and client_id must be ids"})"},
    {"outsider", "outsider", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"{cA}"})", 403,
        R"({"error":"You are not a member of this workspace"})"},
    {"a client of another workspace", "owner", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"{cX}"})", 404, R"({"error":"Client not found"})"},
    {"a member hears of time, not money", "member", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{WUPPER}","client_id":"{cA}"})", 200,
        R"({"insights":"Over the last 30 days, 3.5 hours were tracked for Acme Bakery on 3 days, across 1 active )"
        R"(project and 1 open task. Website took the most time (3.5 h, 100% of the total). That is 250% more than )"
        R"(the 30 days before."})"},
    {"the owner hears what is owed and overdue", "owner", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"{cA}"})", 200,
        R"({"insights":"Over the last 30 days, 3.5 hours were tracked for Acme Bakery on 3 days, across 1 active )"
        R"(project and 1 open task. Website took the most time (3.5 h, 100% of the total). That is 250% more than )"
        R"(the 30 days before. The open balance is $778.41 on 1 unpaid invoice. One invoice is overdue: INV-7 )"
        R"((10 days past due); a reminder may be due."})"},
    {"a draft in its own currency", "admin", Form::Bearer, "POST", "client-insights",
        R"({"workspace_id":"{W}","client_id":"{cN}"})", 200,
        R"({"insights":"Over the last 30 days, 1.5 hours were tracked for Northwind on 1 day, across 1 active project )"
        R"(and 1 open task. Brand took the most time (1.5 h, 100% of the total). The open balance is €5.00 on 1 )"
        R"(unpaid invoice."})"},
};

#define CHAT(question, extra)                                                                                \
    R"({"workspace_id":"{WUPPER}","message":")" question R"(","model":"gpt-test","stream":true,)" extra "}"
#define BERLIN R"("timezone":"Europe/Berlin","locale":"en_GB")"
const ContractCase chatCases[] = {
    {"no user", "anon", Form::Header, "POST", "ai-chat", CHAT("How much time did I track?", BERLIN), 401,
        R"({"error":"Not authenticated"})"},
    {"no question", "owner", Form::Header, "POST", "ai-chat", CHAT("  ", BERLIN), 400,
        R"({"error":"message is required"})"},
    {"workspace not an id", "owner", Form::Header, "POST", "ai-chat",
        R"({"workspace_id":"studio","message":"How much time did I track?"})", 400,
        R"({"error":"workspace_id is not a valid id"})"},
    {"unknown zone", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How much time did I track?", R"("timezone":"Nowhere/Else")"), 400,
        R"({"error":"timezone is not a known time zone"})"},
    {"history not a list", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How much time did I track?", R"("conversation_history":"earlier")"), 400,
        R"({"error":"conversation_history must be an array"})"},
    {"history without texts", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How much time did I track?", R"("conversation_history":[{"role":"user"}])"), 400,
        R"({"error":"conversation_history holds role and content texts"})"},
    {"outsider", "outsider", Form::Header, "POST", "ai-chat", CHAT("How much time did I track?", BERLIN), 403,
        R"({"error":"You are not a member of this workspace"})"},
    {"time last month", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How much time did I track last month?", BERLIN), 200, "="},
    {"time this week for a client", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How many hours for ACME bakery this week?",
            R"("timezone":"America/Los_Angeles","locale":"en_US")"),
        200, "="},
    {"the most active project last week", "owner", Form::Header, "POST", "ai-chat",
        CHAT("What was my most active project last week?", BERLIN), 200, "="},
    {"billable time this month", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How much billable time this month?", BERLIN), 200, "="},
    {"time by client this month", "owner", Form::Header, "POST", "ai-chat",
        CHAT("Show my time by client this month", BERLIN), 200, "="},
    {"top tasks today", "member", Form::Header, "POST", "ai-chat",
        CHAT("What are my top tasks today?", BERLIN), 200, "="},
    {"what is unbilled", "owner", Form::Header, "POST", "ai-chat", CHAT("What is still unbilled?", BERLIN),
        200, "="},
    {"nothing running", "owner", Form::Header, "POST", "ai-chat",
        CHAT("What am I working on right now?", BERLIN), 200,
        R"([{"content":"No timer is "},{"content":"running right now."},"[DONE]"])"},
    {"a report for a client last month", "owner", Form::Header, "POST", "ai-chat",
        CHAT("Generate a report for Acme Bakery last month", BERLIN), 200, "=id"},
    {"help with integrations", "owner", Form::Header, "POST", "ai-chat",
        CHAT("How do I connect Linear?", BERLIN), 200, "="},
    {"out of scope, in German", "owner", Form::Header, "POST", "ai-chat",
        CHAT("What's the weather like?", R"("locale":"de_DE")"), 200,
        R"([{"type":"scope_refusal","content":"Ich kann nur bei Velto-Daten, Funktionen, Einstellungen und )"
        R"(Arbeitsabläufen helfen — frag nach deiner Zeit, Projekten, Aufgaben, Kunden, Rechnungen oder )"
        R"(App-Einstellungen."},"[DONE]"])"},
    {"out of scope, in Portuguese", "owner", Form::Header, "POST", "ai-chat",
        CHAT(
            "Tell me a joke", R"("locale":"pt_PT","conversation_history":[{"role":"system","content":"x"}])"),
        200,
        R"([{"type":"scope_refusal","content":"Só posso ajudar com dados, funcionalidades, definições e fluxos do )"
        R"(Velto — experimente perguntar sobre o seu tempo, projetos, tarefas, clientes, faturas ou definições da )"
        R"(app."},"[DONE]"])"},
};

} // namespace

class HostedFunctionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void teamInvite_data() { addCases(teamInviteCases); }
    void teamInvite() { runCase(); }
    void sendInvoice_data() { addCases(sendInvoiceCases); }
    void sendInvoice() { runCase(); }
    void sendInvoiceReminder_data() { addCases(reminderCases); }
    void sendInvoiceReminder() { runCase(); }
    void invoicePay_data() { addCases(invoicePayCases); }
    void invoicePay() { runCase(); }
    void sharedReport_data() { addCases(sharedReportCases); }
    void sharedReport() { runCase(); }
    void stripeConnectOnboarding_data() { addCases(stripeCases); }
    void stripeConnectOnboarding() { runCase(); }
    void digestEstimate_data() { addCases(digestCases); }
    void digestEstimate() { runCase(); }
    void projectInsights_data() { addCases(projectInsightCases); }
    void projectInsights() { runCase(); }
    void reportInsights_data() { addCases(reportInsightCases); }
    void reportInsights() { runCase(); }
    void clientInsights_data() { addCases(clientInsightCases); }
    void clientInsights() { runCase(); }
    void aiChat_data() { addCases(chatCases); }
    void aiChat() { runCase(); }
    void generateAIReport_data() { addCases(generateReportCases); }
    void generateAIReport() { runCase(); }
    void aiReportJobs_data() { addCases(reportJobCases); }
    void aiReportJobs() { runCase(); }
    void reportJobsRunToTheSameReport();
    void reportGenerationsAreLimited();
    void workManagementConnectsBothSides();
    void workManagement_data() { addCases(workManagementCases); }
    void workManagement() { runCase(); }

    void invitationsAreMailedAndRecordedAlike();
    void invoiceMailsAlike();
    void paymentsOnboardingConnectsTheWorkspace();
    void deleteAccountRemovesOnlyTheCaller();

private:
    template <size_t N> void addCases(const ContractCase (&cases)[N])
    {
        QTest::addColumn<const ContractCase *>("contract");
        for (const ContractCase &c : cases)
            QTest::newRow(c.name) << &c;
    }
    void runCase();
    /// Connects a provider for a person on one side as the program and the person would.
    void connectProvider(bool local, const QString &person, const QString &provider);
    /// Both sides' newest mail (the local mailbox's, and what the function gave the mail service).
    void compareNewestMail(qsizetype localBefore, qsizetype hostedBefore);

    std::unique_ptr<HostedProject> m_project;
};

Q_DECLARE_METATYPE(const ContractCase *)

void HostedFunctionsTest::initTestCase()
{
    m_project = std::make_unique<HostedProject>();
    QVERIFY2(m_project->error().isEmpty(), qPrintable(m_project->error()));
}

void HostedFunctionsTest::runCase()
{
    QFETCH(const ContractCase *, contract);
    const ContractCase &c = *contract;
    const QString path = m_project->expand(u"/functions/v1/"_s + QString::fromUtf8(c.path));
    const QByteArray body = c.body ? m_project->expand(QString::fromUtf8(c.body)).toUtf8() : QByteArray();
    QJsonValue localAnswer;
    for (const bool local : {true, false}) {
        const QString side = local ? u"local stand-in"_s : u"hosted function"_s;
        const Answer answer
            = m_project->call(local, c.method, path, QString::fromLatin1(c.person), c.form, body);
        QVERIFY2(answer.status == c.status,
            qPrintable(
                u"%1 answered %2, not %3: %4\n%5"_s.arg(side)
                    .arg(answer.status)
                    .arg(c.status)
                    .arg(QString::fromUtf8(answer.body), local ? QString() : m_project->runtime().log())));
        if (!c.expected)
            continue;
        QString expected = m_project->expand(QString::fromUtf8(c.expected));
        if (expected.startsWith(u'~')) {
            QVERIFY2(answer.contentType.startsWith("text/html"), qPrintable(side + u" answered no page"_s));
            const QRegularExpression page(expected.mid(1), QRegularExpression::DotMatchesEverythingOption);
            QVERIFY2(page.match(QString::fromUtf8(answer.body)).hasMatch(),
                qPrintable(side + u" page: "_s + QString::fromUtf8(answer.body)));
            continue;
        }
        const QJsonValue actual = answerJson(answer);
        QVERIFY2(!actual.isUndefined(),
            qPrintable(side + u" answered no JSON: "_s + QString::fromUtf8(answer.body)));
        QJsonValue wanted;
        if (expected.startsWith(u'=')) {
            if (local) {
                localAnswer = actual;
                continue;
            }
            wanted = withWildcards(localAnswer, expected.mid(1).split(u',', Qt::SkipEmptyParts));
        } else {
            const QJsonDocument parsed = QJsonDocument::fromJson(expected.toUtf8());
            wanted = parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object());
        }
        const QString mismatch = contractMismatch(wanted, actual);
        QVERIFY2(mismatch.isEmpty(),
            qPrintable(side + u": "_s + mismatch + u"\n"_s + QString::fromUtf8(answer.body)));
    }
}

void HostedFunctionsTest::connectProvider(bool local, const QString &person, const QString &provider)
{
    const QString verifier = u"verifier-of-"_s + person + u"-that-is-long-enough-for-the-rules"_s;
    const QString challenge
        = QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QString base = u"/functions/v1/work-management/"_s + provider;
    const Answer started = m_project->call(local, "POST", base + u"/connect"_s, person, Form::Bearer,
        QJsonDocument(QJsonObject {{u"redirectTo"_s, u"velto://work-management-callback"_s},
                          {u"codeChallenge"_s, challenge}, {u"codeChallengeMethod"_s, u"S256"_s}})
            .toJson());
    QCOMPARE(started.status, 200);
    const QUrl page(QJsonDocument::fromJson(started.body).object().value(u"url"_s).toString());
    const QUrlQuery asked(page);
    QString code;
    const QString state = asked.queryItemValue(u"state"_s, QUrl::FullyDecoded);
    if (local) {
        // The stand-in's consent page, answered as the person answers it.
        QCOMPARE(m_project->open(page).status, 200);
        const Answer allowed = m_project->submit(QUrl(page.toString(QUrl::RemoveQuery)),
            "state=" + QUrl::toPercentEncoding(state) + "&action=allow");
        QCOMPARE(allowed.status, 303);
        code = QUrlQuery(QUrl(QString::fromUtf8(allowed.location)))
                   .queryItemValue(u"code"_s, QUrl::FullyDecoded);
    } else {
        // The provider's own page, asked for this project's client, with the program's challenge.
        QCOMPARE(asked.queryItemValue(u"client_id"_s), provider + u"-client"_s);
        QCOMPARE(asked.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded),
            u"velto://work-management-callback"_s);
        QCOMPARE(asked.queryItemValue(u"code_challenge"_s), challenge);
        QCOMPARE(asked.queryItemValue(u"code_challenge_method"_s), u"S256"_s);
        code = u"code-"_s + m_project->id(person);
    }
    const auto complete = [&](const QString &withVerifier) {
        return m_project->call(local, "POST", base + u"/complete"_s, person, Form::Bearer,
            QJsonDocument(
                QJsonObject {{u"code"_s, code}, {u"state"_s, state}, {u"codeVerifier"_s, withVerifier}})
                .toJson());
    };
    const Answer wrong = complete(u"another-verifier"_s);
    QCOMPARE(wrong.status, 400);
    QCOMPARE(QJsonDocument::fromJson(wrong.body).object(),
        (QJsonObject {{u"error"_s, u"invalid_grant"_s}, {u"code"_s, u"invalid_grant"_s}}));
    const QJsonObject connected {{u"provider"_s, provider}, {u"status"_s, u"connected"_s}};
    // A retry of the same exchange answers the same.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Answer done = complete(verifier);
        QCOMPARE(done.status, 200);
        QCOMPARE(QJsonDocument::fromJson(done.body).object(), connected);
    }
}

void HostedFunctionsTest::reportJobsRunToTheSameReport()
{
    const QByteArray body
        = m_project
              ->expand(u"{\"workspace_id\":\"{W}\",\"report_type\":\"user\",\"async_mode\":true,"
                       u"\"timezone\":\"UTC\",\"date_start\":\"{D-7}\",\"date_end\":\"{D-0}\"}"_s)
              .toUtf8();
    QJsonObject finished[2];
    for (const bool local : {true, false}) {
        const Answer started = m_project->call(
            local, "POST", u"/functions/v1/generate-ai-report"_s, u"owner"_s, Form::Header, body);
        QCOMPARE(started.status, 202);
        const QJsonObject job = QJsonDocument::fromJson(started.body).object();
        const QString mismatch = contractMismatch(
            QJsonDocument::fromJson(R"({"job_id":"*","polling_url":"*","cost_breakdown":{"total_cost":0,)"
                                    R"("model":"local-composer"},"actual_model_used":"local-composer",)"
                                    R"("was_model_fallback":false})")
                .object(),
            job);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        const QString polling = job.value(u"polling_url"_s).toString();
        QCOMPARE(polling, u"/functions/v1/ai-report-jobs/"_s + job.value(u"job_id"_s).toString());
        QJsonObject status;
        QTRY_VERIFY_WITH_TIMEOUT((status = QJsonDocument::fromJson(
                                      m_project->call(local, "GET", polling, u"owner"_s, Form::Header).body)
                                               .object()
                                               .value(u"status"_s)
                                               .toObject())
                                     .value(u"status"_s)
                == u"completed"_s,
            15000);
        QCOMPARE(status.value(u"progress_pct"_s).toInt(), 100);
        finished[local ? 0 : 1] = status;
    }
    // Both wrote the same report for the owner, each in its own store.
    const QString localId = finished[0].value(u"report_id"_s).toString();
    const QString hostedId = finished[1].value(u"report_id"_s).toString();
    QVERIFY(!localId.isEmpty() && !hostedId.isEmpty());
    const Answer localRow = m_project->call(true, "GET",
        u"/rest/v1/ai_reports?select=title,content,summary,date_start,date_end&id=eq."_s + localId,
        u"owner"_s, Form::Bearer);
    const SqlOutcome hostedRow = m_project->database().asSuperuser(
        u"SELECT json_build_object('title', title, 'content', content, 'summary', summary, 'date_start', "
        u"date_start,"
        u" 'date_end', date_end)::text FROM public.ai_reports WHERE id = ?"_s,
        {hostedId});
    QVERIFY2(hostedRow.ok && hostedRow.rows.size() == 1, qPrintable(hostedRow.message));
    QCOMPARE(QJsonDocument::fromJson(hostedRow.rows.first().first().toString().toUtf8()).object(),
        QJsonDocument::fromJson(localRow.body).array().first().toObject());
}

void HostedFunctionsTest::reportGenerationsAreLimited()
{
    // Five generations of the last ten minutes fill the window: the sixth waits until the oldest leaves it.
    const QString insert
        = u"INSERT INTO %1 (id, user_id, workspace_id, status, created_at) VALUES (?, ?, ?, 'completed', ?)"_s;
    for (int minutesAgo : {8, 6, 4, 2, 1}) {
        const QVariantList values {QUuid::createUuid().toString(QUuid::WithoutBraces),
            m_project->id(u"admin"_s), m_project->id(u"W"_s),
            QDateTime::currentDateTimeUtc()
                .addSecs(-60 * minutesAgo)
                .toString(u"yyyy-MM-ddTHH:mm:ss.zzz+00:00"_s)};
        m_project->local().backend().database().query(insert.arg(u"ai_report_jobs"_s), values);
        const SqlOutcome hosted
            = m_project->database().asSuperuser(insert.arg(u"private.ai_report_jobs"_s), values);
        QVERIFY2(hosted.ok, qPrintable(hosted.message));
    }
    const QByteArray body
        = m_project
              ->expand(u"{\"workspace_id\":\"{W}\",\"report_type\":\"user\","
                       u"\"timezone\":\"UTC\",\"date_start\":\"{D-7}\",\"date_end\":\"{D-0}\"}"_s)
              .toUtf8();
    for (const bool local : {true, false}) {
        const Answer refused = m_project->call(
            local, "POST", u"/functions/v1/generate-ai-report"_s, u"admin"_s, Form::Header, body);
        QCOMPARE(refused.status, 429);
        QCOMPARE(QJsonDocument::fromJson(refused.body).object(),
            (QJsonObject {{u"error"_s, u"Rate limit exceeded"_s}, {u"error_type"_s, u"rate_limit"_s}}));
        const int wait = refused.retryAfter.toInt();
        QVERIFY2(wait > 60 && wait <= 120, qPrintable(QString::number(wait)));
    }
    // One at a time: a generation waits while one of the same person runs.
    const QVariantList running {
        QUuid::createUuid().toString(QUuid::WithoutBraces), m_project->id(u"owner"_s), m_project->id(u"W"_s)};
    const QString open = u"INSERT INTO %1 (id, user_id, workspace_id, status) VALUES (?, ?, ?, 'running')"_s;
    m_project->local().backend().database().query(open.arg(u"ai_report_jobs"_s), running);
    QVERIFY(m_project->database().asSuperuser(open.arg(u"private.ai_report_jobs"_s), running).ok);
    for (const bool local : {true, false}) {
        const Answer refused = m_project->call(
            local, "POST", u"/functions/v1/generate-ai-report"_s, u"owner"_s, Form::Header, QByteArray(body));
        QCOMPARE(refused.status, 409);
        QCOMPARE(QJsonDocument::fromJson(refused.body).object(),
            (QJsonObject {
                {u"error"_s, u"A report is already being generated"_s}, {u"error_type"_s, u"conflict"_s}}));
    }
}

void HostedFunctionsTest::workManagementConnectsBothSides()
{
    m_project->setId(u"linear"_s, u"lin-"_s + m_project->id(u"owner"_s).remove(u'-').left(8));
    m_project->setId(u"asana"_s, u"asa-"_s + m_project->id(u"owner"_s).remove(u'-').left(8));
    for (const bool local : {true, false}) {
        for (const auto &[person, provider] : {std::pair {u"owner"_s, u"linear"_s},
                 std::pair {u"owner"_s, u"asana"_s}, std::pair {u"member"_s, u"linear"_s}}) {
            connectProvider(local, person, provider);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void HostedFunctionsTest::compareNewestMail(qsizetype localBefore, qsizetype hostedBefore)
{
    const auto local = m_project->local().backend().mailbox().messages();
    const auto hosted = m_project->mailService().requests();
    QCOMPARE(local.size(), localBefore + 1);
    QCOMPARE(hosted.size(), hostedBefore + 1);
    const QJsonObject sent = QJsonDocument::fromJson(hosted.last().body).object();
    QCOMPARE(hosted.last().headers.value("authorization"), QByteArray("Bearer mail-key"));
    QCOMPARE(sent.value(u"from"_s).toString(), u"Velto <billing@velto.test>"_s);
    QCOMPARE(sent.value(u"to"_s).toArray(), QJsonArray {local.last().to});
    QCOMPARE(sent.value(u"subject"_s).toString(), local.last().subject);
    QCOMPARE(sent.value(u"text"_s).toString(), local.last().body);
    const QJsonArray attachments = sent.value(u"attachments"_s).toArray();
    QCOMPARE(attachments.size(), local.last().attachment.isEmpty() ? 0 : 1);
    if (!attachments.isEmpty()) {
        QCOMPARE(attachments.first()[u"filename"_s].toString(), local.last().attachmentName);
        QCOMPARE(QByteArray::fromBase64(attachments.first()[u"content"_s].toString().toLatin1()),
            local.last().attachment);
    }
}

void HostedFunctionsTest::invitationsAreMailedAndRecordedAlike()
{
    const qsizetype localMails = m_project->local().backend().mailbox().messages().size();
    const qsizetype hostedMails = m_project->mailService().requests().size();
    const QByteArray body
        = m_project
              ->expand(u"{\"workspace_id\":\"{W}\",\"email\":\"later@example.com\",\"role\":\"member\"}"_s)
              .toUtf8();
    QCOMPARE(
        m_project->call(true, "POST", u"/functions/v1/team-invite"_s, u"owner"_s, Form::Bearer, body).status,
        200);
    const Answer hosted
        = m_project->call(false, "POST", u"/functions/v1/team-invite"_s, u"owner"_s, Form::Bearer, body);
    QCOMPARE(hosted.status, 200);
    compareNewestMail(localMails, hostedMails);
    QCOMPARE(
        m_project->mailService().requests().last().body.contains("Sign in to Velto with this address"), true);
    // The row the invitee's sign-in accepts, written by the owner.
    const SqlOutcome row = m_project->database().asSuperuser(
        u"SELECT role, status, invited_by::text FROM public.workspace_invites WHERE id = ?"_s,
        {QJsonDocument::fromJson(hosted.body).object().value(u"invite_id"_s).toString()});
    QVERIFY2(row.ok && row.rows.size() == 1, qPrintable(row.message));
    QCOMPARE(row.rows.first(), (QVariantList {u"member"_s, u"pending"_s, m_project->id(u"owner"_s)}));
}

void HostedFunctionsTest::invoiceMailsAlike()
{
    struct Mail {
        const char *function;
        const char *body;
    };
    const Mail mails[] = {
        {"send-invoice",
            R"({"invoice_id":"{vS}","recipient_email":"ap@acme.test","pdf_attachment":{"filename":"INV-7.pdf",)"
            R"("content_base64":")" PDF R"("}})"},
        {"send-invoice", R"({"invoice_id":"{vD}","recipient_email":"ops@northwind.test"})"},
        {"send-invoice-reminder", R"({"invoice_id":"{vS}"})"},
        {"send-invoice-reminder", R"({"invoice_id":"{vD}","recipient_email":"ops@northwind.test"})"},
    };
    for (const Mail &mail : mails) {
        const qsizetype localMails = m_project->local().backend().mailbox().messages().size();
        const qsizetype hostedMails = m_project->mailService().requests().size();
        const QString path = u"/functions/v1/"_s + QString::fromLatin1(mail.function);
        const QByteArray body = m_project->expand(QString::fromUtf8(mail.body)).toUtf8();
        QCOMPARE(m_project->call(true, "POST", path, u"owner"_s, Form::Bearer, body).status, 200);
        QCOMPARE(m_project->call(false, "POST", path, u"owner"_s, Form::Bearer, body).status, 200);
        compareNewestMail(localMails, hostedMails);
        if (QTest::currentTestFailed())
            return;
    }
    // Each reminder leaves its row, written with the service role.
    const SqlOutcome reminders = m_project->database().asSuperuser(
        u"SELECT recipient_email, days_past_due, sent_by_user_id::text FROM public.invoice_reminders "
        u"WHERE invoice_id = ? ORDER BY sent_at"_s,
        {m_project->id(u"vS"_s)});
    QVERIFY2(reminders.ok, qPrintable(reminders.message));
    QVERIFY(!reminders.rows.isEmpty());
    QCOMPARE(reminders.rows.last(), (QVariantList {u"billing@acme.test"_s, 10, m_project->id(u"owner"_s)}));
}

void HostedFunctionsTest::paymentsOnboardingConnectsTheWorkspace()
{
    const QByteArray body = m_project->expand(u"{\"workspace_id\":\"{W}\"}"_s).toUtf8();
    const Answer local = m_project->call(
        true, "POST", u"/functions/v1/stripe-connect-onboarding"_s, u"owner"_s, Form::Bearer, body);
    QCOMPARE(local.status, 200);
    QCOMPARE(
        m_project->open(QUrl(QJsonDocument::fromJson(local.body).object().value(u"url"_s).toString())).status,
        200);

    const qsizetype before = m_project->payments().requests().size();
    const Answer hosted = m_project->call(
        false, "POST", u"/functions/v1/stripe-connect-onboarding"_s, u"owner"_s, Form::Bearer, body);
    QCOMPARE(hosted.status, 200);
    QCOMPARE(QJsonDocument::fromJson(hosted.body).object().value(u"url"_s).toString(),
        u"https://connect.payments.test/setup/1"_s);
    // The provider was asked with the platform's key, and told where its page comes back to.
    const auto requests = m_project->payments().requests().mid(before);
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.last().headers.value("authorization"), QByteArray("Bearer sk_test_platform"));
    const QUrlQuery link(QString::fromUtf8(requests.last().body));
    const QUrl back(link.queryItemValue(u"return_url"_s, QUrl::FullyDecoded));
    QCOMPARE(link.queryItemValue(u"account"_s), u"acct_hosted_1"_s);
    QVERIFY2(back.path().endsWith(u"/functions/v1/stripe-connect-onboarding/return"_s),
        qPrintable(back.toString()));
    // Not yet connected: the account is stored once its page comes back.
    const auto account = [&] {
        const SqlOutcome row = m_project->database().asSuperuser(
            u"SELECT stripe_connected_account_id FROM public.workspace_invoice_settings WHERE workspace_id = ?"_s,
            {m_project->id(u"W"_s)});
        return row.rows.isEmpty() ? QVariant() : row.rows.first().first();
    };
    QVERIFY(account().isNull());
    const Answer returned
        = m_project->open(m_project->runtime().url().resolved(QUrl(back.path() + u'?' + back.query())));
    QCOMPARE(returned.status, 200);
    QVERIFY(returned.body.contains("Stripe payments connected"));
    QCOMPARE(account().toString(), u"acct_hosted_1"_s);
    // The return link works once.
    QCOMPARE(
        m_project->open(m_project->runtime().url().resolved(QUrl(back.path() + u'?' + back.query()))).status,
        410);
    // Once connected, the pay page sends the client to the provider's checkout for what is due.
    const qsizetype asked = m_project->payments().requests().size();
    const Answer pay = m_project->call(
        false, "GET", m_project->expand(u"/functions/v1/invoice-pay/{vS}"_s), u"anon"_s, Form::Browser);
    QCOMPARE(pay.status, 303);
    QCOMPARE(pay.location, QByteArray("https://pay.payments.test/c/1"));
    const auto checkout = m_project->payments().requests().mid(asked);
    QCOMPARE(checkout.size(), 1);
    QCOMPARE(checkout.first().headers.value("stripe-account"), QByteArray("acct_hosted_1"));
    const QUrlQuery session(QString::fromUtf8(checkout.first().body));
    const auto field = [&](const QString &name) {
        for (const auto &[key, value] : session.queryItems(QUrl::FullyDecoded)) {
            if (key == name)
                return value;
        }
        return QString();
    };
    QCOMPARE(field(u"line_items[0][price_data][unit_amount]"_s), u"77841"_s);
    QCOMPARE(field(u"line_items[0][price_data][currency]"_s), u"usd"_s);
}

void HostedFunctionsTest::deleteAccountRemovesOnlyTheCaller()
{
    const struct {
        const char *person;
        int status;
    } calls[] = {{"anon", 401}, {"leaver", 200}};
    for (const auto &call : calls) {
        const Answer answer = m_project->call(false, "POST", u"/functions/v1/delete-account"_s,
            QString::fromLatin1(call.person), Form::Bearer, "{}");
        QCOMPARE(answer.status, call.status);
        const QJsonObject expected = call.status == 200 ? QJsonObject {{u"success"_s, true}}
                                                        : QJsonObject {{u"error"_s, u"Not authenticated"_s}};
        QCOMPARE(QJsonDocument::fromJson(answer.body).object(), expected);
    }
    // The auth service no longer knows the leaver; everyone else signs in as before.
    QCOMPARE(m_project->call(true, "GET", u"/auth/v1/user"_s, u"leaver"_s, Form::Bearer).status, 403);
    QCOMPARE(m_project->call(true, "GET", u"/auth/v1/user"_s, u"member"_s, Form::Bearer).status, 200);
    // Only the service role reaches the admin API.
    QCOMPARE(m_project
                 ->call(true, "DELETE", u"/auth/v1/admin/users/"_s + m_project->id(u"member"_s), u"member"_s,
                     Form::Bearer)
                 .status,
        403);
}

QTEST_GUILESS_MAIN(HostedFunctionsTest)
#include "tst_hostedfunctions.moc"
