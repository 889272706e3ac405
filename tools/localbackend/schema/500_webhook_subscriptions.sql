-- access: workspace=workspace_id write_roles=owner,admin
-- Outgoing webhooks of a workspace: its members read them; owners and admins add, pause and
-- delete them. Locally any http(s) host is a target, loopback too (a local automation server).
CREATE TABLE webhook_subscriptions (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    url text NOT NULL
        CONSTRAINT webhook_subscriptions_url_check CHECK (lower(url) LIKE 'http://_%' OR lower(url) LIKE 'https://_%'),
    events text[] NOT NULL,
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_webhook_subscriptions_workspace ON webhook_subscriptions (workspace_id);
