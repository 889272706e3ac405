// The rate the program bills a time entry at, so that a function's money agrees with the program's
// to the cent: the entry's own `hourly_rate`, else the `default_rate` of its task's project, else
// that project's client's, else the person's default rate. The person's default lives on their
// device; a caller sends theirs, so it applies to the caller's own entries only.
import type { Tx } from "./db.ts";
import { Decimal } from "./decimal.ts";

export class EntryRates {
  private projectOfTask = new Map<string, string>();
  private projects = new Map<string, { client: string; rate: Decimal | null }>();
  private clientRates = new Map<string, Decimal | null>();
  private person = "";
  private personRate: Decimal | null = null;

  static async read(tx: Tx, workspaceId: string): Promise<EntryRates> {
    const rates = new EntryRates();
    const rate = (value: unknown) => (value === null || value === undefined ? null : Decimal.parse(value));
    for (const row of await tx`select id, project_id from public.tasks where workspace_id = ${workspaceId}::uuid`) {
      rates.projectOfTask.set(String(row.id), String(row.project_id));
    }
    for (const row of await tx`
      select id, client_id, default_rate::text as rate from public.projects where workspace_id = ${workspaceId}::uuid`) {
      rates.projects.set(String(row.id), { client: String(row.client_id), rate: rate(row.rate) });
    }
    for (const row of await tx`
      select id, default_rate::text as rate from public.clients where workspace_id = ${workspaceId}::uuid`) {
      rates.clientRates.set(String(row.id), rate(row.rate));
    }
    return rates;
  }

  /** The caller's own default rate; none or a rate not above 0 means none. */
  setPersonDefault(userId: string, rate: Decimal | null) {
    this.person = userId.toLowerCase();
    this.personRate = rate && rate.isPositive() ? rate : null;
  }

  effective(ownRate: string | null, taskId: string | null, userId: string): Decimal | null {
    if (ownRate !== null) return Decimal.parse(ownRate);
    // Only the task's project counts, as in the program: an entry's own project_id does not.
    const project = this.projects.get(this.projectOfTask.get(taskId ?? "") ?? "");
    if (project) {
      if (project.rate) return project.rate;
      const client = this.clientRates.get(project.client);
      if (client) return client;
    }
    return this.person && userId.toLowerCase() === this.person ? this.personRate : null;
  }
}
