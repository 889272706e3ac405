// "client-insights": a short assessment of one client of a workspace the caller belongs to, composed
// from the rows they may read (the bearer is the user's own token): the client's hours of the last
// 30 days, its active projects and open tasks, its busiest project and the change against the 30
// days before; for owners and admins also what the client still owes and which invoices are overdue.
import { bearerCaller } from "../_shared/auth.ts";
import { asUser, manages, roleIn, type Tx } from "../_shared/db.ts";
import { Decimal } from "../_shared/decimal.ts";
import { failure, isObject, json, jsonBody, serve, uuid } from "../_shared/http.ts";
import { fixed, roundHalfAway } from "../_shared/format.ts";
import { moneyText } from "../_shared/money.ts";
import { readReportData } from "../_shared/report.ts";
import { addDays } from "../_shared/zone.ts";

const insightDays = 30;
const hoursText = (seconds: number) => fixed(seconds / 3600, 1);
const plural = (count: number) => (count === 1 ? "" : "s");

async function composeInsight(tx: Tx, userId: string, workspaceId: string, clientId: string, name: string) {
  const [counts] = await tx`
    select (select count(*) from public.projects
             where workspace_id = ${workspaceId}::uuid and client_id = ${clientId}::uuid and not is_archived)::int
             as projects,
           (select count(*) from public.tasks
             where workspace_id = ${workspaceId}::uuid and not is_archived and project_id in
               (select id from public.projects where client_id = ${clientId}::uuid and not is_archived))::int as tasks`;
  const end = new Date().toISOString().slice(0, 10);
  const data = await readReportData(tx, {
    workspaceId, userId, team: true, start: addDays(end, -(insightDays - 1)), end, zone: "UTC", privacy: false,
    deep: false, hideFinancials: false, templateVersion: 1, clientId, clientName: null, projectId: null,
    projectName: null, personRate: null, currency: "USD", locale: "en-US",
  });
  let seconds = 0;
  const byProject = new Map<string, number>();
  const projectNames = new Map<string, string>();
  const activeDays = new Set<string>();
  for (const entry of data.entries) {
    seconds += entry.seconds;
    byProject.set(entry.projectId, (byProject.get(entry.projectId) ?? 0) + entry.seconds);
    projectNames.set(entry.projectId, entry.projectName);
    activeDays.add(entry.day);
  }
  const projectText = `${counts.projects} active project${plural(counts.projects)} and ${counts.tasks} open task${plural(counts.tasks)}`;
  if (seconds === 0) {
    return `No time was tracked for ${name} in the last ${insightDays} days. The client has ${projectText}; a short ` +
      "check-in may show whether work is paused or simply not being tracked.";
  }
  let busiest = "";
  for (const [project, total] of byProject) if (!busiest || total > byProject.get(busiest)!) busiest = project;
  let text = `Over the last ${insightDays} days, ${hoursText(seconds)} hours were tracked for ${name} on ` +
    `${activeDays.size} day${plural(activeDays.size)}, across ${projectText}.`;
  if (projectNames.get(busiest)) {
    const share = roundHalfAway(100 * byProject.get(busiest)! / seconds);
    text += ` ${projectNames.get(busiest)} took the most time (${hoursText(byProject.get(busiest)!)} h, ${share}% of the total).`;
  }
  if (data.previousSeconds > 0) {
    const change = (seconds - data.previousSeconds) / data.previousSeconds * 100;
    text += ` That is ${Math.abs(roundHalfAway(change))}% ${change >= 0 ? "more" : "less"} than the 30 days before.`;
  }
  return text;
}

/** What the client still owes, per currency, and which sent invoices are overdue; "" when nothing. */
async function invoiceInsight(tx: Tx, workspaceId: string, clientId: string): Promise<string> {
  const invoices = await tx`
    select i.invoice_prefix, i.invoice_number, i.status, i.total::text as total, i.currency,
           i.due_at is not null and date_trunc('second', i.due_at) < now() as overdue,
           floor(extract(epoch from now() - date_trunc('second', i.due_at)) / 86400)::int as days,
           coalesce((select sum(p.amount) from public.invoice_payments p where p.invoice_id = i.id), 0)::text as paid
      from public.invoices i
     where i.workspace_id = ${workspaceId}::uuid and i.client_id = ${clientId}::uuid
     order by i.due_at asc nulls first, i.id`;
  // Sums never mix currencies: one balance per currency.
  const owed = new Map<string, Decimal>();
  const unpaid = new Map<string, number>();
  const overdue: string[] = [];
  for (const row of invoices) {
    if (row.status === "paid") continue;
    const total = Decimal.parse(row.total);
    const paid = Decimal.parse(row.paid);
    // Paid in full once nothing shows as owed, whatever the status says.
    if (!total.minus(paid).rounded(2, true).isPositive()) continue;
    owed.set(row.currency, (owed.get(row.currency) ?? Decimal.zero).plus(total.minus(paid)));
    unpaid.set(row.currency, (unpaid.get(row.currency) ?? 0) + 1);
    if (row.status === "sent" && row.overdue) {
      const number = row.invoice_number ? `${row.invoice_prefix}${row.invoice_number}` : "an unnumbered invoice";
      overdue.push(`${number} (${row.days} day${plural(row.days)} past due)`);
    }
  }
  const balances = [...owed.keys()].sort().filter((code) => owed.get(code)!.isPositive()).map((code) =>
    `${moneyText(owed.get(code)!, code)} on ${unpaid.get(code)} unpaid invoice${plural(unpaid.get(code)!)}`
  );
  let text = "";
  if (balances.length > 0) text += " The open balance is " + balances.join(" and ") + ".";
  if (overdue.length > 0) {
    text += overdue.length === 1 ? " One invoice is overdue: " : ` ${overdue.length} invoices are overdue: `;
    text += overdue.join(", ") + "; a reminder may be due.";
  }
  return text;
}

serve("client-insights", async (req) => {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  const body = await jsonBody(req);
  if (!isObject(body)) return failure(400, "The body must be a JSON object");
  const workspaceId = uuid(body.workspace_id);
  const clientId = uuid(body.client_id);
  if (!workspaceId || !clientId) return failure(400, "workspace_id and client_id must be ids");
  return await asUser(caller.id, async (tx) => {
    const role = await roleIn(tx, workspaceId);
    if (!role) return failure(403, "You are not a member of this workspace");
    const [client] = await tx`
      select name from public.clients where id = ${clientId}::uuid and workspace_id = ${workspaceId}::uuid`;
    if (!client) return failure(404, "Client not found");
    let text = await composeInsight(tx, caller.id, workspaceId, clientId, String(client.name));
    // Money is for those who may see it: owners and admins.
    if (manages(role)) text += await invoiceInsight(tx, workspaceId, clientId);
    return json(200, { insights: text });
  });
});
