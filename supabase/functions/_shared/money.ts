// Amounts as people read them, in the program's own form for e-mails: the currency's symbol from
// the program's one table, grouped thousands, exactly two fraction digits (rounded half up for
// display only), a minus sign in front.
import { Decimal } from "./decimal.ts";

const symbols: Record<string, string> = {
  USD: "$", EUR: "€", GBP: "£", JPY: "¥", AUD: "A$", CAD: "C$", CHF: "CHF", CNY: "¥", INR: "₹", BRL: "R$",
  MXN: "MX$", NZD: "NZ$", SEK: "kr", NOK: "kr", DKK: "kr", SGD: "S$", HKD: "HK$", KRW: "₩", ZAR: "R", RUB: "₽",
  TRY: "₺", PLN: "zł", THB: "฿", IDR: "Rp", HUF: "Ft", CZK: "Kč", ILS: "₪", PHP: "₱", TWD: "NT$", MYR: "RM",
  ARS: "ARS", CLP: "CLP", COP: "COP", PEN: "PEN", UYU: "UYU",
};

export function currencySymbol(code: string): string {
  return symbols[code] ?? code;
}

/** A locale of the program's form ("de_DE") as a language tag ("de-DE"); English of the US else. */
export function localeTag(locale: string | undefined): string {
  const tag = (locale ?? "").replace(/_/g, "-").replace(/\..*$/, "");
  try {
    return tag && tag !== "C" ? new Intl.Locale(tag).toString() : "en-US";
  } catch {
    return "en-US";
  }
}

/** "$1,278.41", "-€20.00"; in another locale its pattern, grouping and decimal mark ("1.278,41 €"). */
export function moneyText(amount: Decimal, currency: string, locale = "en-US"): string {
  const plain = amount.toFixed(2);
  const negative = plain.startsWith("-");
  const [whole, cents] = (negative ? plain.slice(1) : plain).split(".");
  const symbol = currencySymbol(currency);
  if (locale === "en-US") {
    return `${negative ? "-" : ""}${symbol}${whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",")}.${cents}`;
  }
  const grouped = new Intl.NumberFormat(locale, { maximumFractionDigits: 0 }).format(BigInt(whole));
  const decimal = new Intl.NumberFormat(locale).formatToParts(1.5).find((part) => part.type === "decimal")?.value ?? ".";
  // The locale's own pattern around a known amount tells where the symbol goes.
  let text = "";
  let numberWritten = false;
  for (const part of new Intl.NumberFormat(locale, { style: "currency", currency: "USD" }).formatToParts(1)) {
    if (part.type === "currency") text += symbol;
    else if (part.type === "literal") text += part.value;
    else if (!numberWritten) {
      text += `${grouped}${decimal}${cents}`;
      numberWritten = true;
    }
  }
  return negative ? `-${text}` : text;
}
