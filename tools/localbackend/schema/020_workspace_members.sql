-- Members read their workspace's roster; owners and admins change it.
-- access: owner=user_id owner_read_only workspace=workspace_id write_roles=owner,admin owner_role=role guards_roster_heads
CREATE TABLE workspace_members (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    user_id uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    role text NOT NULL DEFAULT 'member'
        CONSTRAINT workspace_members_role_check CHECK (role IN ('owner', 'admin', 'member')),
    created_at timestamptz NOT NULL DEFAULT (now()),
    joined_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX workspace_members_workspace_id_user_id_key ON workspace_members (workspace_id, user_id);
CREATE INDEX idx_workspace_members_user_id ON workspace_members (user_id);
