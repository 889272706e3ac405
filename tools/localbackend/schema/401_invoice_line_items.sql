-- access: as_parent=invoice_id:invoices
-- The lines of an invoice: whoever may read or write the invoice may read or write them.
CREATE TABLE invoice_line_items (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    invoice_id uuid NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    description text NOT NULL,
    quantity money_amount NOT NULL,
    rate money_amount NOT NULL,
    amount money_amount NOT NULL,
    time_entry_id uuid,
    project_name text,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE INDEX idx_invoice_line_items_invoice ON invoice_line_items (invoice_id);
