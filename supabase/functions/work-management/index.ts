// "work-management": Asana and Linear for the program. Connects a provider by OAuth with PKCE (the
// program holds the verifier; the provider redirects to velto://work-management-callback), lists the
// person's projects and issues, keeps the workspaces' project links, suggests the issues of linked
// projects and imports an issue as a `tasks` row with the caller's rights. The provider tokens and
// links stay in the function's own tables. Errors are {"error", "code"}.
import { bearerCaller, type Caller } from "../_shared/auth.ts";
import { asService, asUser, manages, roleIn } from "../_shared/db.ts";
import { isObject, json, jsonBody, segmentsAfter, serve, uuid } from "../_shared/http.ts";
import * as providers from "./providers.ts";
import type { Provider } from "./providers.ts";

type Json = Record<string, unknown>;

const callbackUrl = "velto://work-management-callback";
const attemptSeconds = 600;
const refreshMarginSeconds = 60;

class Refused extends Error {
  constructor(readonly status: number, readonly text: string, readonly code: string) {
    super(text);
  }
}

function refuse(status: number, message: string, code: string): never {
  throw new Refused(status, message, code);
}

const text = (body: unknown, key: string) => {
  const value = isObject(body) ? body[key] : undefined;
  return typeof value === "string" ? value : "";
};

async function sha256(value: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(value)));
  return btoa(String.fromCharCode(...digest)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function randomToken(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(32));
  return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** A release flag by the rules naming no workspace (an absent flag is on). */
async function userFlag(key: string, userId: string): Promise<boolean> {
  const [rule] = await asService((tx) => tx`
    select enabled from public.release_flag_rules
     where feature_key = ${key} and workspace_id is null and (user_id is null or user_id = ${userId}::uuid)
     order by user_id is null limit 1`);
  return rule ? rule.enabled === true : true;
}

/** The same, by the workspace's decision: the most specific rule decides. */
async function workspaceFlag(key: string, userId: string, workspaceId: string): Promise<boolean> {
  const [rule] = await asService((tx) => tx`
    select enabled from public.release_flag_rules
     where feature_key = ${key} and (workspace_id is null or workspace_id = ${workspaceId}::uuid)
       and (user_id is null or user_id = ${userId}::uuid)
     order by (user_id is not null)::int * 2 + (workspace_id is not null)::int desc limit 1`);
  return rule ? rule.enabled === true : true;
}

interface Connection {
  accessToken: string;
  refreshToken: string | null;
  expiresAt: Date | null;
  accountName: string | null;
}

async function connection(userId: string, provider: Provider): Promise<Connection | null> {
  const [row] = await asService((tx) => tx`
    select access_token, refresh_token, expires_at, account_name from private.work_management_connections
     where user_id = ${userId}::uuid and provider = ${provider}`);
  if (!row) return null;
  return {
    accessToken: row.access_token,
    refreshToken: row.refresh_token,
    expiresAt: row.expires_at ? new Date(row.expires_at) : null,
    accountName: row.account_name,
  };
}

async function storeTokens(userId: string, provider: Provider, tokens: providers.Tokens, name: string | null) {
  const expires = tokens.expiresIn === null ? null : new Date(Date.now() + tokens.expiresIn * 1000).toISOString();
  await asService((tx) => tx`
    insert into private.work_management_connections (user_id, provider, access_token, refresh_token, expires_at,
                                                     account_name)
    values (${userId}::uuid, ${provider}, ${tokens.accessToken}, ${tokens.refreshToken}, ${expires}, ${name})
    on conflict (user_id, provider) do update
      set access_token = excluded.access_token, refresh_token = coalesce(excluded.refresh_token,
          private.work_management_connections.refresh_token), expires_at = excluded.expires_at,
          account_name = coalesce(excluded.account_name, private.work_management_connections.account_name),
          connected_at = case when ${name}::text is null then private.work_management_connections.connected_at
                              else now() end`);
}

/** The connected provider's token, refreshed when it is about to run out. */
async function connectedToken(caller: Caller, provider: Provider): Promise<string> {
  if (!(await userFlag(`${provider}_integration`, caller.id))) {
    refuse(403, `${providers.providerTitle(provider)} is switched off`, "provider_disabled");
  }
  const held = await connection(caller.id, provider);
  if (!held) refuse(409, `${providers.providerTitle(provider)} is not connected`, "provider_not_connected");
  if (held.expiresAt && held.refreshToken && held.expiresAt.getTime() < Date.now() + refreshMarginSeconds * 1000) {
    try {
      const tokens = await providers.refresh(provider, held.refreshToken);
      await storeTokens(caller.id, provider, tokens, null);
      return tokens.accessToken;
    } catch {
      refuse(409, `${providers.providerTitle(provider)} needs to be connected again`, "provider_not_connected");
    }
  }
  return held.accessToken;
}

/** A provider call; a token the provider no longer takes asks for a new connection. */
async function ask<T>(provider: Provider, work: () => Promise<T>): Promise<T> {
  try {
    return await work();
  } catch (error) {
    if (error instanceof providers.ProviderError && error.status === 401) {
      refuse(409, `${providers.providerTitle(provider)} needs to be connected again`, "provider_not_connected");
    }
    if (error instanceof providers.ProviderError) refuse(502, error.message, "provider_unavailable");
    throw error;
  }
}

async function state(caller: Caller): Promise<Response> {
  let name = typeof caller.metadata.full_name === "string" ? caller.metadata.full_name.trim() : "";
  if (!name) name = caller.email.split("@")[0];
  const entries: Json = {};
  for (const provider of ["asana", "linear"] as Provider[]) {
    const held = await connection(caller.id, provider);
    const entry: Json = {
      provider,
      enabled: await userFlag(`${provider}_integration`, caller.id),
      connectConfigured: providers.configured(provider),
      callbackImplemented: true,
      externalTaskPickerEnabled: await userFlag("external_task_picker", caller.id),
      externalProjectLinkingEnabled: await userFlag("external_project_linking", caller.id),
      connected: held !== null,
      connectionStatus: held ? "connected" : "not_connected",
    };
    if (held) entry.externalAccountName = held.accountName || name;
    entries[provider] = entry;
  }
  return json(200, { providers: entries });
}

async function connect(body: unknown, caller: Caller, provider: Provider): Promise<Response> {
  if (text(body, "redirectTo") !== callbackUrl) {
    refuse(400, `redirectTo must be ${callbackUrl}`, "invalid_redirect");
  }
  const challenge = text(body, "codeChallenge");
  if (text(body, "codeChallengeMethod") !== "S256" || !/^[A-Za-z0-9_-]{43}$/.test(challenge)) {
    refuse(400, "A code challenge of method S256 is required", "invalid_challenge");
  }
  if (!(await userFlag(`${provider}_integration`, caller.id))) {
    refuse(403, `${providers.providerTitle(provider)} is switched off`, "provider_disabled");
  }
  if (!providers.configured(provider)) {
    refuse(503, `${providers.providerTitle(provider)} is not set up for this project`, "provider_not_configured");
  }
  const attempt = randomToken();
  await asService((tx) => tx`
    insert into private.work_management_attempts (state, user_id, provider, code_challenge)
    values (${attempt}, ${caller.id}::uuid, ${provider}, ${challenge})`);
  return json(200, { url: providers.authorizeUrl(provider, attempt, challenge, callbackUrl) });
}

async function complete(body: unknown, caller: Caller, provider: Provider): Promise<Response> {
  const code = text(body, "code");
  const attempt = text(body, "state");
  const verifier = text(body, "codeVerifier");
  const invalid: () => never = () => refuse(400, "invalid_grant", "invalid_grant");
  const [row] = await asService((tx) => tx`
    select code_challenge, code_hash, completed_at, created_at > now() - make_interval(secs => ${attemptSeconds}) as fresh
      from private.work_management_attempts
     where state = ${attempt} and user_id = ${caller.id}::uuid and provider = ${provider}`);
  if (!code || !row || row.code_challenge !== (await sha256(verifier))) invalid();
  const connected = json(200, { provider, status: "connected" });
  if (row.completed_at) {
    // The same exchange again (a retry) answers the same while its connection stands.
    if (row.code_hash !== (await sha256(code)) || !(await connection(caller.id, provider))) invalid();
    return connected;
  }
  if (!row.fresh) invalid();
  let tokens: providers.Tokens;
  try {
    tokens = await providers.exchangeCode(provider, code, verifier, callbackUrl);
  } catch {
    invalid();
  }
  const name = await ask(provider, () => providers.accountName(provider, tokens.accessToken));
  await storeTokens(caller.id, provider, tokens, name);
  const codeHash = await sha256(code);
  await asService((tx) => tx`
    update private.work_management_attempts set completed_at = now(), code_hash = ${codeHash}
     where state = ${attempt}`);
  return connected;
}

async function disconnect(caller: Caller, provider: Provider): Promise<Response> {
  const held = await connection(caller.id, provider);
  // The workspaces' links stay: they belong to the workspace, not to the connection.
  await asService((tx) => tx`
    delete from private.work_management_connections where user_id = ${caller.id}::uuid and provider = ${provider}`);
  if (held) await providers.revoke(provider, held.accessToken);
  return json(200, { ok: true, provider });
}

/** The project's workspace, for a member: 404 for an unknown project, 403 where it is switched off. */
async function projectWorkspace(caller: Caller, projectId: string, provider: Provider, linkingFlag = ""): Promise<string> {
  const id = uuid(projectId);
  const workspaceId = id
    ? await asUser(caller.id, async (tx) => {
      const [project] = await tx`select workspace_id from public.projects where id = ${id}::uuid`;
      return project && (await roleIn(tx, String(project.workspace_id))) ? String(project.workspace_id) : null;
    })
    : null;
  if (!workspaceId) refuse(404, "Unknown project", "project_not_found");
  if (!(await workspaceFlag(`${provider}_integration`, caller.id, workspaceId)) ||
    (linkingFlag && !(await workspaceFlag(linkingFlag, caller.id, workspaceId)))) {
    refuse(403, "This workspace has this integration switched off", "feature_disabled");
  }
  return workspaceId;
}

async function managesWorkspace(caller: Caller, workspaceId: string): Promise<boolean> {
  return manages(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)));
}

function linkJson(row: Json): Json {
  const link: Json = {
    id: String(row.id),
    velto_project_id: String(row.velto_project_id),
    external_project_id: String(row.external_project_id),
    updated_at: String(row.updated_at),
  };
  if (row.external_project_name !== null) link.external_project_name = row.external_project_name;
  if (row.external_parent_name !== null) link.external_parent_name = row.external_parent_name;
  return link;
}

async function links(caller: Caller, provider: Provider): Promise<Response> {
  const rows = await asUser(caller.id, (tx) => tx`
    select id from public.workspaces where public.is_workspace_member(id)`);
  const workspaces = rows.map((row) => String(row.id));
  const found = await asService((tx) => tx`
    select id, velto_project_id, external_project_id, external_project_name, external_parent_name,
           to_json(updated_at)#>>'{}' as updated_at
      from private.work_management_links
     where provider = ${provider} and workspace_id = any(${workspaces}::uuid[])
     order by updated_at, id`);
  return json(200, { provider, links: found.map(linkJson) });
}

async function saveLink(body: unknown, caller: Caller, provider: Provider): Promise<Response> {
  const projectId = uuid(text(body, "veltoProjectId")) ?? "";
  const externalId = text(body, "externalProjectId");
  if (!externalId) refuse(400, "externalProjectId is required", "invalid_request");
  const workspaceId = await projectWorkspace(caller, projectId, provider, "external_project_linking");
  if (!(await managesWorkspace(caller, workspaceId))) refuse(403, "Only owners and admins map projects", "forbidden");
  const optional = (key: string) => text(body, key) || null;
  const [saved] = await asService((tx) => tx`
    insert into private.work_management_links (workspace_id, velto_project_id, provider, external_project_id,
                                               external_project_name, external_parent_id, external_parent_name)
    values (${workspaceId}::uuid, ${projectId}::uuid, ${provider}, ${externalId}, ${optional("externalProjectName")},
            ${optional("externalParentId")}, ${optional("externalParentName")})
    on conflict (velto_project_id, provider, external_project_id) do update
      set external_project_name = excluded.external_project_name, external_parent_id = excluded.external_parent_id,
          external_parent_name = excluded.external_parent_name, updated_at = now()
    returning id, velto_project_id, external_project_id, external_project_name, external_parent_name,
              to_json(updated_at)#>>'{}' as updated_at`);
  return json(200, { ok: true, link: linkJson(saved) });
}

async function deleteLink(url: URL, caller: Caller, provider: Provider): Promise<Response> {
  const linkId = uuid(url.searchParams.get("linkId") ?? "");
  const [found] = linkId
    ? await asService((tx) => tx`
      select workspace_id from private.work_management_links where id = ${linkId}::uuid and provider = ${provider}`)
    : [];
  const role = found ? await asUser(caller.id, (tx) => roleIn(tx, String(found.workspace_id))) : null;
  if (!found || !role) refuse(404, "Unknown link", "link_not_found");
  if (!manages(role)) refuse(403, "Only owners and admins map projects", "forbidden");
  await asService((tx) => tx`delete from private.work_management_links where id = ${linkId}::uuid`);
  return json(200, { ok: true });
}

async function suggestions(url: URL, caller: Caller): Promise<Response> {
  const projectId = uuid(url.searchParams.get("veltoProjectId") ?? "") ?? "";
  const found: Json[] = [];
  for (const provider of ["asana", "linear"] as Provider[]) {
    try {
      await projectWorkspace(caller, projectId, provider);
    } catch (error) {
      if (error instanceof Refused && error.status === 404) throw error;
      continue; // this provider is off for the workspace
    }
    if (!(await userFlag(`${provider}_integration`, caller.id)) || !(await connection(caller.id, provider))) continue;
    const token = await connectedToken(caller, provider);
    const linked = await asService((tx) => tx`
      select external_project_id, external_project_name, external_parent_name from private.work_management_links
       where velto_project_id = ${projectId}::uuid and provider = ${provider} order by updated_at, id`);
    for (const link of linked) {
      const source: Json = {
        provider,
        externalProjectId: link.external_project_id,
        externalProjectName: link.external_project_name ?? link.external_project_id,
      };
      if (link.external_parent_name !== null) source.externalParentName = link.external_parent_name;
      const issues = await ask(provider, () => providers.openIssues(provider, token, link.external_project_id));
      for (const issue of issues ?? []) found.push({ source, issue });
    }
  }
  return json(200, { suggestions: found });
}

async function importTask(body: unknown, caller: Caller, provider: Provider): Promise<Response> {
  const token = await connectedToken(caller, provider);
  const externalId = text(body, "externalTaskId");
  const taskName = text(body, "taskName").trim();
  if (!externalId || !taskName) refuse(400, "externalTaskId and taskName are required", "invalid_request");
  const projectId = uuid(text(body, "projectId")) ?? "";
  const workspaceId = await projectWorkspace(caller, projectId, provider);
  // The same item again in this workspace is its task while that exists: a retry never doubles it.
  const [earlier] = await asService((tx) => tx`
    select task_id from private.work_management_imports
     where workspace_id = ${workspaceId}::uuid and provider = ${provider} and external_task_id = ${externalId}`);
  if (earlier) {
    const [task] = await asUser(caller.id, (tx) => tx`
      select to_jsonb(t) as row from public.tasks t where id = ${earlier.task_id}::uuid`);
    if (task) return json(200, { reused: true, task: task.row });
  }
  let link = text(body, "externalUrl");
  if (!link) link = (await ask(provider, () => providers.issue(provider, token, externalId)))?.url ?? "";
  const note = `Imported from ${provider}: ${link}`;
  let inserted;
  try {
    [inserted] = await asUser(caller.id, (tx) => tx`
      insert into public.tasks (workspace_id, project_id, user_id, name, note)
      values (${workspaceId}::uuid, ${projectId}::uuid, ${caller.id}::uuid, ${taskName}, ${note})
      returning id, to_jsonb(tasks) as row`);
  } catch (error) {
    const code = (error as { code?: string }).code ?? "";
    if (code === "42501") refuse(403, "You may not add tasks to this project", "42501");
    throw error;
  }
  await asService((tx) => tx`
    insert into private.work_management_imports (workspace_id, provider, external_task_id, task_id)
    values (${workspaceId}::uuid, ${provider}, ${externalId}, ${inserted.id}::uuid)
    on conflict (workspace_id, provider, external_task_id) do update set task_id = excluded.task_id, created_at = now()`);
  return json(200, { reused: false, task: inserted.row });
}

async function route(req: Request): Promise<Response> {
  const segments = segmentsAfter(req, "work-management");
  const method = req.method;
  const url = new URL(req.url);
  const body = method === "POST" ? await jsonBody(req) : undefined;
  const signedIn = async () => {
    const caller = await bearerCaller(req);
    if (!caller) refuse(401, "Not authenticated", "not_authenticated");
    return caller;
  };
  if (segments.length === 0) {
    if (method !== "GET") refuse(405, "Method not allowed", "method_not_allowed");
    return await state(await signedIn());
  }
  if (segments[0] === "suggestions" && segments.length === 1 && method === "GET") {
    return await suggestions(url, await signedIn());
  }
  const provider = segments[0];
  if (provider !== "linear" && provider !== "asana") refuse(404, "Unknown provider", "unknown_provider");
  const caller = await signedIn();
  if (segments.length === 2) {
    const action = segments[1];
    if (action === "connect" && method === "POST") return await connect(body, caller, provider);
    if (action === "complete" && method === "POST") return await complete(body, caller, provider);
    if (action === "disconnect" && method === "POST") return await disconnect(caller, provider);
    if (action === "projects" && method === "GET") {
      const token = await connectedToken(caller, provider);
      const listed = await ask(provider, () => providers.projects(provider, token));
      return json(200, { provider, ...listed });
    }
    if (action === "issues" && method === "GET") {
      const token = await connectedToken(caller, provider);
      const projectId = url.searchParams.get("projectId") || undefined;
      const issues = await ask(provider, () => providers.openIssues(provider, token, projectId));
      if (issues === null) refuse(404, "Unknown project", "project_not_found");
      return json(200, { provider, issues });
    }
    if (action === "project-links" && method === "GET") return await links(caller, provider);
    if (action === "project-links" && method === "POST") return await saveLink(body, caller, provider);
    if (action === "project-links" && method === "DELETE") return await deleteLink(url, caller, provider);
    if (action === "import-task" && method === "POST") return await importTask(body, caller, provider);
  }
  refuse(404, "Not found", "not_found");
}

serve("work-management", async (req) => {
  try {
    return await route(req);
  } catch (error) {
    if (error instanceof Refused) return json(error.status, { error: error.text, code: error.code });
    throw error;
  }
});
