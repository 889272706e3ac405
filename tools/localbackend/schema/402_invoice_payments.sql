-- access: as_parent=invoice_id:invoices
-- Payments received for an invoice, reached as the invoice is.
CREATE TABLE invoice_payments (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    invoice_id uuid NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    amount money_amount NOT NULL,
    paid_at timestamptz NOT NULL,
    payment_method text,
    notes text,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz
);
CREATE INDEX idx_invoice_payments_invoice ON invoice_payments (invoice_id);
