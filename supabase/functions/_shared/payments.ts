// The payments provider (Stripe's API), through the project's settings: STRIPE_SECRET_KEY, the
// platform's key, and STRIPE_API_BASE (https://api.stripe.com unless set).
import { Decimal } from "./decimal.ts";
import { functionUrl } from "./http.ts";

export function paymentsConfigured(): boolean {
  return !!Deno.env.get("STRIPE_SECRET_KEY");
}

function apiBase(): string {
  return (Deno.env.get("STRIPE_API_BASE") ?? "https://api.stripe.com").replace(/\/+$/, "");
}

/** A form-encoded call; the answer's JSON, or null for a refusal or a failure to reach it. */
export async function stripe(
  method: "GET" | "POST",
  path: string,
  fields: Record<string, string> = {},
  account?: string,
): Promise<Record<string, unknown> | null> {
  const headers: Record<string, string> = {
    Authorization: `Bearer ${Deno.env.get("STRIPE_SECRET_KEY") ?? ""}`,
  };
  if (account) headers["Stripe-Account"] = account;
  let body: string | undefined;
  if (method === "POST") {
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    body = new URLSearchParams(fields).toString();
  }
  try {
    const reply = await fetch(`${apiBase()}${path}`, { method, headers, body, signal: AbortSignal.timeout(30_000) });
    const answer = await reply.json().catch(() => null);
    if (!reply.ok || typeof answer !== "object" || answer === null) {
      console.error(`payments provider answered ${reply.status} to ${path}`);
      return null;
    }
    return answer as Record<string, unknown>;
  } catch (error) {
    console.error("payments provider unreachable:", error instanceof Error ? error.message : String(error));
    return null;
  }
}

/** Currencies whose amounts the provider takes without minor units. */
const wholeUnitCurrencies = new Set(["BIF", "CLP", "DJF", "GNF", "JPY", "KMF", "KRW", "MGA", "PYG", "RWF",
  "UGX", "VND", "VUV", "XAF", "XOF", "XPF"]);

/** The provider's checkout page for what an invoice still owes, on the workspace's own account. */
export async function checkoutUrl(
  account: string,
  invoiceId: string,
  number: string,
  due: Decimal,
  currency: string,
): Promise<string | null> {
  if (!paymentsConfigured()) return null;
  const code = currency.toUpperCase();
  const places = wholeUnitCurrencies.has(code) ? 0 : 2;
  const minor = due.rounded(places).toFixed(places).replace(".", "");
  const back = functionUrl("invoice-pay", `/${invoiceId}`);
  const session = await stripe("POST", "/v1/checkout/sessions", {
    mode: "payment",
    "line_items[0][quantity]": "1",
    "line_items[0][price_data][currency]": code.toLowerCase(),
    "line_items[0][price_data][unit_amount]": minor,
    "line_items[0][price_data][product_data][name]": `Invoice ${number}`,
    "metadata[invoice_id]": invoiceId,
    success_url: back,
    cancel_url: back,
  }, account);
  const url = session?.url;
  return typeof url === "string" && url.startsWith("https://") ? url : null;
}
