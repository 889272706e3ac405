// "digest-estimate": reads the caller from "X-Auth-Token" (the bearer is the public key), checks the
// workspace membership and answers a digest of the estimate text: "<category>: <n> h [amount]"
// lines become categories, "- <text> <n> h" lines tasks, filed under the first category their text
// names, else Other. The currency follows the first sign.
import { headerCaller } from "../_shared/auth.ts";
import { asUser, roleIn } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve, uuid } from "../_shared/http.ts";
import { escapeRegExp } from "../_shared/format.ts";

const maxCharacters = 200000;
const categoryConfidence = 0.95;
// A figure in hours, then optionally an amount after a currency sign further along the line.
const figures = String.raw`(?<hours>(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?)\s*(?:hours?|hrs?|h)\b` +
  String.raw`(?:.*?(?<sign>[$€£])\s*(?<amount>(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d{1,2})?))?`;
const taskLine = new RegExp(String.raw`^[-*•]\s*(?<name>.+?)\s+` + figures, "iu");

const value = (digits: string) => Number(digits.replace(/,/g, ""));

function putFigures(target: Record<string, unknown>, match: RegExpExecArray, hoursKey: string) {
  target[hoursKey] = value(match.groups!.hours);
  if (match.groups!.amount) target.amount = value(match.groups!.amount);
}

function composeDigest(text: string, categoryNames: string[]) {
  const categories: Record<string, unknown>[] = [];
  const tasks: Record<string, unknown>[] = [];
  let currency = "";
  const categoryLines = categoryNames.map((name) => ({
    name,
    pattern: new RegExp("^" + escapeRegExp(name) + String.raw`\s*:\s*` + figures, "iu"),
  }));
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (!currency) {
      if (line.includes("€")) currency = "EUR";
      else if (line.includes("£")) currency = "GBP";
      else if (line.includes("$")) currency = "USD";
    }
    const category = categoryLines.map((c) => ({ c, match: c.pattern.exec(line) })).find((m) => m.match);
    if (category) {
      const entry: Record<string, unknown> = { name: category.c.name, confidence: categoryConfidence };
      putFigures(entry, category.match!, "hours");
      categories.push(entry);
      continue;
    }
    const match = taskLine.exec(line);
    if (!match) continue;
    const taskName = match.groups!.name.trim();
    const lowered = taskName.toLowerCase();
    const categoryName = categoryNames.find((name) => lowered.includes(name.toLowerCase())) ?? "Other";
    const task: Record<string, unknown> = { name: taskName, category: categoryName, keywords: [] };
    putFigures(task, match, "estimated_hours");
    tasks.push(task);
  }
  return { currency: currency || "USD", categories, tasks };
}

serve("digest-estimate", async (req) => {
  const caller = await headerCaller(req);
  if (!caller) return failure(401, "Unauthorized");
  const body = await jsonBody(req);
  if (!isObject(body)) return failure(400, "The body must be a JSON object");
  const workspaceId = uuid(body.workspace_id);
  if (!workspaceId || typeof body.estimate_text !== "string") {
    return failure(400, "workspace_id and estimate_text are required");
  }
  if (!(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)))) {
    return failure(403, "You are not a member of this workspace");
  }
  // Counted as the program counts text: in UTF-16 units.
  if (body.estimate_text.length > maxCharacters) {
    return failure(413, "The estimate text is longer than 200000 characters");
  }
  const names = (Array.isArray(body.categories) ? body.categories : [])
    .map((category) => (isObject(category) && typeof category.name === "string" ? category.name.trim() : ""))
    .filter((name) => name.length > 0);
  return json(200, { digest: composeDigest(body.estimate_text, names) });
});
