-- access: owner=user_id owner_read_only
-- The last values of each deleted time entry, read by its owner; written only by the trigger
-- below. A device that changed an entry before it heard of the delete merges them first.
CREATE TABLE deleted_time_entries (
    id uuid PRIMARY KEY NOT NULL,
    user_id uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid,
    project_id uuid,
    task_id uuid,
    started_at timestamptz NOT NULL,
    ended_at timestamptz,
    duration_seconds double precision,
    rounding_minutes integer,
    note text,
    is_billable boolean NOT NULL,
    hourly_rate numeric(12, 2),
    billing_status text NOT NULL,
    invoice_id uuid REFERENCES invoices(id) ON DELETE SET NULL,
    category_id uuid,
    category_name text,
    category_color_hex text,
    category_system_key text,
    category_confidence double precision,
    category_source text,
    end_guessed boolean NOT NULL DEFAULT false,
    changed_at timestamptz,
    field_changed_at jsonb,
    created_at timestamptz NOT NULL,
    updated_at timestamptz NOT NULL,
    deleted_at timestamptz NOT NULL DEFAULT (now())
);
-- Deleting an account keeps nothing of it; another user's record under the same id is never replaced.
CREATE TRIGGER time_entries_keep_deleted AFTER DELETE ON time_entries
WHEN EXISTS (SELECT 1 FROM auth_users WHERE id = old.user_id)
    AND NOT EXISTS (SELECT 1 FROM deleted_time_entries WHERE id = old.id AND user_id <> old.user_id)
BEGIN
    INSERT OR REPLACE INTO deleted_time_entries (id, user_id, workspace_id, project_id, task_id,
        started_at, ended_at, duration_seconds, rounding_minutes, note, is_billable, hourly_rate,
        billing_status, invoice_id, category_id, category_name, category_color_hex,
        category_system_key, category_confidence, category_source, end_guessed, changed_at,
        field_changed_at, created_at, updated_at)
    VALUES (old.id, old.user_id, old.workspace_id, old.project_id, old.task_id, old.started_at,
        old.ended_at, old.duration_seconds, old.rounding_minutes, old.note, old.is_billable,
        old.hourly_rate, old.billing_status, old.invoice_id, old.category_id, old.category_name,
        old.category_color_hex, old.category_system_key, old.category_confidence,
        old.category_source, old.end_guessed, old.changed_at, old.field_changed_at, old.created_at,
        old.updated_at);
END;
