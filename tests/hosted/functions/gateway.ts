// The hosted project's edge functions, served as the platform serves them, for the tests: every
// supabase/functions/<name>/index.ts runs unchanged in one runtime, reached at
// /functions/v1/<name>/… and handed the request as /<name>/…; the gateway checks the caller's token
// where supabase/config.toml asks it to (the anon key, or a token signed with the project's JWT
// secret). Every other path goes to the backend of SUPABASE_URL, so the program sees one project.
// Prints "listening <port>" once it serves.
const root = new URL("../../../supabase/", import.meta.url);

type Handler = (req: Request) => Response | Promise<Response>;
const handlers = new Map<string, Handler>();
let loading = "";
const realServe = Deno.serve.bind(Deno);
Object.defineProperty(Deno, "serve", {
  configurable: true,
  writable: true,
  value: (first: unknown, second?: unknown) => {
    const handler = (typeof first === "function" ? first : second ?? (first as { handler: Handler }).handler);
    handlers.set(loading, handler as Handler);
    return { finished: Promise.resolve(), shutdown: async () => {}, ref() {}, unref() {}, addr: {} };
  },
});

for await (const entry of Deno.readDir(new URL("functions/", root))) {
  if (!entry.isDirectory || entry.name.startsWith("_")) continue;
  loading = entry.name;
  await import(new URL(`functions/${entry.name}/index.ts`, root).href);
  if (!handlers.has(entry.name)) throw new Error(`${entry.name} served nothing`);
}
Object.defineProperty(Deno, "serve", { value: realServe });

// verify_jwt of each function, as the deploy tool reads it (true unless set false).
const unchecked = new Set<string>();
let section = "";
for (const line of (await Deno.readTextFile(new URL("config.toml", root))).split("\n")) {
  const header = /^\s*\[functions\.([^\]]+)\]\s*$/.exec(line);
  if (header) section = header[1];
  else if (/^\s*\[/.test(line)) section = "";
  else if (section && /^\s*verify_jwt\s*=\s*false\s*$/.test(line)) unchecked.add(section);
}

function base64url(bytes: Uint8Array): string {
  return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function tokenAccepted(req: Request): Promise<boolean> {
  const header = req.headers.get("authorization") ?? "";
  const token = /^bearer /i.test(header) ? header.slice(7).trim() : "";
  if (!token) return false;
  if (token === Deno.env.get("SUPABASE_ANON_KEY")) return true;
  const [head, payload, signature] = token.split(".");
  if (!head || !payload || !signature) return false;
  const key = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(Deno.env.get("GATEWAY_JWT_SECRET") ?? ""),
    { name: "HMAC", hash: "SHA-256" },
    false,
    ["sign"],
  );
  const expected = base64url(new Uint8Array(await crypto.subtle.sign("HMAC", key, new TextEncoder().encode(`${head}.${payload}`))));
  if (expected !== signature) return false;
  try {
    const claims = JSON.parse(atob(payload.replace(/-/g, "+").replace(/_/g, "/")));
    return typeof claims.exp !== "number" || claims.exp * 1000 > Date.now();
  } catch {
    return false;
  }
}

const gatewayError = (status: number, message: string) =>
  new Response(JSON.stringify({ message }), { status, headers: { "Content-Type": "application/json" } });

realServe({
  hostname: "127.0.0.1",
  port: 0,
  onListen: ({ port }) => console.log(`listening ${port}`),
}, async (req) => {
  const url = new URL(req.url);
  if (!url.pathname.startsWith("/functions/v1/")) {
    const backend = (Deno.env.get("SUPABASE_URL") ?? "").replace(/\/+$/, "");
    const headers = new Headers(req.headers);
    headers.delete("host");
    const hasBody = req.method !== "GET" && req.method !== "HEAD";
    const reply = await fetch(backend + url.pathname + url.search, {
      method: req.method,
      headers,
      body: hasBody ? await req.arrayBuffer() : undefined,
      redirect: "manual",
    });
    const answer = new Headers(reply.headers);
    answer.delete("content-encoding");
    answer.delete("content-length");
    return new Response(reply.body, { status: reply.status, headers: answer });
  }
  const match = /^\/functions\/v1\/([^/]+)(\/.*)?$/.exec(url.pathname);
  const handler = match ? handlers.get(match[1]) : undefined;
  if (!match || !handler) return gatewayError(404, "Requested function was not found");
  if (!unchecked.has(match[1]) && !(await tokenAccepted(req))) return gatewayError(401, "Invalid JWT");
  const inner = new Request(`http://127.0.0.1:${url.port}/${match[1]}${match[2] ?? ""}${url.search}`, req);
  return await handler(inner);
});
