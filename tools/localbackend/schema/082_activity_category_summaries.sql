-- access: owner=user_id workspace=workspace_id read_roles=owner,admin write_roles=none
-- Weekly captured seconds per category: the owner writes them; the workspace's owners and admins
-- read them. device_seconds keeps each computer's share (by device id) and duration_seconds their
-- total, both written by merge_activity_category_summaries.
CREATE TABLE activity_category_summaries (
    id uuid PRIMARY KEY NOT NULL,
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    period_start timestamptz NOT NULL,
    period_end timestamptz NOT NULL,
    category_key text NOT NULL,
    category_name text NOT NULL,
    color_hex text NOT NULL,
    duration_seconds double precision NOT NULL,
    source text NOT NULL,
    device_seconds jsonb NOT NULL DEFAULT ('{}'),
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX idx_activity_category_summaries_period
    ON activity_category_summaries (user_id, workspace_id, period_start, period_end, category_key);
