-- access: owner=user_id member_workspace=workspace_id
-- A person's activity rules: only they read and write them, and only in workspaces they belong to.
-- The program writes them through upsert_activity_rules; task_id names a task without a foreign key,
-- since a rule may arrive before its task.
CREATE TABLE activity_rules (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    task_id uuid,
    match_kind text NOT NULL
        CONSTRAINT activity_rules_match_kind_check CHECK (match_kind IN ('bundleIdentifier', 'domain', 'windowTitle')),
    pattern text NOT NULL,
    note text,
    learned_work_type text,
    is_enabled boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_activity_rules_user_workspace ON activity_rules (user_id, workspace_id);
