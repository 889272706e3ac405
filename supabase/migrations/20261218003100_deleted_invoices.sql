-- The ids of deleted invoices, written only by the trigger below and read by the workspace's
-- managers: a device that still holds such an invoice as a draft never uploaded (its store put back
-- from an older backup) follows the delete instead of writing the invoice again.
create table public.deleted_invoices (
    id uuid primary key,
    workspace_id uuid not null,
    deleted_at timestamptz not null default now()
);
create index idx_deleted_invoices_workspace on public.deleted_invoices (workspace_id);

create function private.keep_deleted_invoice()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    -- Deleting a workspace keeps nothing of it.
    if not exists (select 1 from public.workspaces w where w.id = old.workspace_id) then
        return null;
    end if;
    insert into public.deleted_invoices (id, workspace_id) values (old.id, old.workspace_id)
        on conflict (id) do update set workspace_id = excluded.workspace_id, deleted_at = now();
    return null;
end
$$;
revoke execute on function private.keep_deleted_invoice() from anon, authenticated, public;

create trigger invoices_keep_deleted after delete on public.invoices
    for each row execute function private.keep_deleted_invoice();

alter table public.deleted_invoices enable row level security;
create policy deleted_invoices_read on public.deleted_invoices
    for select to authenticated
    using (public.can_manage_workspace(workspace_id));
grant select on public.deleted_invoices to authenticated;
revoke all on public.deleted_invoices from anon;
