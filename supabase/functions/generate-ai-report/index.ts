// "generate-ai-report": a report of the caller's tracked time (their own, or the workspace's for its
// owner) written into `ai_reports` with the caller's rights, at once or, with `async_mode`, as a job
// that "ai-report-jobs" shows. The caller is the user of "X-Auth-Token". Five generations per person
// in ten minutes (then 429 with Retry-After), one at a time. The prose comes from the model server
// of the settings when one is set, else (and when it fails) from the composition.
import { headerCaller } from "../_shared/auth.ts";
import { asService, asUser, roleIn } from "../_shared/db.ts";
import { Decimal } from "../_shared/decimal.ts";
import { isObject, json, jsonBody, Refusal, serve, uuid } from "../_shared/http.ts";
import { complete, type Completion, inputCost, modelConfigured, modelFor, outputCost } from "../_shared/model.ts";
import { localeTag } from "../_shared/money.ts";
import {
  composeReport,
  readReportData,
  reportContent,
  reportDays,
  type ReportOptions,
  reportSummary,
  sortedJson,
} from "../_shared/report.ts";
import { isDay, isZone } from "../_shared/zone.ts";

const noEntries = "No time entries found for the specified date range.";
const maxReportDays = 366;
const generationsPerWindow = 5;
const windowSeconds = 600;
const systemPrompt = "You write the summary of a time-tracking report. Use only the figures you are given. " +
  "Answer with one or two short paragraphs of plain prose: no headings, no tables, no lists.";

function reportError(status: number, message: string, type = "", headers: Record<string, string> = {}): Response {
  const body: Record<string, unknown> = { error: message };
  if (type) body.error_type = type;
  return json(status, body, headers);
}

function invalid(message: string): never {
  throw new Refusal(reportError(400, message, "validation"));
}

function optionalText(body: Record<string, unknown>, key: string): string | null {
  const value = body[key];
  if (value === undefined || value === null) return null;
  if (typeof value !== "string") invalid(`${key} must be text`);
  return value;
}

function flag(body: Record<string, unknown>, key: string): boolean {
  const value = body[key];
  if (value === undefined || value === null) return false;
  if (typeof value !== "boolean") invalid(`${key} must be true or false`);
  return value;
}

function idOf(body: Record<string, unknown>, key: string): string | null {
  const text = optionalText(body, key);
  if (text === null) return null;
  const id = uuid(text);
  if (!id) invalid(`${key} is not a valid id`);
  return id;
}

function day(body: Record<string, unknown>, key: string): string {
  const text = optionalText(body, key) ?? "";
  if (!isDay(text)) invalid(`${key} must be a day as yyyy-MM-dd`);
  return text;
}

function readRequest(raw: unknown, userId: string): { options: ReportOptions; model: string; async: boolean } {
  if (!isObject(raw)) invalid("The body must be a JSON object");
  const body = raw;
  const workspaceId = idOf(body, "workspace_id");
  if (!workspaceId) invalid("workspace_id is required");
  const type = optionalText(body, "report_type") ?? "";
  if (type !== "workspace" && type !== "user") invalid("report_type must be workspace or user");
  const zone = optionalText(body, "timezone") ?? "";
  if (!isZone(zone)) invalid("timezone is not a known time zone");
  const start = day(body, "date_start");
  const end = day(body, "date_end");
  if (end < start) invalid("date_end is before date_start");
  if (reportDays({ start, end }) > maxReportDays) invalid("The date range is longer than 366 days");
  const options: ReportOptions = {
    workspaceId,
    userId,
    team: type === "workspace",
    start,
    end,
    zone,
    privacy: flag(body, "privacy_mode"),
    deep: flag(body, "deep_analysis"),
    hideFinancials: flag(body, "hide_financials"),
    templateVersion: 1,
    clientId: null,
    clientName: null,
    projectId: null,
    projectName: null,
    personRate: null,
    currency: "USD",
    locale: "en-US",
  };
  const version = body.template_version;
  if (version !== undefined && version !== null) {
    if (typeof version !== "number" || !Number.isInteger(version)) invalid("template_version must be a whole number");
    options.templateVersion = version;
  }
  options.clientId = idOf(body, "client_id");
  options.projectId = idOf(body, "project_id");
  options.clientName = optionalText(body, "client_name");
  options.projectName = optionalText(body, "project_name");
  const rate = body.default_hourly_rate;
  if (rate !== undefined && rate !== null) {
    if ((typeof rate !== "number" && typeof rate !== "string") || !/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(String(rate).trim())) {
      invalid("default_hourly_rate must be a number");
    }
    options.personRate = Decimal.parse(rate);
  }
  const locale = optionalText(body, "locale");
  if (locale !== null) options.locale = localeTag(locale);
  return { options, model: optionalText(body, "model") ?? "", async: body.async_mode === true };
}

/** Seconds until the oldest generation of the window leaves it; null while under the limit. */
async function secondsToFreeSlot(userId: string): Promise<number | null> {
  const recent = await asService((tx) => tx`
    select extract(epoch from created_at + make_interval(secs => ${windowSeconds}) - now()) as left
      from private.ai_report_jobs
     where user_id = ${userId}::uuid and created_at > now() - make_interval(secs => ${windowSeconds})
     order by created_at desc`);
  if (recent.length < generationsPerWindow) return null;
  return Math.max(1, Math.ceil(Number(recent[generationsPerWindow - 1].left)));
}

interface Outcome {
  empty: boolean;
  failed: boolean;
  row?: Record<string, unknown>;
  costBreakdown?: Record<string, unknown>;
  actualModel?: string;
  fallback?: boolean;
}

async function produce(options: ReportOptions, requestedModel: string, startedAt: number): Promise<Outcome> {
  let composed;
  try {
    composed = composeReport(await asUser(options.userId, (tx) => readReportData(tx, options)), options);
  } catch (error) {
    console.error("cannot read the entries:", error instanceof Error ? error.message : String(error));
    return { empty: true, failed: true };
  }
  if (composed.empty) return { empty: true, failed: false };
  let reply: Completion | null = null;
  if (modelConfigured()) reply = await complete(modelFor(requestedModel), systemPrompt, sortedJson(composed.figures));
  const prose = reply ? reply.content : composed.prose;
  const input = reply ? inputCost(reply) : 0;
  const output = reply ? outputCost(reply) : 0;
  const actualModel = reply ? reply.model : "local-composer";
  try {
    const [stored] = await asUser(options.userId, (tx) => tx`
      insert into public.ai_reports (workspace_id, user_id, report_type, title, content, summary, date_start, date_end,
                                     client_id, client_name, project_id, project_name, model_used, generation_ms,
                                     input_tokens, output_tokens, estimated_cost, is_deep_analysis, privacy_mode,
                                     template_version)
      values (${options.workspaceId}::uuid, ${options.userId}::uuid, ${options.team ? "workspace" : "user"},
              ${composed.title}, ${reportContent(composed, prose)}, ${reportSummary(prose)}, ${options.start}::date,
              ${options.end}::date, ${options.clientId}::uuid, ${options.clientName}, ${options.projectId}::uuid,
              ${options.projectName}, ${requestedModel || "default"}, ${Date.now() - startedAt},
              ${reply?.promptTokens ?? 0}, ${reply?.completionTokens ?? 0}, ${input + output}, ${options.deep},
              ${options.privacy}, ${options.templateVersion})
      returning to_jsonb(ai_reports) as row`);
    return {
      empty: false,
      failed: false,
      row: stored.row,
      costBreakdown: {
        input_tokens: reply?.promptTokens ?? 0,
        output_tokens: reply?.completionTokens ?? 0,
        input_cost: input,
        output_cost: output,
        total_cost: input + output,
        model: actualModel,
      },
      actualModel,
      // Asked and not answered: the composed prose stands in.
      fallback: modelConfigured() && !reply,
    };
  } catch (error) {
    console.error("cannot store the report:", error instanceof Error ? error.message : String(error));
    return { empty: true, failed: true };
  }
}

async function finishJob(jobId: string, outcome: Outcome) {
  const reportId = outcome.empty ? null : String(outcome.row?.id);
  const message = outcome.failed ? "Report generation failed." : outcome.empty ? noEntries : null;
  await asService((tx) => tx`
    update private.ai_report_jobs
       set status = ${outcome.failed ? "failed" : "completed"}, progress_pct = 100, report_id = ${reportId}::uuid,
           error_message = ${message}, updated_at = now()
     where id = ${jobId}::uuid and status in ('queued', 'running')`);
}

/** Work that outlives the answer: the platform keeps the function running until it ends. */
function inBackground(work: Promise<unknown>) {
  const runtime = (globalThis as { EdgeRuntime?: { waitUntil(p: Promise<unknown>): void } }).EdgeRuntime;
  if (runtime) runtime.waitUntil(work);
  else work.catch((error) => console.error("report job failed:", error));
}

serve("generate-ai-report", async (req) => {
  const startedAt = Date.now();
  const caller = await headerCaller(req);
  if (!caller) return reportError(401, "Not authenticated", "auth");
  const request = readRequest(await jsonBody(req), caller.id);
  const { options } = request;
  const role = await asUser(caller.id, (tx) => roleIn(tx, options.workspaceId));
  if (!role) return reportError(403, "You are not a member of this workspace", "forbidden");
  if (options.team && role !== "owner") return reportError(403, "Only the workspace owner can generate team reports", "forbidden");
  const [open] = await asService((tx) => tx`
    select 1 from private.ai_report_jobs where user_id = ${caller.id}::uuid and status in ('queued', 'running')`);
  if (open) return reportError(409, "A report is already being generated", "conflict");
  const wait = await secondsToFreeSlot(caller.id);
  if (wait !== null) return reportError(429, "Rate limit exceeded", "rate_limit", { "Retry-After": String(wait) });
  // The workspace's currency is no secret of its managers: every member's report bills in it.
  const [settings] = await asService((tx) => tx`
    select default_currency from public.workspace_invoice_settings where workspace_id = ${options.workspaceId}::uuid`);
  options.currency = settings?.default_currency || "USD";
  await asUser(caller.id, async (tx) => {
    if (options.clientId && options.clientName === null) {
      const [client] = await tx`select name from public.clients where id = ${options.clientId}::uuid and workspace_id = ${options.workspaceId}::uuid`;
      options.clientName = client ? String(client.name) : null;
    }
    if (options.projectId && options.projectName === null) {
      const [project] = await tx`select name from public.projects where id = ${options.projectId}::uuid and workspace_id = ${options.workspaceId}::uuid`;
      options.projectName = project ? String(project.name) : null;
    }
  });

  const [job] = await asService((tx) => tx`
    insert into private.ai_report_jobs (user_id, workspace_id, status, async)
    values (${caller.id}::uuid, ${options.workspaceId}::uuid, ${request.async ? "queued" : "running"}, ${request.async})
    returning id`);
  const jobId = String(job.id);
  if (request.async) {
    const model = modelConfigured() ? modelFor(request.model) : "local-composer";
    inBackground((async () => {
      await asService((tx) => tx`
        update private.ai_report_jobs set status = 'running', progress_pct = 50, updated_at = now()
         where id = ${jobId}::uuid and status = 'queued'`);
      await finishJob(jobId, await produce(options, request.model, startedAt));
    })());
    return json(202, {
      job_id: jobId,
      polling_url: `/functions/v1/ai-report-jobs/${jobId}`,
      cost_breakdown: { total_cost: 0, model },
      actual_model_used: model,
      was_model_fallback: false,
    });
  }
  const outcome = await produce(options, request.model, startedAt);
  await finishJob(jobId, outcome);
  if (outcome.failed) return reportError(500, "Report generation failed.", "server");
  if (outcome.empty) return json(200, { message: noEntries });
  return json(200, {
    report: outcome.row,
    cost_breakdown: outcome.costBreakdown,
    actual_model_used: outcome.actualModel,
    was_model_fallback: outcome.fallback,
  });
});
