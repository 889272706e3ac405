// "delete-account": deletes the signed-in user (the service role removes the auth user, and with it
// their sessions, the workspaces they own and their memberships). Nobody else can be named.
import { bearerCaller, deleteAuthUser } from "../_shared/auth.ts";
import { failure, json, serve } from "../_shared/http.ts";

serve("delete-account", async (req) => {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  if (!(await deleteAuthUser(caller.id))) return failure(500, "Account deletion failed");
  return json(200, { success: true });
});
