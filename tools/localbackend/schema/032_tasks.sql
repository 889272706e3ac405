-- Every member of the workspace reads and edits its tasks; the owner is kept in user_id.
-- access: workspace=workspace_id
CREATE TABLE tasks (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    project_id uuid NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    user_id uuid REFERENCES auth_users(id) ON DELETE SET NULL,
    name text NOT NULL,
    note text,
    color_hex text,
    hourly_rate money_amount,
    is_billable boolean NOT NULL DEFAULT true,
    is_archived boolean NOT NULL DEFAULT false,
    estimated_hours double precision,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_tasks_workspace_id ON tasks (workspace_id);
CREATE INDEX idx_tasks_project_id ON tasks (project_id);
