// "send-invoice": e-mails an invoice with its PDF to the address given. Owners and admins only; a
// second send of one invoice while the first is handed over is refused (409). Velto marks the
// invoice sent itself once this answers.
import { bearerCaller } from "../_shared/auth.ts";
import { asService } from "../_shared/db.ts";
import { failure, isObject, json, jsonBody, serve } from "../_shared/http.ts";
import { invoiceAmount, mailInvoiceFor, validAddress } from "../_shared/invoices.ts";
import { mailConfigured, sendMail } from "../_shared/mail.ts";

const maxPdfBytes = 10 * 1024 * 1024;
// A send that never finished (the function ended mid-way) stops holding the invoice after this.
const sendHoldSeconds = 120;

function decodePdf(value: unknown): Uint8Array | null {
  if (typeof value !== "string" || !/^[A-Za-z0-9+/]*={0,2}$/.test(value)) return null;
  try {
    const binary = atob(value);
    if (binary.length > maxPdfBytes || !binary.startsWith("%PDF-")) return null;
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

serve("send-invoice", async (req) => {
  const caller = await bearerCaller(req);
  if (!caller) return failure(401, "Not authenticated");
  const raw = await jsonBody(req);
  const body = isObject(raw) ? raw : {};
  const invoice = await mailInvoiceFor(body, caller.id);
  const recipient = typeof body.recipient_email === "string" ? body.recipient_email.trim() : "";
  if (!validAddress(recipient)) return failure(400, "A valid recipient_email is required");
  let attachment: { filename: string; content: Uint8Array } | undefined;
  if ("pdf_attachment" in body) {
    const given = isObject(body.pdf_attachment) ? body.pdf_attachment : {};
    const content = decodePdf(given.content_base64);
    if (!content) return failure(400, "pdf_attachment must be a PDF under 10 MB in Base64");
    const name = typeof given.filename === "string" ? given.filename.split(/[\\/]/).pop() ?? "" : "";
    attachment = { filename: name || "invoice.pdf", content };
  }
  if (!mailConfigured()) return failure(503, "E-mail is not set up for this project.");

  const held = await asService(async (tx) => {
    const rows = await tx`
      insert into private.invoice_mail_sends (invoice_id) values (${invoice.id}::uuid)
      on conflict (invoice_id) do update set started_at = now()
        where private.invoice_mail_sends.started_at < now() - make_interval(secs => ${sendHoldSeconds})
      returning invoice_id`;
    return rows.length === 1;
  });
  if (!held) return failure(409, "An email is already being sent for this invoice.");
  try {
    const number = `${invoice.prefix}${invoice.number}`;
    const messageId = await sendMail({
      to: recipient,
      subject: `Invoice ${number} from ${invoice.workspaceName}`,
      text: `Please find invoice ${number} for ${invoiceAmount(invoice)} attached.`,
      attachment,
    });
    return json(200, { success: true, message_id: messageId });
  } catch (error) {
    console.error("send-invoice could not e-mail:", error instanceof Error ? error.message : String(error));
    return failure(502, "The e-mail could not be sent. Try again later.");
  } finally {
    await asService((tx) => tx`delete from private.invoice_mail_sends where invoice_id = ${invoice.id}::uuid`);
  }
});
