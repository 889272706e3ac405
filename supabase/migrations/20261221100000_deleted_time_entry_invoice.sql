-- A deleted entry's last values name the invoice that billed it, until that invoice goes (as the live
-- row's invoice_id does): a device that billed the time on another invoice before it heard of the
-- delete merges with them, and its line gives way to that invoice's as over the live row. The keeping
-- trigger copies every column by name. No foreign key: a workspace's entries and invoices go in one
-- cascade, in either order.

alter table public.deleted_time_entries add column invoice_id uuid;

create function private.forget_deleted_entries_invoice()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    update public.deleted_time_entries set invoice_id = null where invoice_id = old.id;
    return null;
end
$$;
revoke execute on function private.forget_deleted_entries_invoice() from anon, authenticated, public;

create trigger invoices_forget_deleted_entries after delete on public.invoices
    for each row execute function private.forget_deleted_entries_invoice();
