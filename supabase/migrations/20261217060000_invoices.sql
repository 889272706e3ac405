-- Invoices with their lines and payments, the reminder log, and each workspace's invoice settings.
-- A workspace's owners and admins read and write them; other members see none. Money columns are
-- numeric without a scale: they keep the digits the program sends. The server stamps updated_at.

create table public.invoices (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    client_id uuid not null,
    invoice_number text not null default '',
    status text not null default 'draft',
    issued_at timestamptz,
    due_at timestamptz,
    notes text,
    subtotal numeric not null default 0,
    tax_rate numeric not null default 0,
    tax_amount numeric not null default 0,
    total numeric not null default 0,
    currency text not null default 'USD',
    invoice_prefix text not null default 'INV-',
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_invoices_workspace on public.invoices (workspace_id);

create table public.invoice_line_items (
    id uuid primary key default gen_random_uuid(),
    invoice_id uuid not null references public.invoices (id) on delete cascade,
    description text not null,
    quantity numeric not null,
    rate numeric not null,
    amount numeric not null,
    time_entry_id uuid,
    project_name text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_invoice_line_items_invoice on public.invoice_line_items (invoice_id);

create table public.invoice_payments (
    id uuid primary key default gen_random_uuid(),
    invoice_id uuid not null references public.invoices (id) on delete cascade,
    amount numeric not null,
    paid_at timestamptz not null,
    payment_method text,
    notes text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_invoice_payments_invoice on public.invoice_payments (invoice_id);

-- Written only by the reminder function (service role).
create table public.invoice_reminders (
    id uuid primary key default gen_random_uuid(),
    invoice_id uuid not null references public.invoices (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    client_id uuid,
    sent_at timestamptz not null default now(),
    sent_by_user_id uuid,
    recipient_email text not null,
    message_id text,
    days_past_due integer not null default 0,
    created_at timestamptz not null default now()
);
create index idx_invoice_reminders_invoice_sent on public.invoice_reminders (invoice_id, sent_at);
create index idx_invoice_reminders_client_sent on public.invoice_reminders (client_id, sent_at);

create table public.workspace_invoice_settings (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    company_name text,
    company_address text,
    bank_details text,
    default_currency text not null default 'USD',
    default_payment_days integer not null default 30,
    next_invoice_number integer not null default 1,
    invoice_prefix text not null default 'INV-',
    logo_url text,
    tax_rate numeric not null default 0,
    stripe_connected_account_id text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    constraint workspace_invoice_settings_workspace_id_key unique (workspace_id)
);

-- The invoice a time entry is billed on; upsert_time_entry leaves it alone.
alter table public.time_entries
    add column invoice_id uuid references public.invoices (id) on delete set null;
create index idx_time_entries_invoice on public.time_entries (invoice_id);

-- A deleted entry's record keeps its own columns by name; the invoice it was billed on is not one.
create or replace function public.keep_deleted_time_entry()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    -- Deleting an account keeps nothing of it.
    if not exists (select 1 from auth.users u where u.id = old.user_id) then
        return null;
    end if;
    delete from public.deleted_time_entries d
        where d.id = old.id or d.deleted_at < now() - interval '30 days';
    insert into public.deleted_time_entries
        select (jsonb_populate_record(null::public.deleted_time_entries,
            (to_jsonb(old) - 'invoice_id') || jsonb_build_object('deleted_at', now()))).*;
    return null;
end
$$;
revoke execute on function public.keep_deleted_time_entry() from anon, authenticated, public;

create trigger invoices_stamp_updated_at before insert or update on public.invoices
    for each row execute function private.stamp_updated_at();
create trigger invoice_line_items_stamp_updated_at before insert or update on public.invoice_line_items
    for each row execute function private.stamp_updated_at();
create trigger invoice_payments_stamp_updated_at before insert or update on public.invoice_payments
    for each row execute function private.stamp_updated_at();
create trigger workspace_invoice_settings_stamp_updated_at
    before insert or update on public.workspace_invoice_settings
    for each row execute function private.stamp_updated_at();

-- Lines and payments are reached as their invoice is.
create function private.can_manage_invoice(p_invoice_id uuid)
returns boolean
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select exists (select 1 from public.invoices i
                   where i.id = p_invoice_id and public.can_manage_workspace(i.workspace_id))
$$;
revoke execute on function private.can_manage_invoice(uuid) from public, anon;
grant execute on function private.can_manage_invoice(uuid) to authenticated;

alter table public.invoices enable row level security;
alter table public.invoice_line_items enable row level security;
alter table public.invoice_payments enable row level security;
alter table public.invoice_reminders enable row level security;
alter table public.workspace_invoice_settings enable row level security;

create policy invoices_managers on public.invoices
    for all to authenticated
    using (public.can_manage_workspace(workspace_id))
    with check (public.can_manage_workspace(workspace_id));
create policy invoice_line_items_managers on public.invoice_line_items
    for all to authenticated
    using (private.can_manage_invoice(invoice_id))
    with check (private.can_manage_invoice(invoice_id));
create policy invoice_payments_managers on public.invoice_payments
    for all to authenticated
    using (private.can_manage_invoice(invoice_id))
    with check (private.can_manage_invoice(invoice_id));
create policy invoice_reminders_read on public.invoice_reminders
    for select to authenticated
    using (public.can_manage_workspace(workspace_id));
create policy workspace_invoice_settings_managers on public.workspace_invoice_settings
    for all to authenticated
    using (public.can_manage_workspace(workspace_id))
    with check (public.can_manage_workspace(workspace_id));

grant select, insert, update, delete on public.invoices, public.invoice_line_items,
    public.invoice_payments, public.workspace_invoice_settings to authenticated;
grant select on public.invoice_reminders to authenticated;
revoke all on public.invoices, public.invoice_line_items, public.invoice_payments,
    public.invoice_reminders, public.workspace_invoice_settings from anon;
