// "invoice-pay": the page a pay button on an invoice PDF opens, without a token (a client opens it
// from the PDF). It names the invoice and what is still due and, when the workspace's payments
// account is connected and the payments provider is set, sends the client to the provider's
// checkout for that amount.
import { asService } from "../_shared/db.ts";
import { escapeHtml, html, segmentsAfter, serve, uuid } from "../_shared/http.ts";
import { Decimal } from "../_shared/decimal.ts";
import { checkoutUrl } from "../_shared/payments.ts";

const pageHeaders = {
  "Content-Security-Policy": "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'",
  "X-Frame-Options": "DENY",
  "Referrer-Policy": "no-referrer",
};

function page(status: number, body: string): Response {
  return html(
    status,
    '<!doctype html>\n<html><head><meta charset="utf-8"><title>Invoice payment</title>' +
      "<style>body{font-family:sans-serif;max-width:28rem;margin:4rem auto;color:#1a1c1f}" +
      "p.note{color:#6b737a}</style></head>\n<body>\n" + body + "</body></html>\n",
    pageHeaders,
  );
}

const missing = () => page(404, "<h1>Invoice not found</h1>\n");

serve("invoice-pay", async (req) => {
  const segments = segmentsAfter(req, "invoice-pay");
  const id = segments.length === 1 && /^[0-9A-Fa-f-]{36}$/.test(segments[0]) ? uuid(segments[0]) : null;
  if (req.method !== "GET" || !id) return missing();
  // Whoever holds the PDF may see what it already says: its number and what is due.
  const found = await asService(async (tx) => {
    const [invoice] = await tx`
      select i.invoice_prefix, i.invoice_number, i.total::text as total, i.currency, i.status,
             s.stripe_connected_account_id as account,
             coalesce((select sum(p.amount) from public.invoice_payments p where p.invoice_id = i.id), 0)::text
               as paid
        from public.invoices i
        left join public.workspace_invoice_settings s on s.workspace_id = i.workspace_id
       where i.id = ${id}::uuid`;
    return invoice;
  });
  if (!found) return missing();
  const due = Decimal.parse(found.total ?? "0").minus(Decimal.parse(found.paid));
  const number = !found.invoice_number ? "Draft" : `${found.invoice_prefix ?? ""}${found.invoice_number}`;
  const amount = `${due.toFixed(2)} ${found.currency ?? ""}`;
  if (found.account && found.status !== "paid" && due.isPositive()) {
    const checkout = await checkoutUrl(found.account, id, number, due, found.currency ?? "USD");
    if (checkout) return new Response(null, { status: 303, headers: { Location: checkout, ...pageHeaders } });
  }
  return page(
    200,
    `<h1>Invoice ${escapeHtml(number)}</h1>\n<p>Amount due: ${escapeHtml(amount)}</p>\n` +
      '<p class="note">Online payment is not available for this invoice: pay as the invoice says.</p>\n',
  );
});
