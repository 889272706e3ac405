-- access: owner=user_id workspace=workspace_id write_roles=owner,admin
-- Loaded only while the local backend has no tasks table of its own: time entries refer to it.
CREATE TABLE tasks (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    name text NOT NULL
);
