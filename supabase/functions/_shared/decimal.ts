// Money as exact decimals (never binary doubles): a scaled BigInt, rounded half up (away from zero)
// when written with fewer places, as the program's own money type rounds.

export class Decimal {
  private constructor(readonly units: bigint, readonly scale: number) {}

  static zero = new Decimal(0n, 0);

  /** "1278.41", "-3", "2.5e1" (the database's numeric text, or a JSON number's); 0 for anything else. */
  static parse(value: unknown): Decimal {
    const text = typeof value === "number" ? String(value) : typeof value === "string" ? value.trim() : "";
    const match = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/.exec(text);
    if (!match || (match[2] === "" && (match[3] ?? "") === "")) return Decimal.zero;
    const fraction = match[3] ?? "";
    let units = BigInt((match[2] || "0") + fraction);
    let scale = fraction.length - Number(match[4] ?? 0);
    if (scale < 0) {
      units *= 10n ** BigInt(-scale);
      scale = 0;
    }
    return new Decimal(match[1] === "-" ? -units : units, scale);
  }

  static fromCents(cents: bigint): Decimal {
    return new Decimal(cents, 2);
  }

  private at(scale: number): bigint {
    return this.units * 10n ** BigInt(scale - this.scale);
  }

  plus(other: Decimal): Decimal {
    const scale = Math.max(this.scale, other.scale);
    return new Decimal(this.at(scale) + other.at(scale), scale);
  }

  minus(other: Decimal): Decimal {
    const scale = Math.max(this.scale, other.scale);
    return new Decimal(this.at(scale) - other.at(scale), scale);
  }

  times(other: Decimal): Decimal {
    return new Decimal(this.units * other.units, this.scale + other.scale);
  }

  /** This over `divisor`, rounded half up to `places`; zero for a zero divisor. */
  dividedBy(divisor: Decimal, places: number): Decimal {
    if (divisor.units === 0n) return Decimal.zero;
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa) / b, here at `places` + 1 digits for the rounding.
    const shift = places + 1 + divisor.scale - this.scale;
    let numerator = this.units;
    let denominator = divisor.units;
    if (shift >= 0) numerator *= 10n ** BigInt(shift);
    else denominator *= 10n ** BigInt(-shift);
    return new Decimal(numerator / denominator, places + 1).rounded(places);
  }

  /** Rounded half up (away from zero), or with `halfEven` ties to the even neighbour. */
  rounded(places: number, halfEven = false): Decimal {
    if (this.scale <= places) return new Decimal(this.at(places), places);
    const factor = 10n ** BigInt(this.scale - places);
    const negative = this.units < 0n;
    const magnitude = negative ? -this.units : this.units;
    let kept = magnitude / factor;
    const twice = (magnitude % factor) * 2n;
    if (twice > factor || (twice === factor && (!halfEven || kept % 2n === 1n))) kept += 1n;
    return new Decimal(negative ? -kept : kept, places);
  }

  isPositive(): boolean {
    return this.units > 0n;
  }

  compare(other: Decimal): number {
    const scale = Math.max(this.scale, other.scale);
    const a = this.at(scale);
    const b = other.at(scale);
    return a < b ? -1 : a > b ? 1 : 0;
  }

  /** Exactly `places` decimal places. */
  toFixed(places: number): string {
    const value = this.rounded(places).units;
    const negative = value < 0n;
    const digits = (negative ? -value : value).toString().padStart(places + 1, "0");
    const whole = digits.slice(0, digits.length - places);
    const text = places > 0 ? `${whole}.${digits.slice(digits.length - places)}` : whole;
    return negative && /[1-9]/.test(digits) ? `-${text}` : text;
  }

  /** The shortest exact text: no trailing zeros after the point. */
  toString(): string {
    if (this.scale <= 0) return this.at(0).toString();
    return this.toFixed(this.scale).replace(/\.?0+$/, "");
  }
}
