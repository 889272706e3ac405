-- A table for the backend's own tests: owned rows that may also belong to a workspace.
-- access: owner=user_id workspace=workspace_id write_roles=owner,admin,member
CREATE TABLE notes (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    parent_id uuid REFERENCES notes(id),
    title text NOT NULL,
    position integer,
    amount numeric(12, 2),
    done boolean NOT NULL DEFAULT false,
    tags jsonb,
    due_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX idx_notes_user_title_lower ON notes (user_id, lower(title));
