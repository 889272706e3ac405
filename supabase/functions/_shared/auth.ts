// Who calls: the project's auth service reads the token, so an ended session or a forged token
// is refused as everywhere else.

export interface Caller {
  id: string;
  email: string;
  metadata: Record<string, unknown>;
}

function env(name: string): string {
  const value = Deno.env.get(name);
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

export function authBase(): string {
  return env("SUPABASE_URL").replace(/\/+$/, "") + "/auth/v1";
}

/** The bearer token of the Authorization header, or "". */
export function bearerToken(req: Request): string {
  const header = req.headers.get("authorization") ?? "";
  return /^bearer /i.test(header) ? header.slice(7).trim() : "";
}

/** The signed-in user of a token; null for none, the anon key or a token the auth service refuses. */
export async function callerOf(token: string | null | undefined): Promise<Caller | null> {
  if (!token || token === Deno.env.get("SUPABASE_ANON_KEY")) return null;
  const reply = await fetch(`${authBase()}/user`, {
    headers: { apikey: env("SUPABASE_ANON_KEY"), Authorization: `Bearer ${token}` },
  });
  if (reply.status !== 200) {
    await reply.body?.cancel();
    return null;
  }
  const user = await reply.json();
  if (typeof user?.id !== "string") return null;
  return {
    id: user.id.toLowerCase(),
    email: typeof user.email === "string" ? user.email : "",
    metadata: typeof user.user_metadata === "object" && user.user_metadata ? user.user_metadata : {},
  };
}

/** The caller named by the Authorization bearer. */
export function bearerCaller(req: Request): Promise<Caller | null> {
  return callerOf(bearerToken(req));
}

/** The caller named by "X-Auth-Token" (the bearer is the project's public key). */
export function headerCaller(req: Request): Promise<Caller | null> {
  return callerOf(req.headers.get("x-auth-token"));
}

/** Removes an account with the service role; true once the auth service confirmed it. */
export async function deleteAuthUser(userId: string): Promise<boolean> {
  const key = env("SUPABASE_SERVICE_ROLE_KEY");
  const reply = await fetch(`${authBase()}/admin/users/${encodeURIComponent(userId)}`, {
    method: "DELETE",
    headers: { apikey: key, Authorization: `Bearer ${key}` },
  });
  await reply.body?.cancel();
  return reply.ok;
}
