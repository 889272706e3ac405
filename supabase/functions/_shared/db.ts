// The project's database, reached directly (SUPABASE_DB_URL). Reads and writes on a person's behalf
// run as PostgREST runs them: role "authenticated" with their claims, so the row-level security of
// the migrations decides. Only what a function's contract says it writes runs as the connection's
// own role, past row security.
import postgres from "npm:postgres@3.4.5";

export type Sql = postgres.Sql;
export type Tx = postgres.TransactionSql;

let connection: Sql | undefined;

function sql(): Sql {
  if (!connection) {
    const url = Deno.env.get("SUPABASE_DB_URL");
    if (!url) throw new Error("SUPABASE_DB_URL is not set");
    // The project's pooler hands connections out per transaction: no prepared statements.
    connection = postgres(url, { prepare: false, max: 4, idle_timeout: 20, onnotice: () => {} });
  }
  return connection;
}

/** Runs `work` in one transaction as the signed-in user. */
export function asUser<T>(userId: string, work: (tx: Tx) => Promise<T>): Promise<T> {
  const claims = JSON.stringify({ sub: userId, role: "authenticated" });
  return sql().begin(async (tx) => {
    await tx`select set_config('role', 'authenticated', true),
                    set_config('request.jwt.claims', ${claims}, true),
                    set_config('request.jwt.claim.sub', ${userId}, true)`;
    return await work(tx);
  }) as Promise<T>;
}

/** Runs `work` in one transaction as nobody signed in (a browser's link). */
export function asAnon<T>(work: (tx: Tx) => Promise<T>): Promise<T> {
  return sql().begin(async (tx) => {
    await tx`select set_config('role', 'anon', true),
                    set_config('request.jwt.claims', '{"role":"anon"}', true)`;
    return await work(tx);
  }) as Promise<T>;
}

/** Runs `work` in one transaction with the service's own rights, past row-level security. */
export function asService<T>(work: (tx: Tx) => Promise<T>): Promise<T> {
  return sql().begin(work) as Promise<T>;
}

/** The caller's role in a workspace ("owner", "admin", "member"), or null outside it. */
export async function roleIn(tx: Tx, workspaceId: string): Promise<string | null> {
  const [row] = await tx`select public.workspace_role(${workspaceId}::uuid) as role`;
  return row?.role ?? null;
}

export function manages(role: string | null): boolean {
  return role === "owner" || role === "admin";
}
