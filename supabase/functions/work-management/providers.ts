// Asana and Linear as the function reaches them: OAuth with each provider's client id and secret
// (LINEAR_CLIENT_ID/SECRET, ASANA_CLIENT_ID/SECRET), their APIs (LINEAR_API_BASE, default
// https://api.linear.app; LINEAR_AUTHORIZE_URL, default https://linear.app/oauth/authorize;
// ASANA_BASE, default https://app.asana.com), and their work in the shapes the program reads.

export type Provider = "asana" | "linear";
type Json = Record<string, unknown>;

export interface Team {
  id: string;
  name: string;
  key: string;
}
export interface Project {
  id: string;
  name: string;
  state: string;
  teams?: { nodes: Team[] };
}
export interface Issue {
  id: string;
  title: string;
  url: string;
  state: { name: string };
  identifier?: string;
  dueDate?: string;
  project?: { id: string; name: string };
}
export interface Tokens {
  accessToken: string;
  refreshToken: string | null;
  expiresIn: number | null;
}

export class ProviderError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

export const providerTitle = (provider: Provider) => (provider === "linear" ? "Linear" : "Asana");

function setting(name: string, fallback = ""): string {
  return (Deno.env.get(name) ?? fallback).replace(/\/+$/, "");
}

const linearApi = () => setting("LINEAR_API_BASE", "https://api.linear.app");
const asanaBase = () => setting("ASANA_BASE", "https://app.asana.com");

export function clientId(provider: Provider): string {
  return Deno.env.get(provider === "linear" ? "LINEAR_CLIENT_ID" : "ASANA_CLIENT_ID") ?? "";
}

function clientSecret(provider: Provider): string {
  return Deno.env.get(provider === "linear" ? "LINEAR_CLIENT_SECRET" : "ASANA_CLIENT_SECRET") ?? "";
}

export function configured(provider: Provider): boolean {
  return clientId(provider) !== "" && clientSecret(provider) !== "";
}

/** The provider's consent page for this attempt; PKCE's challenge goes along. */
export function authorizeUrl(provider: Provider, state: string, challenge: string, redirect: string): string {
  const base = provider === "linear"
    ? setting("LINEAR_AUTHORIZE_URL", "https://linear.app/oauth/authorize")
    : `${asanaBase()}/-/oauth_authorize`;
  const query = new URLSearchParams({
    client_id: clientId(provider),
    redirect_uri: redirect,
    response_type: "code",
    state,
    code_challenge: challenge,
    code_challenge_method: "S256",
  });
  if (provider === "linear") query.set("scope", "read");
  return `${base}?${query}`;
}

async function tokenRequest(provider: Provider, fields: Record<string, string>): Promise<Tokens> {
  const endpoint = provider === "linear" ? `${linearApi()}/oauth/token` : `${asanaBase()}/-/oauth_token`;
  const reply = await fetch(endpoint, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded", Accept: "application/json" },
    body: new URLSearchParams({ client_id: clientId(provider), client_secret: clientSecret(provider), ...fields }),
    signal: AbortSignal.timeout(30_000),
  });
  const answer = await reply.json().catch(() => null);
  if (!reply.ok || typeof answer?.access_token !== "string") throw new ProviderError(400, "invalid_grant");
  return {
    accessToken: answer.access_token,
    refreshToken: typeof answer.refresh_token === "string" ? answer.refresh_token : null,
    expiresIn: typeof answer.expires_in === "number" ? answer.expires_in : null,
  };
}

export function exchangeCode(provider: Provider, code: string, verifier: string, redirect: string) {
  return tokenRequest(provider, { grant_type: "authorization_code", code, code_verifier: verifier, redirect_uri: redirect });
}

export function refresh(provider: Provider, refreshToken: string) {
  return tokenRequest(provider, { grant_type: "refresh_token", refresh_token: refreshToken });
}

/** Best effort: a token the provider no longer honours needs no revoking. */
export async function revoke(provider: Provider, accessToken: string): Promise<void> {
  const endpoint = provider === "linear" ? `${linearApi()}/oauth/revoke` : `${asanaBase()}/-/oauth_revoke`;
  const fields: Record<string, string> = provider === "linear"
    ? {}
    : { client_id: clientId(provider), client_secret: clientSecret(provider), token: accessToken };
  try {
    const reply = await fetch(endpoint, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded", Authorization: `Bearer ${accessToken}` },
      body: new URLSearchParams(fields),
      signal: AbortSignal.timeout(10_000),
    });
    await reply.body?.cancel();
  } catch {
    // the connection is dropped here either way
  }
}

async function linear(token: string, query: string, variables: Json = {}): Promise<Json> {
  const reply = await fetch(`${linearApi()}/graphql`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify({ query, variables }),
    signal: AbortSignal.timeout(30_000),
  });
  const answer = await reply.json().catch(() => null);
  if (reply.status === 401) throw new ProviderError(401, "unauthorized");
  if (!reply.ok || !answer || answer.errors) throw new ProviderError(502, "The provider could not be read");
  return (answer.data ?? {}) as Json;
}

async function asana(token: string, path: string): Promise<unknown> {
  const reply = await fetch(`${asanaBase()}/api/1.0${path}`, {
    headers: { Authorization: `Bearer ${token}`, Accept: "application/json" },
    signal: AbortSignal.timeout(30_000),
  });
  const answer = await reply.json().catch(() => null);
  if (reply.status === 401) throw new ProviderError(401, "unauthorized");
  if (reply.status === 404) return null;
  if (!reply.ok || !answer) throw new ProviderError(502, "The provider could not be read");
  return answer.data;
}

const linearIssueFields = "id identifier title url dueDate state { name } project { id name }";

function linearIssue(node: Json): Issue {
  const issue: Issue = {
    id: String(node.id),
    title: String(node.title ?? ""),
    url: String(node.url ?? ""),
    state: { name: String((node.state as Json | null)?.name ?? "") },
  };
  if (typeof node.identifier === "string") issue.identifier = node.identifier;
  if (typeof node.dueDate === "string") issue.dueDate = node.dueDate;
  const project = node.project as Json | null;
  if (project && typeof project.id === "string") issue.project = { id: project.id, name: String(project.name ?? "") };
  return issue;
}

function asanaIssue(task: Json): Issue {
  const section = ((task.memberships as Json[] | undefined) ?? [])
    .map((membership) => (membership?.section as Json | undefined)?.name)
    .find((name) => typeof name === "string");
  const issue: Issue = {
    id: String(task.gid),
    title: String(task.name ?? ""),
    url: String(task.permalink_url ?? ""),
    state: { name: typeof section === "string" ? section : "To do" },
  };
  if (typeof task.due_on === "string") issue.dueDate = task.due_on;
  const project = ((task.projects as Json[] | undefined) ?? [])[0];
  if (project && typeof project.gid === "string") issue.project = { id: project.gid, name: String(project.name ?? "") };
  return issue;
}

const asanaTaskFields = "opt_fields=name,due_on,permalink_url,completed,memberships.section.name,projects.name";

async function asanaWorkspaces(token: string): Promise<string[]> {
  const workspaces = (await asana(token, "/workspaces")) as Json[] | null;
  return (workspaces ?? []).map((workspace) => String(workspace.gid));
}

/** The person's name at the provider. */
export async function accountName(provider: Provider, token: string): Promise<string> {
  if (provider === "linear") {
    const data = await linear(token, "query { viewer { name } }");
    return String((data.viewer as Json | null)?.name ?? "");
  }
  const me = (await asana(token, "/users/me")) as Json | null;
  return String(me?.name ?? "");
}

export async function projects(provider: Provider, token: string): Promise<{ teams: Team[]; projects: Project[] }> {
  if (provider === "linear") {
    const data = await linear(
      token,
      "query { teams { nodes { id name key } } projects(first: 250) { nodes { id name state teams { nodes { id name key } } } } }",
    );
    const teams = (((data.teams as Json)?.nodes ?? []) as Json[]).map((team) => ({
      id: String(team.id),
      name: String(team.name ?? ""),
      key: String(team.key ?? ""),
    }));
    const list = (((data.projects as Json)?.nodes ?? []) as Json[]).map((project) => ({
      id: String(project.id),
      name: String(project.name ?? ""),
      state: String(project.state ?? ""),
      teams: {
        nodes: (((project.teams as Json)?.nodes ?? []) as Json[]).map((team) => ({
          id: String(team.id),
          name: String(team.name ?? ""),
          key: String(team.key ?? ""),
        })),
      },
    }));
    return { teams, projects: list };
  }
  const list: Project[] = [];
  for (const workspace of await asanaWorkspaces(token)) {
    const found = (await asana(token, `/projects?workspace=${workspace}&archived=false&opt_fields=name`)) as Json[] | null;
    for (const project of found ?? []) list.push({ id: String(project.gid), name: String(project.name ?? ""), state: "started" });
  }
  return { teams: [], projects: list };
}

/** The open issues assigned to the person, or every open one of a project; null for an unknown project. */
export async function openIssues(provider: Provider, token: string, projectId?: string): Promise<Issue[] | null> {
  if (provider === "linear") {
    const open = '{ state: { type: { nin: ["completed", "canceled"] } } }';
    if (projectId) {
      const data = await linear(
        token,
        `query($id: String!) { project(id: $id) { issues(first: 250, filter: ${open}) { nodes { ${linearIssueFields} } } } }`,
        { id: projectId },
      );
      const project = data.project as Json | null;
      if (!project) return null;
      return (((project.issues as Json)?.nodes ?? []) as Json[]).map(linearIssue);
    }
    const data = await linear(
      token,
      `query { viewer { assignedIssues(first: 250, filter: ${open}) { nodes { ${linearIssueFields} } } } }`,
    );
    return ((((data.viewer as Json)?.assignedIssues as Json)?.nodes ?? []) as Json[]).map(linearIssue);
  }
  if (projectId) {
    const tasks = (await asana(token, `/projects/${encodeURIComponent(projectId)}/tasks?completed_since=now&${asanaTaskFields}`)) as
      | Json[]
      | null;
    return tasks === null ? null : tasks.filter((task) => task.completed !== true).map(asanaIssue);
  }
  const issues: Issue[] = [];
  for (const workspace of await asanaWorkspaces(token)) {
    const tasks = (await asana(token, `/tasks?assignee=me&workspace=${workspace}&completed_since=now&${asanaTaskFields}`)) as
      | Json[]
      | null;
    for (const task of tasks ?? []) if (task.completed !== true) issues.push(asanaIssue(task));
  }
  return issues;
}

/** One issue by its id, for the address of an import that came without one. */
export async function issue(provider: Provider, token: string, id: string): Promise<Issue | null> {
  if (provider === "linear") {
    const data = await linear(token, `query($id: String!) { issue(id: $id) { ${linearIssueFields} } }`, { id });
    return data.issue ? linearIssue(data.issue as Json) : null;
  }
  const task = (await asana(token, `/tasks/${encodeURIComponent(id)}?${asanaTaskFields}`)) as Json | null;
  return task ? asanaIssue(task) : null;
}
