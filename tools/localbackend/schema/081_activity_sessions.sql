-- access: owner=user_id member_workspace=workspace_id
-- Captured application sessions, written and read by their owner only, from each of their computers
-- (device_id names the one that captured it). Entry and task ids carry no foreign key: a session may
-- be uploaded before its entry.
CREATE TABLE activity_sessions (
    id uuid PRIMARY KEY NOT NULL,
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    time_entry_id uuid,
    captured_task_id uuid,
    suggested_task_id uuid,
    accepted_task_id uuid,
    started_at timestamptz NOT NULL,
    ended_at timestamptz,
    app_name text NOT NULL,
    bundle_identifier text NOT NULL,
    window_title text,
    url text,
    domain text,
    review_state text NOT NULL DEFAULT 'unreviewed',
    confidence double precision NOT NULL DEFAULT 0,
    suggestion_reason text,
    work_type text NOT NULL DEFAULT 'other',
    work_type_confidence double precision NOT NULL DEFAULT 0,
    device_id uuid,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_activity_sessions_user_workspace ON activity_sessions (user_id, workspace_id);
