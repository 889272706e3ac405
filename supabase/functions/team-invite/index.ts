// "team-invite": an owner or admin invites an address as member or admin. The invitation row is
// written with the service role and e-mailed; the invitee joins only by accepting (signing in to
// Velto with that address). A repeat answers the pending invitation already there. Without a mail
// service the answer carries a link for the inviter to pass on instead.
import { bearerCaller } from "../_shared/auth.ts";
import { asService, asUser, manages, roleIn } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve, uuid } from "../_shared/http.ts";
import { mailConfigured, sendMail } from "../_shared/mail.ts";

const longestAddress = 254;

function isInviteAddress(address: string): boolean {
  if (!address || address.length > longestAddress || address.split("@").length !== 2) return false;
  const at = address.indexOf("@");
  return at > 0 && at < address.length - 1 && !/\s/u.test(address);
}

serve("team-invite", async (req) => {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  if (req.method !== "POST") return failure(405, "Method not allowed");
  const raw = await jsonBody(req);
  const body = isObject(raw) ? raw : {};
  const workspaceId = uuid(body.workspace_id);
  if (!workspaceId) return failure(400, "workspace_id must be an id");
  const role = body.role;
  if (role !== "member" && role !== "admin") return failure(400, "The role must be member or admin.");
  const email = typeof body.email === "string" ? body.email.toLowerCase() : "";
  if (!isInviteAddress(email)) return failure(400, "Enter a valid e-mail address.");

  if (!manages(await asUser(caller.id, (tx) => roleIn(tx, workspaceId)))) {
    return failure(403, "Only workspace owners and admins can invite people.");
  }
  const outcome = await asService(async (tx) => {
    const [member] = await tx`
      select 1 from public.workspace_members m join auth.users u on u.id = m.user_id
       where m.workspace_id = ${workspaceId}::uuid and lower(u.email) = ${email}`;
    if (member) return null;
    const [pending] = await tx`
      select id from public.workspace_invites
       where workspace_id = ${workspaceId}::uuid and lower(email) = ${email} and status = 'pending'
       order by created_at limit 1`;
    const [invite] = pending ? [pending] : await tx`
      insert into public.workspace_invites (workspace_id, email, role, status, invited_by)
      values (${workspaceId}::uuid, ${email}, ${role}, 'pending', ${caller.id}::uuid)
      returning id`;
    const [workspace] = await tx`select name from public.workspaces where id = ${workspaceId}::uuid`;
    return { inviteId: String(invite.id), workspaceName: String(workspace?.name ?? "a workspace") };
  });
  if (!outcome) return failure(409, `${email} is already a member of this workspace.`);

  const answer = { invite_id: outcome.inviteId, email };
  if (mailConfigured()) {
    try {
      await sendMail({
        to: email,
        subject: `You're invited to ${outcome.workspaceName} on Velto`,
        text: `You have been invited to join ${outcome.workspaceName} on Velto. Sign in to Velto with this ` +
          `address (${email}) to accept.`,
      });
      return json(200, {
        ...answer,
        delivery: "email_sent",
        manual_acceptance_link: null,
        detail: `We e-mailed an invitation to ${email}. They join when they sign in with that address.`,
      });
    } catch (error) {
      console.error("team-invite could not e-mail:", error instanceof Error ? error.message : String(error));
    }
  }
  return json(200, {
    ...answer,
    delivery: "manual_link",
    manual_acceptance_link: Deno.env.get("INVITE_ACCEPT_URL") || "velto://",
    detail: `The invitation could not be e-mailed. Send ${email} this link: they join when they sign in ` +
      "to Velto with that address.",
  });
});
