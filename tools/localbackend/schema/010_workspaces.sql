-- access: owner=owner_id workspace=id write_roles=owner,admin owner_only=owner_id owner_only_delete
CREATE TABLE workspaces (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    name text NOT NULL CHECK (length(trim(name)) > 0),
    owner_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    logo_url text,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_workspaces_owner_id ON workspaces (owner_id);
