// "project-insights": the caller comes from "X-Auth-Token" (the bearer is the public key); a member
// of the payload's workspace gets a verdict composed from the payload the program sent.
import { headerCaller } from "../_shared/auth.ts";
import { asUser, roleIn } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve, uuid } from "../_shared/http.ts";
import { fixed, roundHalfAway } from "../_shared/format.ts";

type Json = Record<string, unknown>;

const hoursText = (hours: number) => fixed(hours, 1) + "h";
const number = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const text = (value: unknown) => (typeof value === "string" ? value : "");
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const object = (value: unknown): Json => (isObject(value) ? value : {});

/** The burn of the estimate decides the status; the lists name what the payload shows. */
function composeInsight(payload: Json): Json {
  const project = object(payload.project);
  const name = text(project.name);
  const estimated = number(project.estimated_hours);
  const actual = number(project.actual_hours);
  const status = estimated <= 0
    ? "needs_estimate"
    : actual > estimated
    ? "over_budget"
    : actual > 0.85 * estimated
    ? "watch"
    : "on_track";
  let summary = estimated > 0
    ? `${name} has ${hoursText(actual)} tracked against ${hoursText(estimated)} estimated ` +
      `(${roundHalfAway(actual / estimated * 100)}% burn).`
    : `${name} has ${hoursText(actual)} tracked and no estimate yet.`;
  const week = list(payload.time_series).reduce((sum: number, day) => sum + number(object(day).hours), 0);
  summary += ` The last seven days add ${hoursText(week)}.`;

  const risks: string[] = [];
  for (const value of list(payload.categories)) {
    const category = object(value);
    const planned = number(category.estimated_hours);
    const spent = number(category.actual_hours);
    if (planned > 0 && spent > planned) {
      risks.push(`${text(category.name)} is over its budget by ${hoursText(spent - planned)}.`);
    }
  }
  for (const value of list(payload.milestones)) {
    const milestone = object(value);
    const remaining = number(milestone.remaining_hours);
    if (remaining > 0) {
      risks.push(`${text(milestone.title)} (${text(milestone.target_date)}) still needs ${hoursText(remaining)}.`);
    }
  }
  const unmapped = list(payload.unmapped_tasks).filter((task) => typeof task === "string").slice(0, 10) as string[];
  const derailments = unmapped.map((task) => `${task} has tracked time but no work category.`);
  const recommendations = [
    status === "needs_estimate"
      ? "Import or build an estimate so progress can be measured."
      : status === "over_budget"
      ? "Review the remaining scope with the client before more work starts."
      : status === "watch"
      ? "Confirm the remaining work fits the hours left."
      : "Keep the current pace and check in at the next milestone.",
  ];
  if (unmapped.length > 0) recommendations.push("Give unmapped tasks a stage so their time counts against a budget.");
  const questions = list(payload.tasks)
    .map(object)
    .filter((task) => task.estimated_hours === null)
    .map((task) => `How long should ${text(task.name)} take?`);
  return { status, summary, risks, derailments, recommendations, questions };
}

serve("project-insights", async (req) => {
  const caller = await headerCaller(req);
  if (!caller) return failure(401, "Unauthorized");
  const body = await jsonBody(req);
  const workspaceId = isObject(body) ? uuid(body.workspace_id) : null;
  if (!isObject(body) || !workspaceId || !isObject(body.project)) {
    return failure(400, "workspace_id and project are required");
  }
  if (!(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)))) {
    return failure(403, "You are not a member of this workspace");
  }
  return json(200, { insight: composeInsight(body) });
});
