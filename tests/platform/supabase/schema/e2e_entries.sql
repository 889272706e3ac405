-- access: owner=user_id workspace=workspace_id write_roles=owner,admin,member
CREATE TABLE e2e_entries (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    task_id uuid REFERENCES e2e_tasks(id),
    started_at timestamptz NOT NULL,
    ended_at timestamptz,
    note text
);
