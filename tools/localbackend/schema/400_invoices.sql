-- access: workspace=workspace_id read_roles=owner,admin write_roles=owner,admin
-- Invoices of a workspace: its owners and admins read and write them; other members see none.
-- Money columns (money_amount) keep the digits they are given, within the stated range.
CREATE TABLE invoices (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    client_id uuid NOT NULL,
    invoice_number text NOT NULL DEFAULT '',
    status text NOT NULL DEFAULT 'draft',
    issued_at timestamptz,
    due_at timestamptz,
    notes text,
    subtotal money_amount NOT NULL DEFAULT 0,
    tax_rate money_amount NOT NULL DEFAULT 0,
    tax_amount money_amount NOT NULL DEFAULT 0,
    total money_amount NOT NULL DEFAULT 0,
    currency text NOT NULL DEFAULT 'USD',
    invoice_prefix text NOT NULL DEFAULT 'INV-',
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_invoices_workspace ON invoices (workspace_id);
-- A number is given once per workspace and prefix: two devices numbering at once cannot both
-- keep it. Unnumbered drafts (an empty number) are not counted.
CREATE UNIQUE INDEX invoices_workspace_number_key ON invoices (workspace_id, invoice_prefix, invoice_number)
    WHERE invoice_number <> '';
