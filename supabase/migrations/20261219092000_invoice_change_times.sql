-- When the latest change a row holds was made, on the server's clock. updated_at says when the server
-- took a write, which for a change made offline is long after it was made; a field two devices changed
-- goes to the change made later, so the writing device dates its change when it was made (its own
-- clock put on the server's through the offset it measures from the server's answers). The server
-- keeps that date within what it knows: never later than now, never earlier than the change the row
-- held already; a write that names no date is dated now.
create function private.date_change()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if tg_op = 'UPDATE' and new.changed_at is not distinct from old.changed_at then
        new.changed_at := now();
    end if;
    if new.changed_at is null or new.changed_at > now() then
        new.changed_at := now();
    end if;
    if tg_op = 'UPDATE' and new.changed_at < old.changed_at then
        new.changed_at := old.changed_at;
    end if;
    return new;
end
$$;
revoke execute on function private.date_change() from public, anon, authenticated;

alter table public.invoices add column changed_at timestamptz not null default now();
alter table public.invoice_line_items add column changed_at timestamptz not null default now();
alter table public.invoice_payments add column changed_at timestamptz not null default now();
alter table public.workspace_invoice_settings add column changed_at timestamptz not null default now();

create trigger invoices_date_change before insert or update on public.invoices
    for each row execute function private.date_change();
create trigger invoice_line_items_date_change before insert or update on public.invoice_line_items
    for each row execute function private.date_change();
create trigger invoice_payments_date_change before insert or update on public.invoice_payments
    for each row execute function private.date_change();
create trigger workspace_invoice_settings_date_change before insert or update on public.workspace_invoice_settings
    for each row execute function private.date_change();
