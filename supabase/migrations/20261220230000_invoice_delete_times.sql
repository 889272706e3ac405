-- A delete made offline reaches the server long after the person made it. The deleting device names
-- when it was made, on the server's clock, so a device that follows the delete orders it against the
-- changes made meanwhile (time marked paid after the delete keeps that mark). A plain DELETE is dated
-- now, as before.

-- Deletes the invoice as the caller's own DELETE would (the row policies decide) and answers the rows
-- deleted: none for a row already gone or not the caller's. Its record in deleted_invoices is dated
-- p_deleted_at, kept between the invoice's creation and now.
create function public.delete_invoice(p_invoice_id uuid, p_deleted_at timestamptz)
returns setof public.invoices
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null then
        raise exception 'permission denied: not signed in' using errcode = '42501';
    end if;
    -- Read by the trigger below, within this transaction only.
    perform set_config('velto.invoice_deleted_at', coalesce(p_deleted_at::text, ''), true);
    return query with gone as (delete from public.invoices i where i.id = p_invoice_id returning i.*)
        select * from gone;
    perform set_config('velto.invoice_deleted_at', '', true);
end
$$;
revoke execute on function public.delete_invoice(uuid, timestamptz) from public, anon;
grant execute on function public.delete_invoice(uuid, timestamptz) to authenticated;

create or replace function private.keep_deleted_invoice()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_named text := nullif(current_setting('velto.invoice_deleted_at', true), '');
    v_at timestamptz := now();
begin
    -- Deleting a workspace keeps nothing of it.
    if not exists (select 1 from public.workspaces w where w.id = old.workspace_id) then
        return null;
    end if;
    if v_named is not null then
        v_at := least(now(), greatest(v_named::timestamptz, old.created_at));
    end if;
    insert into public.deleted_invoices (id, workspace_id, deleted_at)
        values (old.id, old.workspace_id, v_at)
        on conflict (id) do update set workspace_id = excluded.workspace_id, deleted_at = excluded.deleted_at;
    return null;
end
$$;
revoke execute on function private.keep_deleted_invoice() from anon, authenticated, public;
