-- access: workspace=workspace_id read_roles=owner,admin write_roles=owner,admin service_only=stripe_connected_account_id
-- One row of invoice defaults per workspace, kept by its owners and admins; the payments account
-- is set by the onboarding function alone.
CREATE TABLE workspace_invoice_settings (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    company_name text,
    company_address text,
    bank_details text,
    default_currency text NOT NULL DEFAULT 'USD',
    default_payment_days integer NOT NULL DEFAULT 30,
    next_invoice_number integer NOT NULL DEFAULT 1,
    invoice_prefix text NOT NULL DEFAULT 'INV-',
    logo_url text,
    tax_rate money_amount NOT NULL DEFAULT 0,
    stripe_connected_account_id text,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE UNIQUE INDEX workspace_invoice_settings_workspace_id_key ON workspace_invoice_settings (workspace_id);
