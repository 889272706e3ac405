// The assistant's answers composed from the caller's own entries in one workspace, as the local
// backend's stand-in composes them (the same words for the same data): what an English question asks
// for, the periods of the asker's calendar, and the answer with inline Markdown. Notes are never read.
import type { Tx } from "./db.ts";
import { duration, escapeRegExp, roundHalfAway } from "./format.ts";
import { addDays, dayOf, startOfDay, timeOf } from "./zone.ts";

export const reportTool = "open_report_generation";

export interface ChatEntry {
  startMs: number;
  seconds: number;
  running: boolean;
  billable: boolean;
  unbilled: boolean;
  taskName: string;
  projectName: string;
  clientName: string;
}

export interface ChatPeriod {
  start: string;
  end: string;
  label: string;
}

export type Unit = "day" | "week" | "month";

/** The asker's calendar: their zone, the first day of their week, and today in that zone. */
export class ChatCalendar {
  readonly today: string;

  constructor(readonly zone: string, private firstDay: number, readonly nowMs: number) {
    this.today = dayOf(nowMs, zone);
  }

  period(unit: Unit, offset: number): ChatPeriod {
    if (unit === "day") {
      const day = addDays(this.today, offset);
      return { start: day, end: day, label: offset === 0 ? "today" : "yesterday" };
    }
    if (unit === "week") {
      const [y, m, d] = this.today.split("-").map(Number);
      const weekday = new Date(Date.UTC(y, m - 1, d)).getUTCDay() || 7;
      const back = (weekday - this.firstDay + 7) % 7;
      const start = addDays(this.today, -back + 7 * offset);
      return { start, end: addDays(start, 6), label: offset === 0 ? "this week" : "last week" };
    }
    const [y, m] = this.today.split("-").map(Number);
    const first = new Date(Date.UTC(y, m - 1 + offset, 1));
    const next = new Date(Date.UTC(first.getUTCFullYear(), first.getUTCMonth() + 1, 1));
    return {
      start: first.toISOString().slice(0, 10),
      end: addDays(next.toISOString().slice(0, 10), -1),
      label: offset === 0 ? "this month" : "last month",
    };
  }

  startMs(period: ChatPeriod): number {
    return startOfDay(period.start, this.zone);
  }

  endMs(period: ChatPeriod): number {
    return startOfDay(addDays(period.end, 1), this.zone);
  }
}

/** The first day of the locale's week (1 Monday … 7 Sunday). */
export function firstDayOfWeek(tag: string): number {
  try {
    const locale = new Intl.Locale(tag) as Intl.Locale & { getWeekInfo?: () => { firstDay: number }; weekInfo?: { firstDay: number } };
    return (locale.getWeekInfo?.() ?? locale.weekInfo)?.firstDay ?? 7;
  } catch {
    return 7;
  }
}

export interface ChatData {
  entries: ChatEntry[];
  clientNames: string[];
  projectNames: string[];
}

const msOf = (stamp: string) => Date.parse(stamp.replace(/(\.\d{3})\d+/, "$1"));

/** The caller's own entries (run as the caller); with `sinceMs`, those started from then and every running one. */
export async function readChatData(tx: Tx, workspaceId: string, userId: string, nowMs: number, sinceMs: number | null): Promise<ChatData> {
  const tasks = new Map<string, { name: string; parent: string }>();
  const projects = new Map<string, { name: string; parent: string }>();
  const clients = new Map<string, string>();
  const data: ChatData = { entries: [], clientNames: [], projectNames: [] };
  for (const row of await tx`select id, name, project_id from public.tasks where workspace_id = ${workspaceId}::uuid`) {
    tasks.set(String(row.id), { name: String(row.name), parent: String(row.project_id) });
  }
  for (const row of await tx`
    select id, name, client_id, is_archived from public.projects where workspace_id = ${workspaceId}::uuid
     order by name collate "C"`) {
    projects.set(String(row.id), { name: String(row.name), parent: String(row.client_id) });
    if (!row.is_archived) data.projectNames.push(String(row.name));
  }
  for (const row of await tx`
    select id, name, is_archived from public.clients where workspace_id = ${workspaceId}::uuid order by name collate "C"`) {
    clients.set(String(row.id), String(row.name));
    if (!row.is_archived) data.clientNames.push(String(row.name));
  }
  const since = sinceMs === null ? null : new Date(Math.min(sinceMs, nowMs + 86400000)).toISOString();
  const rows = await tx`
    select to_json(started_at)#>>'{}' as started_at, to_json(ended_at)#>>'{}' as ended_at, duration_seconds,
           is_billable, billing_status, invoice_id, task_id, project_id
      from public.time_entries
     where workspace_id = ${workspaceId}::uuid and user_id = ${userId}::uuid
       and (${since}::timestamptz is null or started_at >= ${since}::timestamptz or ended_at is null)
     order by started_at`;
  for (const row of rows) {
    const startMs = msOf(row.started_at);
    const running = row.ended_at === null;
    const seconds = running
      ? Math.trunc((nowMs - startMs) / 1000)
      : row.duration_seconds !== null
      ? Math.trunc(Number(row.duration_seconds))
      : Math.trunc((msOf(row.ended_at) - startMs) / 1000);
    const task = tasks.get(String(row.task_id));
    const project = projects.get(task ? task.parent : String(row.project_id));
    data.entries.push({
      startMs,
      seconds: Math.max(0, seconds),
      running,
      billable: row.is_billable === true,
      unbilled: row.is_billable === true && row.billing_status === "unbilled" && row.invoice_id === null,
      taskName: task?.name ?? "",
      projectName: project?.name ?? "",
      clientName: clients.get(project?.parent ?? "") ?? "",
    });
  }
  return data;
}

export type Kind =
  | "timeTotal"
  | "mostActiveProject"
  | "billable"
  | "byClient"
  | "running"
  | "unbilled"
  | "topTasks"
  | "report"
  | "invoicesHelp"
  | "integrationsHelp"
  | "externalWorkHelp"
  | "reportsHelp"
  | "settingsHelp"
  | "outOfScope";

export interface ChatIntent {
  kind: Kind;
  period: ChatPeriod | null;
  clientName: string | null;
  projectName: string | null;
}

const mentionsAny = (text: string, words: string[]) => words.some((word) => text.includes(word));

function namedPeriod(text: string, calendar: ChatCalendar): ChatPeriod | null {
  // Longer phrases first: "last week" before "week".
  const periods: [string, Unit, number][] = [["yesterday", "day", -1], ["today", "day", 0], ["last week", "week", -1],
    ["previous week", "week", -1], ["past week", "week", -1], ["this week", "week", 0], ["last month", "month", -1],
    ["previous month", "month", -1], ["past month", "month", -1], ["this month", "month", 0]];
  for (const [words, unit, offset] of periods) if (text.includes(words)) return calendar.period(unit, offset);
  if (text.includes("week")) return calendar.period("week", 0);
  if (text.includes("month")) return calendar.period("month", 0);
  return null;
}

/** The longest of `names` that the question holds as whole words, compared without case. */
function namedIn(lowered: string, names: string[]): string | null {
  let best: string | null = null;
  for (const name of names) {
    const wanted = name.trim().toLowerCase();
    if (!wanted || (best !== null && best.length >= name.length)) continue;
    if (new RegExp("(^|\\W)" + escapeRegExp(wanted) + "($|\\W)").test(lowered)) best = name;
  }
  return best;
}

function dataKind(q: string): Kind {
  if (mentionsAny(q, ["unbilled", "not billed", "not invoiced", "uninvoiced", "not yet invoiced"])) return "unbilled";
  if (mentionsAny(q, ["running", "working on right now", "current timer", "timer on", "am i tracking"])) return "running";
  if (mentionsAny(q, ["most active project", "top project", "biggest project", "busiest project", "which project",
    "most time on which project"])) return "mostActiveProject";
  if (q.includes("billable")) return "billable";
  if (mentionsAny(q, ["by client", "per client", "each client", "clients breakdown", "client breakdown"])) return "byClient";
  if (mentionsAny(q, ["top tasks", "top task", "which tasks", "what tasks", "main tasks", "biggest tasks"])) return "topTasks";
  if (mentionsAny(q, ["how much time", "how many hours", "how long did", "hours did", "time did", "time spent", "spend",
    "spent", "tracked", "total time", "my time", "hours this", "hours last", "hours today", "hours yesterday",
    "breakdown"])) return "timeTotal";
  return "outOfScope";
}

function helpKind(q: string): Kind {
  if (mentionsAny(q, ["integration", "connect", "asana", "linear"])) return "integrationsHelp";
  if (mentionsAny(q, ["external work", "work inbox", "imported items", "import issues", "import tasks"])) return "externalWorkHelp";
  if (q.includes("invoice")) return "invoicesHelp";
  if (q.includes("report")) return "reportsHelp";
  if (mentionsAny(q, ["setting", "preference", "shortcut", "appearance", "dark mode"])) return "settingsHelp";
  return "outOfScope";
}

export function classify(question: string, calendar: ChatCalendar, clientNames: string[], projectNames: string[]): ChatIntent {
  const q = question.trim().replace(/\s+/g, " ").toLowerCase();
  const intent: ChatIntent = { kind: "outOfScope", period: namedPeriod(q, calendar), clientName: null, projectName: null };
  const asksForReport = q.includes("report") && mentionsAny(q, ["generate", "create", "make", "build", "prepare", "write",
    "draft", "new report", "a report for", "report on", "report about"]);
  if (asksForReport) {
    intent.kind = "report";
    intent.clientName = namedIn(q, clientNames);
    intent.projectName = namedIn(q, projectNames);
    return intent;
  }
  intent.kind = dataKind(q);
  if (intent.kind === "outOfScope") {
    intent.kind = helpKind(q);
  } else {
    // "How many hours for Acme this week?" counts Acme's time only.
    intent.clientName = namedIn(q, clientNames);
    intent.projectName = namedIn(q, projectNames);
  }
  return intent;
}

/** A name inside bold markers, its own markers escaped. */
export function bold(name: string): string {
  return "**" + name.replace(/[*_`[\]\\~<!]/g, "\\$&") + "**";
}

interface Share {
  name: string;
  seconds: number;
}

function sharesBy(entries: ChatEntry[], key: (e: ChatEntry) => string, keep: (e: ChatEntry) => boolean): Share[] {
  const totals = new Map<string, number>();
  for (const entry of entries) if (keep(entry)) totals.set(key(entry), (totals.get(key(entry)) ?? 0) + entry.seconds);
  return [...totals].map(([name, seconds]) => ({ name, seconds }))
    .sort((a, b) => (a.seconds !== b.seconds ? b.seconds - a.seconds : a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

const taskKey = (e: ChatEntry) => e.taskName || e.projectName || "No task";
const projectKey = (e: ChatEntry) => e.projectName || "No project";
const clientKey = (e: ChatEntry) => e.clientName || "No client";
const shareLines = (shares: Share[], count: number) =>
  shares.slice(0, count).map((share) => bold(share.name) + " · " + duration(share.seconds)).join("\n");

export interface ChatAnswer {
  text: string;
  refusal: boolean;
  reportArguments: Record<string, string> | null;
}

class Composer {
  private client: string | null = null;
  private project: string | null = null;

  constructor(private data: ChatData, private calendar: ChatCalendar, scope?: ChatIntent) {
    if (scope) {
      this.client = scope.clientName;
      this.project = scope.projectName;
    }
  }

  inScope(entry: ChatEntry): boolean {
    const same = (a: string, b: string | null) => b === null || a.trim().toLowerCase() === b.trim().toLowerCase();
    return same(entry.clientName, this.client) && same(entry.projectName, this.project);
  }

  in(period: ChatPeriod): (e: ChatEntry) => boolean {
    const from = this.calendar.startMs(period);
    const to = this.calendar.endMs(period);
    return (e) => e.startMs >= from && e.startMs < to && this.inScope(e);
  }

  scopeText(): string {
    const names = [this.client, this.project].filter((name): name is string => name !== null).map(bold);
    return names.length === 0 ? "" : " for " + names.join(" · ");
  }

  total(period: ChatPeriod): number {
    const keep = this.in(period);
    return this.data.entries.reduce((sum, entry) => sum + (keep(entry) ? entry.seconds : 0), 0);
  }

  timeTotal(period: ChatPeriod): string {
    const seconds = this.total(period);
    if (seconds === 0) return `You have no time tracked${this.scopeText()} ${period.label}.`;
    const text = `You tracked **${duration(seconds)}**${this.scopeText()} ${period.label}.`;
    return text + "\n\nTop tasks:\n" + shareLines(sharesBy(this.data.entries, taskKey, this.in(period)), 3);
  }

  mostActiveProject(period: ChatPeriod): string {
    const projects = sharesBy(this.data.entries, projectKey, this.in(period));
    if (projects.length === 0) return `You have no time tracked${this.scopeText()} ${period.label}, so no project stands out yet.`;
    const all = this.total(period);
    let text = `Your most active project${this.scopeText()} ${period.label} is ${bold(projects[0].name)} · ` +
      `${duration(projects[0].seconds)} (${all > 0 ? roundHalfAway(100 * projects[0].seconds / all) : 0}% of your time).`;
    if (projects.length > 1) text += "\n\nNext:\n" + shareLines(projects.slice(1), 2);
    return text;
  }

  billable(period: ChatPeriod): string {
    const keep = this.in(period);
    const billableSeconds = this.data.entries.reduce((sum, e) => sum + (keep(e) && e.billable ? e.seconds : 0), 0);
    const all = this.total(period);
    if (all === 0) return `You have no time tracked${this.scopeText()} ${period.label}, billable or not.`;
    return `You tracked **${duration(billableSeconds)}** of billable time${this.scopeText()} ${period.label}, ` +
      `${roundHalfAway(100 * billableSeconds / all)}% of your ${duration(all)}.`;
  }

  byClient(period: ChatPeriod): string {
    const clients = sharesBy(this.data.entries, clientKey, this.in(period));
    if (clients.length === 0) return `You have no time tracked${this.scopeText()} ${period.label}.`;
    return `Your time by client${this.scopeText()} ${period.label} (**${duration(this.total(period))}** in all):\n` +
      shareLines(clients, clients.length);
  }

  running(): string {
    for (const entry of this.data.entries) {
      if (!entry.running) continue;
      let text = `Your timer is running on ${bold(taskKey(entry))}`;
      if (entry.projectName && entry.taskName) text += ` (${entry.projectName})`;
      return text + `: ${duration(entry.seconds)} so far, since ${timeOf(entry.startMs, this.calendar.zone)}.`;
    }
    return "No timer is running right now.";
  }

  unbilled(): string {
    const clients = sharesBy(this.data.entries, clientKey, (e) => e.unbilled && this.inScope(e));
    if (clients.length === 0) return `You have no unbilled billable time${this.scopeText()}: everything billable is on an invoice.`;
    const all = clients.reduce((sum, share) => sum + share.seconds, 0);
    return `You have **${duration(all)}** of billable time not yet invoiced:\n` + shareLines(clients, clients.length);
  }

  topTasks(period: ChatPeriod): string {
    const tasks = sharesBy(this.data.entries, taskKey, this.in(period));
    if (tasks.length === 0) return `You have no time tracked${this.scopeText()} ${period.label}.`;
    return `Your top tasks${this.scopeText()} ${period.label}:\n` + shareLines(tasks, 5);
  }

  report(intent: ChatIntent): ChatAnswer {
    const period = intent.period ?? this.calendar.period("month", 0);
    const args: Record<string, string> = { start_date: period.start, end_date: period.end };
    let subject = "";
    if (intent.clientName !== null) {
      args.client_name = intent.clientName;
      subject = bold(intent.clientName);
    }
    if (intent.projectName !== null) {
      args.project_name = intent.projectName;
      subject += (subject ? ", " : "") + bold(intent.projectName);
    }
    const text = subject
      ? `Here is a report for ${subject}, ${period.label}. Press Generate report to open it in the report form.`
      : `Here is a report of all your time ${period.label}. Press Generate report to open it in the report form.`;
    return { text, refusal: false, reportArguments: args };
  }
}

const helpParagraphs: Partial<Record<Kind, string>> = {
  invoicesHelp: "Invoices are on the Invoices screen: build one from a client's unbilled time, send it by e-mail with its " +
    "PDF, record payments and see what is overdue.",
  integrationsHelp: "You connect Asana and Linear in Workspace → Integrations: choose the service, sign in there and pick " +
    "what to link.",
  externalWorkHelp: "External Work lists the Asana and Linear items assigned to you: filter them, import one as a task, " +
    "or import it and start its timer at once.",
  reportsHelp: "Reports is where AI reports of your time are made and kept: pick a period and, if you like, a client or " +
    "a project. You can also ask me to generate one.",
  settingsHelp: "Settings hold your preferences: appearance, timer rules, calendars, shortcuts and AI options. Open them " +
    "from the Velto menu or with Ctrl+,.",
};

export function answer(intent: ChatIntent, data: ChatData, calendar: ChatCalendar): ChatAnswer {
  const composer = new Composer(data, calendar, intent);
  const period = intent.period ?? calendar.period("week", 0);
  const plain = (text: string): ChatAnswer => ({ text, refusal: false, reportArguments: null });
  switch (intent.kind) {
    case "timeTotal":
      return plain(composer.timeTotal(period));
    case "mostActiveProject":
      return plain(composer.mostActiveProject(period));
    case "billable":
      return plain(composer.billable(period));
    case "byClient":
      return plain(composer.byClient(period));
    case "running":
      return plain(composer.running());
    case "unbilled":
      return plain(composer.unbilled());
    case "topTasks":
      return plain(composer.topTasks(period));
    case "report":
      return composer.report(intent);
    case "outOfScope":
      return plain("");
    default:
      return plain(helpParagraphs[intent.kind] ?? "");
  }
}

/** The refusal in the locale's language (Portuguese of Brazil and of Portugal, Spanish, French, German), else English. */
export function refusal(tag: string): string {
  let language = "en";
  let region = "";
  try {
    const locale = new Intl.Locale(tag).maximize();
    language = locale.language;
    region = locale.region ?? "";
  } catch {
    // English
  }
  switch (language) {
    case "pt":
      return region === "BR"
        ? "Só posso ajudar com dados, recursos, configurações e fluxos do Velto — tente perguntar sobre seu tempo, " +
          "projetos, tarefas, clientes, faturas ou configurações do app."
        : "Só posso ajudar com dados, funcionalidades, definições e fluxos do Velto — experimente perguntar sobre o " +
          "seu tempo, projetos, tarefas, clientes, faturas ou definições da app.";
    case "es":
      return "Solo puedo ayudarte con datos, funciones, ajustes y flujos de Velto — intenta preguntar sobre tu tiempo, " +
        "proyectos, tareas, clientes, facturas o ajustes de la app.";
    case "fr":
      return "Je ne peux vous aider qu'avec les données, fonctionnalités, réglages et workflows de Velto — posez une " +
        "question sur votre temps, vos projets, vos tâches, vos clients, vos factures ou les réglages de l'app.";
    case "de":
      return "Ich kann nur bei Velto-Daten, Funktionen, Einstellungen und Arbeitsabläufen helfen — frag nach deiner " +
        "Zeit, Projekten, Aufgaben, Kunden, Rechnungen oder App-Einstellungen.";
    default:
      return "I can only help with Velto data, features, settings, and workflows — try asking about your time, " +
        "projects, tasks, clients, invoices, or app settings.";
  }
}

/** The figures a model server gets: totals by period, projects, clients, tasks, billable and unbilled time. No notes. */
export function figures(data: ChatData, calendar: ChatCalendar): Record<string, unknown> {
  const composer = new Composer(data, calendar);
  const shareArray = (shares: Share[], count: number) =>
    shares.slice(0, count).map((share) => ({ name: share.name, time: duration(share.seconds) }));
  const periods: Record<string, unknown> = {};
  const all: [Unit, number][] = [["day", 0], ["day", -1], ["week", 0], ["week", -1], ["month", 0], ["month", -1]];
  for (const [unit, offset] of all) {
    const period = calendar.period(unit, offset);
    const keep = composer.in(period);
    const billable = data.entries.reduce((sum, e) => sum + (keep(e) && e.billable ? e.seconds : 0), 0);
    periods[period.label] = {
      first_day: period.start,
      last_day: period.end,
      total: duration(composer.total(period)),
      billable: duration(billable),
      projects: shareArray(sharesBy(data.entries, projectKey, keep), 5),
      clients: shareArray(sharesBy(data.entries, clientKey, keep), 5),
      tasks: shareArray(sharesBy(data.entries, taskKey, keep), 5),
    };
  }
  const unbilled = sharesBy(data.entries, clientKey, (e) => e.unbilled);
  return {
    today: calendar.today,
    time_zone: calendar.zone,
    periods,
    unbilled_by_client: shareArray(unbilled, unbilled.length),
    running_timer: composer.running(),
    clients: data.clientNames,
    projects: data.projectNames,
  };
}

/** Pieces of about three words, their spacing and line breaks kept. */
export function piecesOf(text: string): string[] {
  const pieces: string[] = [];
  let piece = "";
  let words = 0;
  for (const match of text.matchAll(/\S+\s*/g)) {
    piece += match[0];
    if (++words === 3) {
      pieces.push(piece);
      piece = "";
      words = 0;
    }
  }
  if (piece) pieces.push(piece);
  return pieces;
}
