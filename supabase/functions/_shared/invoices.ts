// What the invoice mail functions share: the invoice a caller may send, and its amount as written.
import { asService, asUser, manages, roleIn } from "./db.ts";
import { Decimal } from "./decimal.ts";
import { refuse, uuid } from "./http.ts";
import { moneyText } from "./money.ts";

export interface MailInvoice {
  id: string;
  workspaceId: string;
  clientId: string;
  number: string;
  prefix: string;
  status: string;
  currency: string;
  total: Decimal;
  workspaceName: string;
  daysPastDue: number;
}

export function validAddress(address: string): boolean {
  return /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$/.test(address);
}

/** "$1,278.41": the total as the client reads it, rounded for display. */
export function invoiceAmount(invoice: MailInvoice): string {
  return moneyText(invoice.total, invoice.currency);
}

/**
 * The invoice of the body's `invoice_id` that the caller may send: 404 outside its workspace, 403
 * for a member who may not write it. Its row is read with the caller's rights.
 */
export async function mailInvoiceFor(body: Record<string, unknown>, userId: string): Promise<MailInvoice> {
  const id = uuid(body.invoice_id);
  if (!id) refuse(400, "invoice_id must be an id");
  // Members may not read invoices, yet are told they may not send them rather than that none exists.
  const workspaceId = await asService(async (tx) => {
    const [row] = await tx`select workspace_id from public.invoices where id = ${id}::uuid`;
    return row ? String(row.workspace_id) : null;
  });
  if (!workspaceId) refuse(404, "Invoice not found");
  return await asUser(userId, async (tx) => {
    const role = await roleIn(tx, workspaceId);
    if (!role) refuse(404, "Invoice not found");
    if (!manages(role)) refuse(403, "You are not allowed to send this workspace's invoices");
    const [row] = await tx`
      select i.id, i.workspace_id, i.client_id, i.invoice_number, i.invoice_prefix, i.status, i.currency,
             i.total::text as total, w.name as workspace_name,
             case when i.due_at < now() then floor(extract(epoch from now() - i.due_at) / 86400)::int
                  else 0 end as days_past_due
        from public.invoices i join public.workspaces w on w.id = i.workspace_id
       where i.id = ${id}::uuid`;
    if (!row) refuse(404, "Invoice not found");
    return {
      id: String(row.id),
      workspaceId: String(row.workspace_id),
      clientId: String(row.client_id),
      number: String(row.invoice_number ?? ""),
      prefix: String(row.invoice_prefix ?? ""),
      status: String(row.status),
      currency: String(row.currency),
      total: Decimal.parse(row.total),
      workspaceName: String(row.workspace_name ?? ""),
      daysPastDue: Number(row.days_past_due ?? 0),
    };
  });
}
