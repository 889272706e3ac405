// "ai-report-jobs/<id>": the state of one of the caller's report jobs (the caller is the user of
// "X-Auth-Token"); nobody else's job is found.
import { headerCaller } from "../_shared/auth.ts";
import { asService } from "../_shared/db.ts";
import { json, segmentsAfter, serve, uuid } from "../_shared/http.ts";

serve("ai-report-jobs", async (req) => {
  const caller = await headerCaller(req);
  if (!caller) return json(401, { error: "Not authenticated", error_type: "auth" });
  const id = uuid(segmentsAfter(req, "ai-report-jobs")[0] ?? "");
  const [job] = id
    ? await asService((tx) => tx`
      select status, progress_pct, error_message, report_id from private.ai_report_jobs
       where id = ${id}::uuid and user_id = ${caller.id}::uuid`)
    : [];
  if (!job) return json(404, { error: "Job not found" });
  const status: Record<string, unknown> = { status: job.status, progress_pct: job.progress_pct };
  if (job.error_message !== null) status.error_message = job.error_message;
  if (job.report_id !== null) status.report_id = String(job.report_id);
  return json(200, { status });
});
