// "stripe-connect-onboarding": sets up a workspace's payments account with the provider. POST
// {workspace_id} by an owner or admin answers {url} of the provider's onboarding page; the page
// comes back to /return here, which stores the account on the workspace's invoice settings (with
// the service role) once the provider says its details are in. The return link works once, for
// ten minutes.
import { bearerCaller } from "../_shared/auth.ts";
import { asService, asUser, manages, roleIn } from "../_shared/db.ts";
import { escapeHtml, failure, functionUrl, html, isObject, json, jsonBody, segmentsAfter, serve, uuid }
  from "../_shared/http.ts";
import { paymentsConfigured, stripe } from "../_shared/payments.ts";

const linkSeconds = 600;

function page(status: number, title: string, text: string): Response {
  return html(
    status,
    `<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>\n` +
      `<body>\n<h1>${escapeHtml(title)}</h1>\n<p>${escapeHtml(text)}</p>\n</body></html>\n`,
    {
      "Content-Security-Policy": "default-src 'none'; frame-ancestors 'none'",
      "X-Frame-Options": "DENY",
      "Referrer-Policy": "no-referrer",
    },
  );
}

async function sha256(text: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

function randomToken(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(24));
  return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function start(req: Request): Promise<Response> {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  if (req.method !== "POST") return failure(405, "Method not allowed");
  const raw = await jsonBody(req);
  const workspaceId = uuid(isObject(raw) ? raw.workspace_id : undefined);
  if (!workspaceId) return failure(400, "workspace_id must be an id");
  if (!manages(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)))) {
    return failure(403, "Only owners and admins can set up payments");
  }
  if (!paymentsConfigured()) return failure(503, "Payments are not set up for this project.");

  // An account begun earlier and not finished is finished now rather than begun again.
  const [kept] = await asService((tx) => tx`
    select coalesce(s.stripe_connected_account_id, o.account_id) as account
      from public.workspaces w
      left join public.workspace_invoice_settings s on s.workspace_id = w.id
      left join private.stripe_onboarding o on o.workspace_id = w.id
     where w.id = ${workspaceId}::uuid`);
  let account = typeof kept?.account === "string" ? kept.account : "";
  if (!account) {
    const created = await stripe("POST", "/v1/accounts", { type: "express", "metadata[workspace_id]": workspaceId });
    account = typeof created?.id === "string" ? created.id : "";
    if (!account) return failure(502, "The payments provider could not be reached. Try again later.");
  }
  const token = randomToken();
  const back = functionUrl("stripe-connect-onboarding", `/return?token=${token}`);
  const link = await stripe("POST", "/v1/account_links", {
    account,
    refresh_url: back,
    return_url: back,
    type: "account_onboarding",
  });
  const url = typeof link?.url === "string" ? link.url : "";
  if (!url.startsWith("https://")) return failure(502, "The payments provider could not be reached. Try again later.");
  const hash = await sha256(token);
  await asService((tx) => tx`
    insert into private.stripe_onboarding (workspace_id, account_id, token_hash, expires_at)
    values (${workspaceId}::uuid, ${account}, ${hash}, now() + make_interval(secs => ${linkSeconds}))
    on conflict (workspace_id) do update
      set account_id = excluded.account_id, token_hash = excluded.token_hash, expires_at = excluded.expires_at`);
  return json(200, { url });
}

async function back(req: Request): Promise<Response> {
  const expired = () =>
    page(410, "Link expired", "This setup link was used or has expired. Start again in Velto.");
  const token = new URL(req.url).searchParams.get("token") ?? "";
  if (req.method !== "GET" || !token) return expired();
  const hash = await sha256(token);
  const [pending] = await asService((tx) => tx`
    update private.stripe_onboarding set token_hash = null
     where token_hash = ${hash} and expires_at > now()
    returning workspace_id, account_id`);
  if (!pending) return expired();
  const account = String(pending.account_id);
  const details = await stripe("GET", `/v1/accounts/${encodeURIComponent(account)}`);
  if (details?.details_submitted !== true) {
    return page(409, "Setup not finished", "The payments account still needs details. Start again in Velto to finish it.");
  }
  await asService((tx) => tx`
    insert into public.workspace_invoice_settings (workspace_id, stripe_connected_account_id)
    values (${pending.workspace_id}::uuid, ${account})
    on conflict (workspace_id) do update set stripe_connected_account_id = excluded.stripe_connected_account_id`);
  return page(200, "Stripe payments connected",
    `The workspace now receives invoice payments in the account ${account}. You can close this page and return to Velto.`);
}

serve("stripe-connect-onboarding", async (req) => {
  const segments = segmentsAfter(req, "stripe-connect-onboarding");
  return segments.length === 1 && segments[0] === "return" ? await back(req) : await start(req);
});
