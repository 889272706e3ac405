-- Who gets which rolled-out feature. A rule names a workspace, a user, both or neither (the
-- default); the most specific rule wins. Read only through get_enabled_features_for_context.

create table public.release_flag_rules (
    id uuid primary key not null default gen_random_uuid(),
    feature_key text not null check (length(trim(feature_key)) > 0),
    workspace_id uuid references public.workspaces (id) on delete cascade,
    user_id uuid references auth.users (id) on delete cascade,
    enabled boolean not null,
    reason text,
    created_at timestamptz not null default now()
);
create unique index release_flag_rules_scope_key on public.release_flag_rules (
    feature_key,
    coalesce(workspace_id, '00000000-0000-0000-0000-000000000000'::uuid),
    coalesce(user_id, '00000000-0000-0000-0000-000000000000'::uuid));

-- No policy: nobody reads or writes the rules directly.
alter table public.release_flag_rules enable row level security;

-- One row per feature with a rule for this context: the most specific rule decides (workspace and
-- user, then user, then workspace, then the default); default_state is what the default alone gives.
create function public.get_enabled_features_for_context(p_workspace_id uuid, p_user_id uuid)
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
    if not public.is_member_of(p_workspace_id, p_user_id) then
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
