-- Invitations by e-mail address; the invitee joins when signing in with that address.
-- access: workspace=workspace_id write_roles=owner,admin owner_role=role
CREATE TABLE workspace_invites (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    email text NOT NULL,
    role text NOT NULL DEFAULT 'member'
        CONSTRAINT workspace_invites_role_check CHECK (role IN ('owner', 'admin', 'member')),
    status text NOT NULL DEFAULT 'pending'
        CONSTRAINT workspace_invites_status_check CHECK (status IN ('pending', 'accepted', 'cancelled')),
    invited_by uuid DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at timestamptz NOT NULL DEFAULT (now()),
    accepted_at timestamptz
);
CREATE INDEX idx_workspace_invites_email ON workspace_invites (lower(email));
