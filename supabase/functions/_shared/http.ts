// Answers and requests as every function writes and reads them.

export function json(status: number, body: unknown, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "Content-Type": "application/json", ...headers },
  });
}

export function failure(status: number, message: string, extra: Record<string, unknown> = {}): Response {
  return json(status, { error: message, ...extra });
}

/** A refusal thrown from deep inside a handler and answered as it is. */
export class Refusal extends Error {
  constructor(readonly response: Response) {
    super("refused");
  }
}

export function refuse(status: number, message: string, extra: Record<string, unknown> = {}): never {
  throw new Refusal(failure(status, message, extra));
}

/** Calls the handler, answering a thrown Refusal as it is and anything else as a 500. */
export function serve(name: string, handler: (req: Request) => Promise<Response>): void {
  Deno.serve(async (req) => {
    try {
      return await handler(req);
    } catch (error) {
      if (error instanceof Refusal) return error.response;
      console.error(`${name} failed:`, error instanceof Error ? error.message : String(error));
      return failure(500, "Internal error");
    }
  });
}

/**
 * The path segments after the function's name. The runtime hands a function `/<name>/…` (the
 * gateway's `/functions/v1` left off); a full path is read alike.
 */
export function segmentsAfter(req: Request, name: string): string[] {
  const parts = new URL(req.url).pathname.split("/").filter((part) => part.length > 0);
  const at = parts.indexOf(name);
  return (at < 0 ? [] : parts.slice(at + 1)).map((part) => decodeURIComponent(part));
}

/** The JSON body: its value, or undefined when there is none or it is not JSON. */
export async function jsonBody(req: Request): Promise<unknown> {
  const type = req.headers.get("content-type") ?? "";
  const text = await req.text();
  if (text.length === 0 || !type.startsWith("application/json")) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    refuse(400, "Invalid JSON body");
  }
}

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The public address of a function, as callers reach it through the project's gateway. */
export function functionUrl(name: string, rest = ""): string {
  const base = (Deno.env.get("SUPABASE_URL") ?? "").replace(/\/+$/, "");
  return `${base}/functions/v1/${name}${rest}`;
}

const uuidForm = /^(\{)?([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})(\})?$/;

/** A UUID in its stored form (lower case, with dashes), or null when the text is not one. */
export function uuid(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const match = uuidForm.exec(value);
  if (!match || (match[1] === undefined) !== (match[3] === undefined)) return null;
  const id = match[2].toLowerCase();
  return id === "00000000-0000-0000-0000-000000000000" ? null : id;
}

export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

export function html(status: number, body: string, headers: Record<string, string>): Response {
  return new Response(body, {
    status,
    headers: { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store", ...headers },
  });
}
