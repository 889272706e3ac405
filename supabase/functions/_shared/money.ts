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

/** "$1,278.41", "-€20.00". */
export function moneyText(amount: Decimal, currency: string): string {
  const plain = amount.toFixed(2);
  const negative = plain.startsWith("-");
  const [whole, cents] = (negative ? plain.slice(1) : plain).split(".");
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `${negative ? "-" : ""}${currencySymbol(currency)}${grouped}.${cents}`;
}
