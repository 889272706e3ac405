-- The ids of deleted invoice lines, written only by the trigger below and read by the workspace's
-- managers: a device that still holds such a line without its server id (its store put back from an
-- older backup) follows the delete instead of writing the line again.
create table public.deleted_invoice_line_items (
    id uuid primary key,
    workspace_id uuid not null,
    deleted_at timestamptz not null default now()
);
create index idx_deleted_invoice_line_items_workspace on public.deleted_invoice_line_items (workspace_id);

create function private.keep_deleted_invoice_line_item()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    owning_workspace uuid;
begin
    -- A line going with its invoice (or its workspace) needs no record of its own.
    select i.workspace_id into owning_workspace
        from public.invoices i join public.workspaces w on w.id = i.workspace_id
        where i.id = old.invoice_id;
    if owning_workspace is null then
        return null;
    end if;
    insert into public.deleted_invoice_line_items (id, workspace_id) values (old.id, owning_workspace)
        on conflict (id) do update set workspace_id = excluded.workspace_id, deleted_at = now();
    return null;
end
$$;
revoke execute on function private.keep_deleted_invoice_line_item() from anon, authenticated, public;

create trigger invoice_line_items_keep_deleted after delete on public.invoice_line_items
    for each row execute function private.keep_deleted_invoice_line_item();

alter table public.deleted_invoice_line_items enable row level security;
create policy deleted_invoice_line_items_read on public.deleted_invoice_line_items
    for select to authenticated
    using (public.can_manage_workspace(workspace_id));
grant select on public.deleted_invoice_line_items to authenticated;
revoke all on public.deleted_invoice_line_items from anon;
