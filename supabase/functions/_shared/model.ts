// A chat-completions server named by the project's settings: LLM_URL (the API's base, https; plain
// http only on this machine), LLM_API_KEY (sent to that server only), LLM_MODEL (else the model the
// request names), LLM_INPUT_PRICE and LLM_OUTPUT_PRICE (per million tokens) and LLM_TIMEOUT_MS (the
// silence after which the composed answer stands in; 60 s). Without LLM_URL the functions compose
// their answers themselves.

export interface Completion {
  content: string;
  model: string;
  promptTokens: number;
  completionTokens: number;
}

export interface ToolCall {
  id: string;
  name: string;
  arguments: string;
}

function baseUrl(): URL | null {
  const text = Deno.env.get("LLM_URL");
  if (!text) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (!url.hostname) return null;
  if (url.protocol === "https:") return url;
  // Plain http would carry the figures and the key over the network in the clear.
  const loopback = url.hostname === "localhost" || url.hostname === "[::1]" || /^127\./.test(url.hostname);
  return url.protocol === "http:" && loopback ? url : null;
}

export function modelConfigured(): boolean {
  return baseUrl() !== null;
}

export function modelFor(requested: string): string {
  return Deno.env.get("LLM_MODEL") || requested || "default";
}

function price(name: string): number {
  const value = Number(Deno.env.get(name) ?? 0);
  return Number.isFinite(value) ? value : 0;
}

export function inputCost(reply: Completion): number {
  return reply.promptTokens * price("LLM_INPUT_PRICE") / 1e6;
}

export function outputCost(reply: Completion): number {
  return reply.completionTokens * price("LLM_OUTPUT_PRICE") / 1e6;
}

function silenceMs(): number {
  const value = Number(Deno.env.get("LLM_TIMEOUT_MS") ?? 60000);
  return Number.isFinite(value) && value > 0 ? value : 60000;
}

function endpoint(): string {
  const url = baseUrl()!;
  return url.href.replace(/\/+$/, "") + "/chat/completions";
}

function headers(stream: boolean): Record<string, string> {
  const result: Record<string, string> = { "Content-Type": "application/json" };
  if (stream) result.Accept = "text/event-stream";
  const key = Deno.env.get("LLM_API_KEY");
  if (key) result.Authorization = `Bearer ${key}`;
  return result;
}

/** Aborts when nothing arrived for the settings' silence; `touch` restarts the count. */
function silenceGuard() {
  const controller = new AbortController();
  let timer = setTimeout(() => controller.abort(), silenceMs());
  return {
    signal: controller.signal,
    touch() {
      clearTimeout(timer);
      timer = setTimeout(() => controller.abort(), silenceMs());
    },
    done() {
      clearTimeout(timer);
    },
  };
}

/** Asks once; null after an error status, a broken or silent connection or an empty reply. */
export async function complete(model: string, system: string, user: string): Promise<Completion | null> {
  if (!modelConfigured()) return null;
  const guard = silenceGuard();
  try {
    const reply = await fetch(endpoint(), {
      method: "POST",
      headers: headers(false),
      body: JSON.stringify({
        model,
        messages: [{ role: "system", content: system }, { role: "user", content: user }],
        temperature: 0.2,
      }),
      signal: guard.signal,
    });
    const answer = await reply.json().catch(() => null);
    if (!reply.ok || !answer) {
      console.error(`model server failed: ${reply.status}`);
      return null;
    }
    const content = String(answer?.choices?.[0]?.message?.content ?? "").trim();
    if (!content) {
      console.error("model server gave an empty reply");
      return null;
    }
    return {
      content,
      model: typeof answer.model === "string" ? answer.model : model,
      promptTokens: Number(answer?.usage?.prompt_tokens ?? 0) || 0,
      completionTokens: Number(answer?.usage?.completion_tokens ?? 0) || 0,
    };
  } catch (error) {
    console.error("model server failed:", error instanceof Error ? error.message : String(error));
    return null;
  } finally {
    guard.done();
  }
}

/**
 * One streamed completion: `piece` gets the content deltas as they come; the answer is whether it
 * failed (error status, broken or silent connection) and the tool calls gathered to the end.
 */
export async function stream(
  model: string,
  messages: unknown[],
  tools: unknown[],
  piece: (text: string) => Promise<boolean>,
): Promise<{ failed: boolean; calls: ToolCall[] }> {
  const calls: ToolCall[] = [];
  const guard = silenceGuard();
  try {
    const body: Record<string, unknown> = { model, messages, stream: true, temperature: 0.2 };
    if (tools.length > 0) body.tools = tools;
    const reply = await fetch(endpoint(), {
      method: "POST",
      headers: headers(true),
      body: JSON.stringify(body),
      signal: guard.signal,
    });
    if (!reply.ok || !reply.body) {
      console.error(`model server failed: ${reply.status}`);
      await reply.body?.cancel();
      return { failed: true, calls };
    }
    const reader = reply.body.pipeThrough(new TextDecoderStream()).getReader();
    let buffer = "";
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return { failed: false, calls };
      guard.touch();
      buffer += value;
      let newline;
      while ((newline = buffer.indexOf("\n")) >= 0) {
        const line = buffer.slice(0, newline).trim();
        buffer = buffer.slice(newline + 1);
        if (!line.startsWith("data:")) continue;
        const payload = line.slice(5).trim();
        if (payload === "[DONE]") {
          await reader.cancel();
          return { failed: false, calls };
        }
        let event;
        try {
          event = JSON.parse(payload);
        } catch {
          continue;
        }
        const delta = event?.choices?.[0]?.delta ?? {};
        if (typeof delta.content === "string" && delta.content.length > 0 && !(await piece(delta.content))) {
          await reader.cancel();
          return { failed: true, calls };
        }
        for (const call of Array.isArray(delta.tool_calls) ? delta.tool_calls : []) {
          const index = Number.isInteger(call?.index) ? call.index : 0;
          if (index < 0 || index > 16) continue;
          while (calls.length <= index) calls.push({ id: "", name: "", arguments: "" });
          if (typeof call.id === "string") calls[index].id = call.id;
          calls[index].name += typeof call?.function?.name === "string" ? call.function.name : "";
          calls[index].arguments += typeof call?.function?.arguments === "string" ? call.function.arguments : "";
        }
      }
    }
  } catch (error) {
    console.error("model server failed:", error instanceof Error ? error.message : String(error));
    return { failed: true, calls };
  } finally {
    guard.done();
  }
}
