-- access: workspace=workspace_id read_roles=owner,admin workspace_read_only
-- The reminder e-mails sent for invoices; written only by the reminder function, read by the
-- workspace's owners and admins.
CREATE TABLE invoice_reminders (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    invoice_id uuid NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    client_id uuid,
    sent_at timestamptz NOT NULL DEFAULT (now()),
    sent_by_user_id uuid,
    recipient_email text NOT NULL,
    message_id text,
    days_past_due integer NOT NULL DEFAULT 0,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_invoice_reminders_invoice_sent ON invoice_reminders (invoice_id, sent_at);
CREATE INDEX idx_invoice_reminders_client_sent ON invoice_reminders (client_id, sent_at);
