-- access: owner=user_id workspace=workspace_id write_roles=owner,admin ids_held_in=deleted_time_entries
-- Tracked intervals; the program writes them through upsert_time_entry. task_id refers to
-- tasks (032_tasks.sql); project_id is kept as given, and upsert_time_entry fills in the task's for
-- a row that names a task and no project. invoice_id is written only by the invoice
-- sync's billing update (upsert_time_entry leaves it alone) and cleared when the invoice goes.
CREATE TABLE time_entries (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    project_id uuid,
    task_id uuid REFERENCES tasks(id) ON DELETE SET NULL,
    started_at timestamptz NOT NULL,
    ended_at timestamptz,
    duration_seconds double precision,
    rounding_minutes integer,
    note text,
    is_billable boolean NOT NULL DEFAULT true,
    hourly_rate numeric(12, 2),
    billing_status text NOT NULL DEFAULT 'unbilled'
        CONSTRAINT time_entries_billing_status_check CHECK (billing_status IN ('unbilled', 'invoiced', 'paid')),
    category_id uuid,
    category_name text,
    category_color_hex text,
    category_system_key text,
    category_confidence double precision,
    category_source text,
    invoice_id uuid REFERENCES invoices(id) ON DELETE SET NULL,
    -- The end is one a device guessed for a copy it saw running: a stop the person made wins over it.
    end_guessed boolean NOT NULL DEFAULT false,
    -- When the latest change the row holds was made, on the server's clock: the writer's own date
    -- for it (p_changed_at), kept no later than now and no earlier than the row's.
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (p_field_changed_at; TableWriter keeps it).
    field_changed_at jsonb,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_time_entries_user_started ON time_entries (user_id, started_at);
CREATE INDEX idx_time_entries_workspace_started ON time_entries (workspace_id, started_at);
