-- access: workspace=workspace_id workspace_read_only
-- One delivery attempt of a webhook: members of the workspace read them; only the backend writes.
-- A deleted hook's attempts stay (their hook id goes null) until they are 30 days old.
CREATE TABLE webhook_delivery_logs (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    webhook_subscription_id uuid REFERENCES webhook_subscriptions(id) ON DELETE SET NULL,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    event text NOT NULL,
    status text NOT NULL DEFAULT 'pending',
    response_status_code integer,
    error_message text,
    attempted_at timestamptz NOT NULL DEFAULT (now()),
    completed_at timestamptz
);
CREATE INDEX idx_webhook_delivery_logs_subscription ON webhook_delivery_logs (webhook_subscription_id, attempted_at);
-- Finds pending attempts and, with the three statuses listed, old ones: no index on the time alone.
CREATE INDEX idx_webhook_delivery_logs_status ON webhook_delivery_logs (status, attempted_at);
