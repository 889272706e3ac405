-- access: workspace=workspace_id
CREATE TABLE projects (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    client_id uuid NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
    name text NOT NULL,
    color_hex text NOT NULL,
    default_rate money_amount,
    delivery_mode text DEFAULT 'ongoing',
    is_archived boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_projects_workspace_id ON projects (workspace_id);
CREATE INDEX idx_projects_client_id ON projects (client_id);
