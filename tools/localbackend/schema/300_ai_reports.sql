-- access: owner=user_id workspace=workspace_id workspace_read_only
-- Generated reports: written once by their owner, later only archived (is_archived); the
-- workspace's members read them. updated_at moves on every change, so an archive is newer.
CREATE TABLE ai_reports (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    report_type text NOT NULL,
    title text NOT NULL,
    content text NOT NULL,
    summary text,
    date_start date NOT NULL,
    date_end date NOT NULL,
    client_id uuid,
    client_name text,
    project_id uuid,
    project_name text,
    model_used text NOT NULL,
    generation_ms integer,
    input_tokens integer,
    output_tokens integer,
    estimated_cost double precision,
    is_deep_analysis boolean NOT NULL DEFAULT false,
    privacy_mode boolean NOT NULL DEFAULT false,
    template_version integer NOT NULL DEFAULT 1,
    is_archived boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_ai_reports_workspace_created ON ai_reports (workspace_id, created_at);
CREATE TRIGGER ai_reports_touch AFTER UPDATE ON ai_reports WHEN new.updated_at = old.updated_at
BEGIN
    UPDATE ai_reports SET updated_at = now() WHERE id = new.id;
END;
