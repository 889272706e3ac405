// "report-insights": a short brief on the week's delivery risks from the evidence the program sends
// (its own signals and milestone paces). The caller comes from "X-Auth-Token" (the bearer is the
// public key). With a model server set, the same evidence goes to it and its reply is the brief;
// an error, silence or an empty reply falls back to the composition.
import { headerCaller } from "../_shared/auth.ts";
import { asUser, roleIn } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve, uuid } from "../_shared/http.ts";
import { fixed } from "../_shared/format.ts";
import { complete, modelConfigured, modelFor } from "../_shared/model.ts";

type Json = Record<string, unknown>;

const systemPrompt = "You brief a freelancer on the delivery risks of their week. Use only the signals and " +
  "milestones you are given. Answer with two or three short sentences of plain prose: no headings, no lists, " +
  "no markdown, and end every sentence with a full stop.";

function isDay(value: unknown): boolean {
  if (typeof value !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const [y, m, d] = value.split("-").map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  return date.getUTCFullYear() === y && date.getUTCMonth() === m - 1 && date.getUTCDate() === d;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");
const number = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const whole = (value: unknown) => (Number.isInteger(value) ? value as number : 0);
const objects = (value: unknown): Json[] => (Array.isArray(value) ? value : []).map((v) => (isObject(v) ? v : {}));

function sentence(value: string): string {
  const trimmed = value.trim();
  return !trimmed || /[.!?]$/.test(trimmed) ? trimmed : trimmed + ".";
}

const hours = (value: unknown) => fixed(number(value), 1) + "h";

function composeBrief(body: Json): string {
  const signals = objects(body.deterministic_insights);
  const risks = objects(body.milestone_risks);
  const period = "this " + (/^[a-z]+$/.test(text(body.period)) ? text(body.period) : "period");
  if (signals.length === 0 && risks.length === 0) return `No delivery risks stand out for ${period}.`;
  const sentences: string[] = [];
  if (signals.length > 0) {
    sentences.push(signals.length === 1
      ? `1 delivery signal stands out ${period}.`
      : `${signals.length} delivery signals stand out ${period}.`);
    const first = signals.find((signal) => text(signal.severity) === "atRisk") ?? signals[0];
    const atRisk = text(first.severity) === "atRisk";
    sentences.push(sentence((atRisk ? "At risk: " : "To watch: ") + text(first.title)));
    sentences.push(sentence(text(first.recommendation)));
  } else {
    sentences.push(risks.length === 1
      ? `1 milestone is behind pace ${period}.`
      : `${risks.length} milestones are behind pace ${period}.`);
  }
  if (risks.length > 0) {
    let nearest = risks[0];
    for (const risk of risks) {
      if (whole(risk.days_remaining) < whole(nearest.days_remaining)) nearest = risk;
    }
    const workdays = whole(nearest.workdays_remaining);
    sentences.push(
      `The nearest milestone, ${text(nearest.milestone_title).trim()} of ${text(nearest.project_name).trim()}, ` +
        `needs ${hours(nearest.required_daily_hours)} per workday across ${workdays} ` +
        `${workdays === 1 ? "workday" : "workdays"}; recent pace is ${hours(nearest.recent_daily_hours)} per workday.`,
    );
  }
  return sentences.join(" ");
}

serve("report-insights", async (req) => {
  const caller = await headerCaller(req);
  if (!caller) return failure(401, "Unauthorized");
  const body = await jsonBody(req);
  const workspaceId = isObject(body) ? uuid(body.workspace_id) : null;
  const isList = (value: unknown) => value === undefined || Array.isArray(value);
  if (!isObject(body) || !workspaceId || !isDay(body.date_start) || !isDay(body.date_end) ||
    !isList(body.deterministic_insights) || !isList(body.milestone_risks)) {
    return failure(400, "workspace_id, date_start and date_end (yyyy-MM-dd) are required");
  }
  if (!(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)))) {
    return failure(403, "You are not a member of this workspace");
  }
  const composed = composeBrief(body);
  if (!modelConfigured()) return json(200, { insights: composed });
  // The model sees the evidence the caller sent and nothing else of theirs.
  const evidence: Json = {};
  for (const key of ["period", "date_start", "date_end", "deterministic_insights", "milestone_risks"]) {
    if (key in body) evidence[key] = body[key];
  }
  const reply = await complete(modelFor(""), systemPrompt, JSON.stringify(evidence));
  return json(200, { insights: reply?.content ?? composed });
});
