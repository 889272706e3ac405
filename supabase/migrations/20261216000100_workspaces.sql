-- Workspaces, their members and invitations, and the membership checks every policy uses.

create table public.workspaces (
    id uuid primary key not null default gen_random_uuid(),
    name text not null check (length(trim(name)) > 0),
    owner_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    logo_url text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_workspaces_owner_id on public.workspaces (owner_id);

create table public.workspace_members (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    user_id uuid not null references auth.users (id) on delete cascade,
    role text not null default 'member'
        constraint workspace_members_role_check check (role in ('owner', 'admin', 'member')),
    created_at timestamptz not null default now(),
    joined_at timestamptz not null default now()
);
create unique index workspace_members_workspace_id_user_id_key on public.workspace_members (workspace_id, user_id);
create index idx_workspace_members_user_id on public.workspace_members (user_id);

-- Invitations by e-mail address; the invitee joins when signing in with that (confirmed) address.
create table public.workspace_invites (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    email text not null,
    role text not null default 'member'
        constraint workspace_invites_role_check check (role in ('owner', 'admin', 'member')),
    status text not null default 'pending'
        constraint workspace_invites_status_check check (status in ('pending', 'accepted', 'cancelled')),
    invited_by uuid default auth.uid() references auth.users (id) on delete set null,
    created_at timestamptz not null default now(),
    accepted_at timestamptz
);
create index idx_workspace_invites_email on public.workspace_invites (lower(email));

-- The caller's role in a workspace: its owner_id counts as "owner". Definer rights, so policies on
-- workspace_members can ask without recursing into their own table's policies.
create function public.workspace_role(p_workspace_id uuid)
returns text
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select case
        when exists (select 1 from public.workspaces w where w.id = p_workspace_id and w.owner_id = auth.uid())
            then 'owner'
        else (select m.role from public.workspace_members m
              where m.workspace_id = p_workspace_id and m.user_id = auth.uid())
    end
$$;

create function public.is_workspace_member(p_workspace_id uuid)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select public.workspace_role(p_workspace_id) is not null
$$;

create function public.can_manage_workspace(p_workspace_id uuid)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select coalesce(public.workspace_role(p_workspace_id) in ('owner', 'admin'), false)
$$;

-- Whether a user (not the caller) belongs to a workspace: a manager may write rows for members only.
create function public.is_member_of(p_workspace_id uuid, p_user_id uuid)
returns boolean
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select exists (select 1 from public.workspaces w where w.id = p_workspace_id and w.owner_id = p_user_id)
        or exists (select 1 from public.workspace_members m
                   where m.workspace_id = p_workspace_id and m.user_id = p_user_id)
$$;

-- A column that names a person may name only the caller, or someone who already belongs to the row's
-- workspace: nobody is written into a workspace they are not in.
create function public.may_name_user(p_workspace_id uuid, p_user_id uuid)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select p_user_id is null or p_user_id = auth.uid() or public.is_member_of(p_workspace_id, p_user_id)
$$;

alter table public.workspaces enable row level security;
alter table public.workspace_members enable row level security;
alter table public.workspace_invites enable row level security;

create policy workspaces_read on public.workspaces
    for select to authenticated using (public.is_workspace_member(id));
create policy workspaces_create on public.workspaces
    for insert to authenticated with check (owner_id = auth.uid());
create policy workspaces_update on public.workspaces
    for update to authenticated
    using (public.can_manage_workspace(id))
    with check (public.can_manage_workspace(id) and public.may_name_user(id, owner_id));
create policy workspaces_delete on public.workspaces
    for delete to authenticated using (public.can_manage_workspace(id));

-- Members read their own membership and their workspace's roster; only owners and admins change it.
-- A person joins only by creating the workspace or through an invitation (the accepting procedure),
-- so a membership row may name only the caller or someone already a member.
create policy workspace_members_read on public.workspace_members
    for select to authenticated using (user_id = auth.uid() or public.is_workspace_member(workspace_id));
create policy workspace_members_create on public.workspace_members
    for insert to authenticated
    with check (public.can_manage_workspace(workspace_id) and public.may_name_user(workspace_id, user_id));
create policy workspace_members_update on public.workspace_members
    for update to authenticated
    using (public.can_manage_workspace(workspace_id))
    with check (public.can_manage_workspace(workspace_id) and public.may_name_user(workspace_id, user_id));
create policy workspace_members_delete on public.workspace_members
    for delete to authenticated using (public.can_manage_workspace(workspace_id));

create policy workspace_invites_read on public.workspace_invites
    for select to authenticated using (public.is_workspace_member(workspace_id));
create policy workspace_invites_create on public.workspace_invites
    for insert to authenticated
    with check (public.can_manage_workspace(workspace_id) and public.may_name_user(workspace_id, invited_by));
create policy workspace_invites_update on public.workspace_invites
    for update to authenticated
    using (public.can_manage_workspace(workspace_id))
    with check (public.can_manage_workspace(workspace_id) and public.may_name_user(workspace_id, invited_by));
create policy workspace_invites_delete on public.workspace_invites
    for delete to authenticated using (public.can_manage_workspace(workspace_id));
