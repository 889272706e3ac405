// A report of tracked time written from the figures alone, as the local backend's stand-in writes it
// (the same words for the same data): the caller's entries of a period (or the workspace's, for a
// team report), "##" sections with pipe tables, the trend against the equal period before and
// fixed-rule recommendations; deep analysis adds the days and every entry.
import type { Tx } from "./db.ts";
import { Decimal } from "./decimal.ts";
import { fixed, roundHalfAway } from "./format.ts";
import { moneyText } from "./money.ts";
import { EntryRates } from "./rates.ts";
import { addDays, dayOf, daysBetween, dayText, startOfDay } from "./zone.ts";

export interface ReportOptions {
  workspaceId: string;
  userId: string;
  team: boolean;
  start: string;
  end: string;
  zone: string;
  privacy: boolean;
  deep: boolean;
  hideFinancials: boolean;
  templateVersion: number;
  clientId: string | null;
  clientName: string | null;
  projectId: string | null;
  projectName: string | null;
  personRate: Decimal | null;
  currency: string;
  locale: string;
}

export interface ReportEntry {
  day: string;
  seconds: number;
  billable: boolean;
  rate: Decimal | null;
  note: string;
  taskName: string;
  projectId: string;
  projectName: string;
  clientId: string;
  clientName: string;
}

export interface ReportData {
  entries: ReportEntry[];
  previousSeconds: number;
}

export const reportDays = (options: { start: string; end: string }) => daysBetween(options.start, options.end) + 1;

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

function matchesScope(entry: ReportEntry, options: ReportOptions): boolean {
  if (options.clientId) {
    if (entry.clientId.toLowerCase() !== options.clientId.toLowerCase()) return false;
  } else if (options.clientName !== null && !sameName(entry.clientName, options.clientName)) {
    return false;
  }
  if (options.projectId) return entry.projectId.toLowerCase() === options.projectId.toLowerCase();
  return options.projectName === null || sameName(entry.projectName, options.projectName);
}

/** Milliseconds of a timestamp, cut to whole milliseconds as the stand-in reads them. */
function msOf(stamp: string): number {
  return Date.parse(stamp.replace(/(\.\d{3})\d+/, "$1"));
}

/**
 * Finished entries the caller may read (run in the caller's transaction): their own, or the
 * workspace's for a team report, in the days of the options and their zone, narrowed to the client
 * and project asked for; and the time of the equal period before.
 */
export async function readReportData(tx: Tx, options: ReportOptions): Promise<ReportData> {
  const tasks = new Map<string, { name: string; parent: string }>();
  const projects = new Map<string, { name: string; parent: string }>();
  const clients = new Map<string, string>();
  for (const row of await tx`select id, name, project_id from public.tasks where workspace_id = ${options.workspaceId}::uuid`) {
    tasks.set(String(row.id), { name: String(row.name), parent: String(row.project_id) });
  }
  for (const row of await tx`select id, name, client_id from public.projects where workspace_id = ${options.workspaceId}::uuid`) {
    projects.set(String(row.id), { name: String(row.name), parent: String(row.client_id) });
  }
  for (const row of await tx`select id, name from public.clients where workspace_id = ${options.workspaceId}::uuid`) {
    clients.set(String(row.id), String(row.name));
  }
  const previousStart = addDays(options.start, -reportDays(options));
  const from = new Date(startOfDay(previousStart, options.zone)).toISOString();
  const to = new Date(startOfDay(addDays(options.end, 1), options.zone)).toISOString();
  const own = options.team ? null : options.userId;
  const rows = await tx`
    select to_json(started_at)#>>'{}' as started_at,
           case when duration_seconds is null then to_json(ended_at)#>>'{}' end as ended_at,
           duration_seconds, is_billable, hourly_rate::text as hourly_rate, note, task_id, project_id, user_id
      from public.time_entries
     where workspace_id = ${options.workspaceId}::uuid and ended_at is not null
       and started_at >= ${from}::timestamptz and started_at < ${to}::timestamptz
       and (${own}::uuid is null or user_id = ${own}::uuid)
     order by started_at`;
  const rates = await EntryRates.read(tx, options.workspaceId);
  rates.setPersonDefault(options.userId, options.personRate);
  const data: ReportData = { entries: [], previousSeconds: 0 };
  for (const row of rows) {
    const started = msOf(row.started_at);
    const seconds = row.duration_seconds === null
      ? Math.trunc((msOf(row.ended_at) - started) / 1000)
      : Math.trunc(Number(row.duration_seconds));
    const task = tasks.get(String(row.task_id));
    let projectId = task ? task.parent : row.project_id === null ? "" : String(row.project_id);
    const project = projects.get(projectId);
    if (!project?.name) projectId = "";
    const entry: ReportEntry = {
      day: dayOf(started, options.zone),
      seconds: Math.max(0, seconds),
      billable: row.is_billable === true,
      rate: rates.effective(row.hourly_rate, row.task_id === null ? null : String(row.task_id), String(row.user_id)),
      note: row.note ?? "",
      taskName: task?.name ?? "",
      projectId,
      projectName: project?.name ?? "",
      clientId: project?.parent ?? "",
      clientName: clients.get(project?.parent ?? "") ?? "",
    };
    if (!matchesScope(entry, options)) continue;
    if (entry.day < options.start) data.previousSeconds += entry.seconds;
    else data.entries.push(entry);
  }
  return data;
}

export interface ComposedReport {
  title: string;
  prose: string;
  sections: string;
  figures: Record<string, unknown>;
  empty: boolean;
}

// The prose without heading lines: a model that heads its answer ("## Summary") anyway would
// repeat the report's own heading and put the marks into the summary.
function paragraphsOnly(prose: string): string {
  return prose.split("\n").filter((line) => !line.trim().startsWith("#")).join("\n").trim();
}

export function reportContent(report: ComposedReport, prose = report.prose): string {
  return "## Summary\n\n" + paragraphsOnly(prose) + "\n\n" + report.sections;
}

export function reportSummary(prose: string): string {
  const text = paragraphsOnly(prose);
  const end = text.indexOf(". ");
  return end < 0 ? text : text.slice(0, end + 1);
}

const topTaskCount = 5;
const maxNotes = 200;

class Totals {
  seconds = 0;
  billableSeconds = 0;
  rateSeconds = Decimal.zero;
  entries = 0;

  add(entry: ReportEntry) {
    this.seconds += entry.seconds;
    ++this.entries;
    if (!entry.billable) return;
    this.billableSeconds += entry.seconds;
    if (entry.rate) this.rateSeconds = this.rateSeconds.plus(entry.rate.times(Decimal.parse(entry.seconds)));
  }

  revenue(): Decimal {
    return this.rateSeconds.dividedBy(Decimal.parse(3600), 2);
  }
}

const hours = (seconds: number) => fixed(seconds / 3600, 2);
const percent = (part: number, whole: number) => (whole > 0 ? fixed(100 * part / whole, 1) + "%" : "0.0%");
const counted = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;
const orNone = (name: string, none: string) => (name.trim() ? name : none);
const cell = (text: string) => text.replace(/\|/g, "/").replace(/[\n\r]/g, " ").trim();
const row = (cells: string[]) => "| " + cells.join(" | ") + " |";
const table = (header: string[], alignments: string[], rows: string[][]) =>
  [row(header), "|" + alignments.join("|") + "|", ...rows.map(row)].join("\n");
const path = (entry: ReportEntry) => orNone(entry.clientName, "No client") + " > " + orNone(entry.projectName, "No project");

/** Keys in order of time, most first; ties by name (UTF-16 order, as the stand-in sorts). */
function byTime(map: Map<string, Totals>): string[] {
  return [...map.keys()].sort((a, b) => {
    const left = map.get(a)!.seconds;
    const right = map.get(b)!.seconds;
    return left !== right ? right - left : a < b ? -1 : a > b ? 1 : 0;
  });
}

function totalsOf(map: Map<string, Totals>, key: string): Totals {
  let totals = map.get(key);
  if (!totals) {
    totals = new Totals();
    map.set(key, totals);
  }
  return totals;
}

/** "Full Portfolio - All - 3 Mar 2025 - 9 Mar 2025": kind, scope, first and last day. */
export function reportTitle(options: ReportOptions): string {
  const kind = options.templateVersion === 3
    ? "Project Execution"
    : options.templateVersion === 2
    ? "Client Deep Dive"
    : "Full Portfolio";
  let scope = "All";
  if (options.projectName && options.projectName.trim()) scope = options.projectName;
  else if (options.clientName && options.clientName.trim()) scope = options.clientName;
  return [kind, scope, dayText(options.start), dayText(options.end)].join(" - ");
}

/** A part of a "client > project > task" key, as the stand-in's sections take it. */
function section(key: string, from: number, to = -1): string {
  const parts = key.split(" > ");
  return (to < 0 ? parts.slice(from) : parts.slice(from, to + 1)).join(" > ");
}

export function composeReport(data: ReportData, options: ReportOptions): ComposedReport {
  const report: ComposedReport = { title: reportTitle(options), prose: "", sections: "", figures: {}, empty: data.entries.length === 0 };
  const showMoney = !options.hideFinancials;
  const money = (totals: Totals) => moneyText(totals.revenue(), options.currency, options.locale);

  const all = new Totals();
  const byClient = new Map<string, Totals>();
  const byProject = new Map<string, Totals>();
  const byTask = new Map<string, Totals>();
  const clientOfProject = new Map<string, string>();
  const byDay = new Map<string, Totals>();
  let withoutProject = 0;
  for (const entry of data.entries) {
    all.add(entry);
    const client = orNone(entry.clientName, "No client");
    const project = path(entry);
    totalsOf(byClient, client).add(entry);
    totalsOf(byProject, project).add(entry);
    clientOfProject.set(project, client);
    totalsOf(byTask, project + " > " + orNone(entry.taskName, "No task")).add(entry);
    totalsOf(byDay, entry.day).add(entry);
    if (!entry.projectId) ++withoutProject;
  }

  const period = dayText(options.start) + " – " + dayText(options.end);
  const who = options.team ? "The workspace" : "You";
  if (report.empty) {
    report.prose = `No time was tracked between ${dayText(options.start)} and ${dayText(options.end)}.`;
  } else {
    const clients = byTime(byClient);
    report.prose = `${who} tracked ${hours(all.seconds)} hours between ${dayText(options.start)} and ` +
      `${dayText(options.end)} in ${counted(all.entries, "entry", "entries")} across ` +
      `${counted(byProject.size, "project", "projects")} for ${counted(byClient.size, "client", "clients")}; ` +
      `${percent(all.billableSeconds, all.seconds)} of the time was billable. Most time went to ${clients[0]} ` +
      `(${hours(byClient.get(clients[0])!.seconds)} hours).`;
    if (showMoney) report.prose += ` Billable value: ${money(all)}.`;
  }

  const sections: string[] = [];
  {
    const header = ["Client", "Project", "Hours", "Share", "Billable hours"];
    const align = ["---", "---", "---:", "---:", "---:"];
    if (showMoney) {
      header.push("Billable value");
      align.push("---:");
    }
    const rows = byTime(byProject).map((project) => {
      const t = byProject.get(project)!;
      const cells = [cell(clientOfProject.get(project) ?? ""), cell(section(project, 1)), hours(t.seconds),
        percent(t.seconds, all.seconds), hours(t.billableSeconds)];
      if (showMoney) cells.push(money(t));
      return cells;
    });
    sections.push("## Time by Client and Project\n\n" + table(header, align, rows));
  }
  if (options.templateVersion === 2) {
    const rows = byTime(byClient).map((client) => {
      const t = byClient.get(client)!;
      return [cell(client), hours(t.seconds), percent(t.seconds, all.seconds), percent(t.billableSeconds, t.seconds)];
    });
    sections.push("## Client Focus\n\n" +
      table(["Client", "Hours", "Share", "Billable share"], ["---", "---:", "---:", "---:"], rows));
  } else if (options.templateVersion === 3) {
    const rows = byTime(byTask).map((task) => {
      const t = byTask.get(task)!;
      return [cell(section(task, 1, 1)), cell(section(task, 2)), hours(t.seconds), String(t.entries)];
    });
    sections.push("## Project Focus\n\n" + table(["Project", "Task", "Hours", "Entries"], ["---", "---", "---:", "---:"], rows));
  }
  {
    const rows = byTime(byTask).slice(0, topTaskCount).map((task) => {
      const t = byTask.get(task)!;
      return [cell(section(task, 2)), cell(section(task, 0, 1)), hours(t.seconds), String(t.entries)];
    });
    sections.push("## Top Tasks\n\n" +
      table(["Task", "Client > Project", "Hours", "Entries"], ["---", "---", "---:", "---:"], rows));
  }
  const previousStart = addDays(options.start, -reportDays(options));
  let trend = `Previous period (${dayText(previousStart)} – ${dayText(addDays(options.start, -1))}): ` +
    `${hours(data.previousSeconds)} hours. This period: ${hours(all.seconds)} hours`;
  const change = data.previousSeconds > 0
    ? roundHalfAway(100 * (all.seconds - data.previousSeconds) / data.previousSeconds)
    : 0;
  trend += data.previousSeconds > 0 ? ` (${change >= 0 ? "+" : ""}${change}%).` : ".";
  sections.push("## Trend\n\n" + trend);
  const advice: string[] = [];
  if (!report.empty) {
    if (all.billableSeconds * 100 < all.seconds * 60) {
      advice.push(`- Only ${percent(all.billableSeconds, all.seconds)} of the time was billable: look for work that could be billed.`);
    }
    const clients = byTime(byClient);
    if (byClient.size > 1 && byClient.get(clients[0])!.seconds * 2 > all.seconds) {
      advice.push(`- ${cell(clients[0])} took ${percent(byClient.get(clients[0])!.seconds, all.seconds)} of the time: the workload leans on one client.`);
    }
    if (withoutProject > 0) advice.push(`- ${withoutProject} entries have no project: assign them so reports stay complete.`);
    if (data.previousSeconds > 0 && change <= -20) advice.push(`- Tracked time fell ${-change}% against the previous period.`);
  }
  if (advice.length === 0) {
    advice.push(report.empty
      ? "- Track time in this period to get recommendations."
      : "- Time is spread well and mostly billable: keep it up.");
  }
  sections.push("## Recommendations\n\n" + advice.join("\n"));
  if (options.deep) {
    const days = [...byDay.keys()].sort();
    const rows = days.map((day) => [day, hours(byDay.get(day)!.seconds), hours(byDay.get(day)!.billableSeconds)]);
    sections.push("## Time by Day\n\n" + table(["Date", "Hours", "Billable hours"], ["---", "---:", "---:"], rows));
    const header = ["Date", "Client > Project > Task", "Hours", "Billable"];
    const align = ["---", "---", "---:", "---"];
    if (!options.privacy) {
      header.push("Notes");
      align.push("---");
    }
    const entryRows = data.entries.map((entry) => {
      const cells = [entry.day, cell(path(entry) + " > " + orNone(entry.taskName, "No task")), hours(entry.seconds),
        entry.billable ? "Yes" : "No"];
      if (!options.privacy) cells.push(cell(entry.note));
      return cells;
    });
    sections.push("## Individual Time Entries\n\n" + table(header, align, entryRows));
  }
  report.sections = sections.join("\n\n");

  const projects = byTime(byProject).map((project) => {
    const t = byProject.get(project)!;
    const line: Record<string, unknown> = { client_project: project, hours: hours(t.seconds), billable_hours: hours(t.billableSeconds) };
    if (showMoney) line.billable_value = money(t);
    return line;
  });
  const tasks = byTime(byTask).slice(0, topTaskCount).map((task) => ({ task, hours: hours(byTask.get(task)!.seconds) }));
  report.figures = {
    period,
    scope: options.team ? "workspace" : "user",
    total_hours: hours(all.seconds),
    billable_share: percent(all.billableSeconds, all.seconds),
    previous_period_hours: hours(data.previousSeconds),
    entries: all.entries,
    projects,
    top_tasks: tasks,
  };
  if (showMoney) report.figures.billable_value = money(all);
  if (!options.privacy) {
    // The latest notes, as many as a model reads with profit.
    const notes: string[] = [];
    for (let i = data.entries.length - 1; i >= 0 && notes.length < maxNotes; --i) {
      if (data.entries[i].note.trim()) notes.push(data.entries[i].note);
    }
    report.figures.notes = notes;
  }
  return report;
}

/** JSON with every object's keys in order, as the stand-in's JSON library writes them. */
export function sortedJson(value: unknown): string {
  const sort = (item: unknown): unknown => {
    if (Array.isArray(item)) return item.map(sort);
    if (item && typeof item === "object") {
      return Object.fromEntries(Object.keys(item).sort().map((key) => [key, sort((item as Record<string, unknown>)[key])]));
    }
    return item;
  };
  return JSON.stringify(sort(value));
}
