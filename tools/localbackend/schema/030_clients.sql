-- access: workspace=workspace_id
CREATE TABLE clients (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    name text NOT NULL,
    email text,
    default_rate money_amount,
    is_archived boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
-- One client per name in a workspace, whatever the letter case.
CREATE UNIQUE INDEX idx_clients_workspace_name_lower ON clients (workspace_id, lower(name));
