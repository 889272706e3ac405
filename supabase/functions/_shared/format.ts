// Number texts as the local backend's stand-ins write them, so both compose the same words.

/** Rounds half away from zero, as the program's own rounding of figures does. */
export function roundHalfAway(value: number): number {
  return value < 0 ? -Math.round(-value) : Math.round(value);
}

/** Fixed decimals, ties away from zero. */
export function fixed(value: number, places: number): string {
  return value.toFixed(places);
}

export function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\\/-]/g, "\\$&");
}

/** "3h 20m", "45m", "2h". */
export function duration(seconds: number): string {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  const hours = Math.floor(minutes / 60);
  if (hours === 0) return `${minutes}m`;
  if (minutes % 60 === 0) return `${hours}h`;
  return `${hours}h ${minutes % 60}m`;
}
