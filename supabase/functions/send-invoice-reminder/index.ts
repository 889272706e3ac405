// "send-invoice-reminder": e-mails a reminder of an unpaid invoice to the address given, else the
// client's, and records it in `invoice_reminders` with the service role. Owners and admins only.
import { bearerCaller } from "../_shared/auth.ts";
import { asService, asUser } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve } from "../_shared/http.ts";
import { invoiceAmount, mailInvoiceFor, validAddress } from "../_shared/invoices.ts";
import { mailConfigured, sendMail } from "../_shared/mail.ts";

serve("send-invoice-reminder", async (req) => {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  const raw = await jsonBody(req);
  const body = isObject(raw) ? raw : {};
  const invoice = await mailInvoiceFor(body, caller.id);
  if (invoice.status === "paid") return failure(422, "This invoice is already paid.");
  let recipient = typeof body.recipient_email === "string" ? body.recipient_email.trim() : "";
  if (!recipient) {
    recipient = await asUser(caller.id, async (tx) => {
      const [client] = await tx`select email from public.clients where id = ${invoice.clientId}::uuid`;
      return typeof client?.email === "string" ? client.email.trim() : "";
    });
    if (!recipient) return failure(422, "This client has no email on file.");
  }
  if (!validAddress(recipient)) return failure(400, "A valid recipient_email is required");
  if (!mailConfigured()) return failure(503, "E-mail is not set up for this project.");

  const number = `${invoice.prefix}${invoice.number}`;
  let messageId: string;
  try {
    messageId = await sendMail({
      to: recipient,
      subject: `Reminder: invoice ${number} from ${invoice.workspaceName}`,
      text: invoice.daysPastDue > 0
        ? `Invoice ${number} for ${invoiceAmount(invoice)} is ${invoice.daysPastDue} days past due.`
        : `Invoice ${number} for ${invoiceAmount(invoice)} is awaiting payment.`,
    });
  } catch (error) {
    console.error("send-invoice-reminder could not e-mail:", error instanceof Error ? error.message : String(error));
    return failure(502, "The e-mail could not be sent. Try again later.");
  }
  await asService((tx) => tx`
    insert into public.invoice_reminders (invoice_id, workspace_id, client_id, sent_by_user_id, recipient_email,
                                          message_id, days_past_due)
    values (${invoice.id}::uuid, ${invoice.workspaceId}::uuid, ${invoice.clientId}::uuid, ${caller.id}::uuid,
            ${recipient}, ${messageId}, ${invoice.daysPastDue})`);
  return json(200, { success: true, message_id: messageId, recipient_email: recipient });
});
