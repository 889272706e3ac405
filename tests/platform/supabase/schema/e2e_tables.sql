-- access: owner=user_id workspace=workspace_id write_roles=owner,admin,member
-- Tasks of the end-to-end tests of the backend client; entries refer to them.
CREATE TABLE e2e_tasks (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    name text NOT NULL,
    note text,
    rate numeric(12, 2),
    position integer,
    is_archived boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX idx_e2e_tasks_user_name_lower ON e2e_tasks (user_id, lower(name));
