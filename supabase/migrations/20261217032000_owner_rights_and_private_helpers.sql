-- Only a workspace's owner hands it over, deletes it, or writes an owner's membership or
-- invitation; admins manage members and admins. The membership helpers the policies use leave
-- the API schema, and a deleted time entry's id stays its owner's.

create schema if not exists private;
revoke all on schema private from public;
grant usage on schema private to authenticated;

-- Policies refer to functions by identity, so they keep working after the move; the API no longer
-- offers them as procedures.
alter function public.is_member_of(uuid, uuid) set schema private;
alter function public.may_name_user(uuid, uuid) set schema private;

create or replace function private.may_name_user(p_workspace_id uuid, p_user_id uuid)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select p_user_id is null or p_user_id = auth.uid() or private.is_member_of(p_workspace_id, p_user_id)
$$;

create function private.is_workspace_owner(p_workspace_id uuid)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select coalesce(public.workspace_role(p_workspace_id) = 'owner', false)
$$;
revoke execute on function private.is_workspace_owner(uuid) from public, anon;
grant execute on function private.is_workspace_owner(uuid) to authenticated;

-- As before, with the membership check from its new home.
create or replace function public.get_enabled_features_for_context(p_workspace_id uuid, p_user_id uuid)
returns table (feature_key text, enabled boolean, source text, reason text, default_state text)
language plpgsql
stable
security definer
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null or p_user_id is distinct from auth.uid() then
        raise exception 'permission denied: p_user_id must be the signed-in user' using errcode = '42501';
    end if;
    if not private.is_member_of(p_workspace_id, p_user_id) then
        raise exception 'permission denied: not a member of this workspace' using errcode = '42501';
    end if;
    return query
    with candidates as (
        select r.feature_key, r.enabled, r.reason,
            (case when r.user_id is not null then 2 else 0 end
                + case when r.workspace_id is not null then 1 else 0 end) as rank
        from public.release_flag_rules r
        where (r.workspace_id is null or r.workspace_id = p_workspace_id)
            and (r.user_id is null or r.user_id = p_user_id)),
    decided as (
        select distinct on (c.feature_key) c.feature_key, c.enabled, c.reason, c.rank
        from candidates c
        order by c.feature_key, c.rank desc)
    select d.feature_key, d.enabled,
        case d.rank when 3 then 'workspace_user' when 2 then 'user' when 1 then 'workspace' else 'default' end,
        d.reason,
        (select case when c.enabled then 'on' else 'off' end from candidates c
         where c.feature_key = d.feature_key and c.rank = 0)
    from decided d
    order by d.feature_key;
end
$$;

-- Workspaces: deleting is the owner's; so is handing it over (a policy cannot compare the old and
-- new owner_id, a trigger can). Requests without a signed-in user (the service role) are not API users.
drop policy workspaces_delete on public.workspaces;
create policy workspaces_delete on public.workspaces
    for delete to authenticated using (private.is_workspace_owner(id));

create function private.refuse_owner_change() returns trigger
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is not null and new.owner_id is distinct from old.owner_id
            and not private.is_workspace_owner(old.id) then
        raise exception 'permission denied: only the owner hands a workspace over' using errcode = '42501';
    end if;
    return new;
end
$$;
revoke execute on function private.refuse_owner_change() from public, anon;
create trigger workspaces_owner_change before update of owner_id on public.workspaces
    for each row execute function private.refuse_owner_change();

-- Memberships and invitations: a row that says "owner", before or after, is the owner's to write.
drop policy workspace_members_create on public.workspace_members;
drop policy workspace_members_update on public.workspace_members;
drop policy workspace_members_delete on public.workspace_members;
create policy workspace_members_create on public.workspace_members
    for insert to authenticated
    with check (public.can_manage_workspace(workspace_id) and private.may_name_user(workspace_id, user_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));
create policy workspace_members_update on public.workspace_members
    for update to authenticated
    using (public.can_manage_workspace(workspace_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)))
    with check (public.can_manage_workspace(workspace_id) and private.may_name_user(workspace_id, user_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));
create policy workspace_members_delete on public.workspace_members
    for delete to authenticated
    using (public.can_manage_workspace(workspace_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));

drop policy workspace_invites_create on public.workspace_invites;
drop policy workspace_invites_update on public.workspace_invites;
drop policy workspace_invites_delete on public.workspace_invites;
create policy workspace_invites_create on public.workspace_invites
    for insert to authenticated
    with check (public.can_manage_workspace(workspace_id) and private.may_name_user(workspace_id, invited_by)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));
create policy workspace_invites_update on public.workspace_invites
    for update to authenticated
    using (public.can_manage_workspace(workspace_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)))
    with check (public.can_manage_workspace(workspace_id) and private.may_name_user(workspace_id, invited_by)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));
create policy workspace_invites_delete on public.workspace_invites
    for delete to authenticated
    using (public.can_manage_workspace(workspace_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id)));

-- A deleted entry's id stays its owner's: nobody else takes it for a new entry (which would let
-- their own delete replace the owner's record), and the delete trigger never replaces another
-- user's record.
create function private.refuse_held_time_entry_id() returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    if exists (select 1 from public.deleted_time_entries d where d.id = new.id and d.user_id <> new.user_id) then
        raise exception 'permission denied: time entry belongs to another user' using errcode = '42501';
    end if;
    return new;
end
$$;
revoke execute on function private.refuse_held_time_entry_id() from public, anon, authenticated;
create trigger time_entries_held_ids before insert or update of id, user_id on public.time_entries
    for each row execute function private.refuse_held_time_entry_id();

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
        where (d.id = old.id and d.user_id = old.user_id) or d.deleted_at < now() - interval '30 days';
    insert into public.deleted_time_entries select old.*, now() on conflict (id) do nothing;
    return null;
end
$$;
