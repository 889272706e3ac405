// "ai-chat": answers a question about the caller's own time in one workspace as server-sent events
// ("data: <json>", then "data: [DONE]"). The caller is the user of "X-Auth-Token". By default the
// answer is composed from their entries; with a model server in the settings its streamed reply is
// passed on, and a failure before its first piece falls back to the composed answer. A failure after
// it breaks the stream off, without "[DONE]".
import { headerCaller } from "../_shared/auth.ts";
import { asUser, roleIn } from "../_shared/db.ts";
import { failure, isObject, jsonBody, serve, uuid } from "../_shared/http.ts";
import { modelConfigured, modelFor, stream as streamModel, type ToolCall } from "../_shared/model.ts";
import { localeTag } from "../_shared/money.ts";
import {
  answer,
  ChatCalendar,
  type ChatAnswer,
  classify,
  figures,
  firstDayOfWeek,
  piecesOf,
  readChatData,
  refusal,
  reportTool,
} from "../_shared/chat.ts";
import { sortedJson } from "../_shared/report.ts";
import { isDay, isZone } from "../_shared/zone.ts";

const maxModelHistory = 10;
const encoder = new TextEncoder();
const event = (object: unknown) => encoder.encode("data: " + sortedJson(object) + "\n\n");
const done = encoder.encode("data: [DONE]\n\n");
const streamHeaders = { "Content-Type": "text/event-stream", "Cache-Control": "no-cache" };

function callId(): string {
  return "call_" + crypto.randomUUID().replace(/-/g, "");
}

const toolCallEvent = (id: string, args: Record<string, string>) => ({ type: "tool_call", id, name: reportTool, arguments: args });

/** A model's tool call passes only as the report tool with text arguments among its four keys and both days real. */
function acceptedReportArguments(call: ToolCall): Record<string, string> | null {
  if (call.name !== reportTool) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(call.arguments);
  } catch {
    return null;
  }
  if (!isObject(parsed)) return null;
  const accepted: Record<string, string> = {};
  for (const [key, value] of Object.entries(parsed)) {
    if (!["client_name", "project_name", "start_date", "end_date"].includes(key) || typeof value !== "string") return null;
    if (value.trim()) accepted[key] = value.trim();
  }
  return isDay(accepted.start_date) && isDay(accepted.end_date) ? accepted : null;
}

function composedStream(composed: ChatAnswer): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      if (composed.refusal) {
        controller.enqueue(event({ type: "scope_refusal", content: composed.text }));
      } else {
        for (const piece of piecesOf(composed.text)) controller.enqueue(event({ content: piece }));
        if (composed.reportArguments) controller.enqueue(event(toolCallEvent(callId(), composed.reportArguments)));
      }
      controller.enqueue(done);
      controller.close();
    },
  });
}

async function askModel(
  question: string,
  model: string,
  history: { role: string; content: string }[],
  system: string,
  composed: ChatAnswer,
): Promise<Response> {
  const messages: unknown[] = [{ role: "system", content: system }];
  const kept = [...history];
  // The program sends the question as the history's last message too.
  const last = kept[kept.length - 1];
  if (last && last.role === "user" && last.content.trim() === question) kept.pop();
  messages.push(...kept.slice(-maxModelHistory), { role: "user", content: question });
  const dayText = { type: "string", description: "yyyy-MM-dd" };
  const tools = [{
    type: "function",
    function: {
      name: reportTool,
      description: "Opens Velto's report form with a client or project and a period.",
      parameters: {
        type: "object",
        properties: { client_name: { type: "string" }, project_name: { type: "string" }, start_date: dayText, end_date: dayText },
        required: ["start_date", "end_date"],
      },
    },
  }];
  const pipe = new TransformStream<Uint8Array, Uint8Array>();
  const writer = pipe.writable.getWriter();
  let started: (value: boolean) => void;
  const firstPiece = new Promise<boolean>((resolve) => (started = resolve));
  let streaming = false;
  const finished = streamModel(modelFor(model), messages, tools, async (piece) => {
    if (!streaming) {
      streaming = true;
      started(true);
    }
    try {
      await writer.write(event({ content: piece }));
      return true;
    } catch {
      return false; // the person left
    }
  }).then(async ({ failed, calls }) => {
    let report: Record<string, string> | null = null;
    let id = "";
    for (const call of calls) {
      const accepted = acceptedReportArguments(call);
      if (accepted && !report) {
        report = accepted;
        id = call.id || callId();
      } else if (call.name || call.arguments) {
        console.error("dropped a tool call of the model:", call.name.slice(0, 64));
      }
    }
    if (!streaming) {
      started(false);
      if (failed || !report) return { fallback: true };
    }
    try {
      if (failed) {
        await writer.abort("the model failed");
        return { fallback: false };
      }
      if (report) await writer.write(event(toolCallEvent(id, report)));
      await writer.write(done);
      await writer.close();
    } catch {
      // the person left
    }
    return { fallback: false };
  });
  // Nothing reaches the person before the model's first words: a model that fails first is replaced.
  const first = await Promise.race([firstPiece, finished.then(() => false)]);
  if (!first && (await finished).fallback) return new Response(composedStream(composed), { headers: streamHeaders });
  return new Response(pipe.readable, { headers: streamHeaders });
}

serve("ai-chat", async (req) => {
  const caller = await headerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  const body = await jsonBody(req);
  if (!isObject(body)) return failure(400, "The body must be a JSON object");
  const question = typeof body.message === "string" ? body.message.trim() : "";
  if (!question) return failure(400, "message is required");
  const workspaceId = uuid(body.workspace_id);
  if (!workspaceId) return failure(400, "workspace_id is not a valid id");
  let zone = "UTC";
  if ("timezone" in body) {
    zone = typeof body.timezone === "string" ? body.timezone : "";
    if (!isZone(zone)) return failure(400, "timezone is not a known time zone");
  }
  const locale = typeof body.locale === "string" ? localeTag(body.locale) : "en-US";
  const model = typeof body.model === "string" ? body.model : "";
  if (body.conversation_history !== undefined && !Array.isArray(body.conversation_history)) {
    return failure(400, "conversation_history must be an array");
  }
  const history: { role: string; content: string }[] = [];
  for (const item of (body.conversation_history ?? []) as unknown[]) {
    if (!isObject(item) || typeof item.role !== "string" || typeof item.content !== "string") {
      return failure(400, "conversation_history holds role and content texts");
    }
    if (item.role === "user" || item.role === "assistant") history.push({ role: item.role, content: item.content });
  }

  const nowMs = Date.now();
  const calendar = new ChatCalendar(zone, firstDayOfWeek(locale), nowMs);
  const refused = refusal(locale);
  const prepared = await asUser(caller.id, async (tx) => {
    if (!(await roleIn(tx, workspaceId))) return null;
    // The names first: the question may name a client or project.
    const names = await readChatData(tx, workspaceId, caller.id, nowMs, Number.MAX_SAFE_INTEGER);
    const intent = classify(question, calendar, names.clientNames, names.projectNames);
    // Every period the answers name lies within this month and the last; unbilled time and the
    // model's figures look further back.
    const readAll = intent.kind === "unbilled" || modelConfigured();
    const since = Math.min(calendar.startMs(calendar.period("month", -1)), calendar.startMs(calendar.period("week", -1)));
    const data = await readChatData(tx, workspaceId, caller.id, nowMs, readAll ? null : since);
    return { intent, data };
  });
  if (!prepared) return failure(403, "You are not a member of this workspace");
  const composed = prepared.intent.kind === "outOfScope"
    ? { text: refused, refusal: true, reportArguments: null }
    : answer(prepared.intent, prepared.data, calendar);
  if (!modelConfigured()) return new Response(composedStream(composed), { headers: streamHeaders });
  const system = "You are Nelo, the assistant inside Velto, a time tracker. Answer only questions about the person's " +
    "Velto data, features, settings and workflows, from the figures below; never invent figures. When a question is " +
    `outside that scope, answer with exactly this text and nothing else: ${refused}\nWhen the person asks for a ` +
    `report, call ${reportTool} with the client or project name and the period's first and last day (yyyy-MM-dd). ` +
    "Write short answers with inline Markdown (bold) only: no headings, lists or tables.\n\nFigures: " +
    sortedJson(figures(prepared.data, calendar));
  return await askModel(question, model, history, system, composed);
});
