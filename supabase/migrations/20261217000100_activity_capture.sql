-- Activity capture: the person's activity rules (both ways), captured sessions and weekly
-- per-category totals (uploaded only). Rules and sessions are their owner's alone, in workspaces
-- the owner belongs to; totals are read by the workspace's owners and admins too.

create table public.activity_rules (
    id uuid primary key not null default gen_random_uuid(),
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    -- No foreign key: a rule may arrive before its task.
    task_id uuid,
    match_kind text not null
        constraint activity_rules_match_kind_check check (match_kind in ('bundleIdentifier', 'domain', 'windowTitle')),
    pattern text not null,
    note text,
    learned_work_type text,
    is_enabled boolean not null default true,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_activity_rules_user_workspace on public.activity_rules (user_id, workspace_id);

alter table public.activity_rules enable row level security;
create policy activity_rules_read on public.activity_rules
    for select to authenticated using (user_id = auth.uid());
create policy activity_rules_create on public.activity_rules
    for insert to authenticated
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_rules_update on public.activity_rules
    for update to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_rules_delete on public.activity_rules
    for delete to authenticated using (user_id = auth.uid());

create table public.activity_sessions (
    id uuid primary key not null,
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    -- No foreign keys: a session may be uploaded before its entry.
    time_entry_id uuid,
    captured_task_id uuid,
    suggested_task_id uuid,
    accepted_task_id uuid,
    started_at timestamptz not null,
    ended_at timestamptz,
    app_name text not null,
    bundle_identifier text not null,
    window_title text,
    url text,
    domain text,
    review_state text not null default 'unreviewed',
    confidence double precision not null default 0,
    suggestion_reason text,
    work_type text not null default 'other',
    work_type_confidence double precision not null default 0,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_activity_sessions_user_workspace on public.activity_sessions (user_id, workspace_id);

alter table public.activity_sessions enable row level security;
create policy activity_sessions_read on public.activity_sessions
    for select to authenticated using (user_id = auth.uid());
create policy activity_sessions_create on public.activity_sessions
    for insert to authenticated
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_sessions_update on public.activity_sessions
    for update to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_sessions_delete on public.activity_sessions
    for delete to authenticated using (user_id = auth.uid());

create table public.activity_category_summaries (
    id uuid primary key not null,
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    period_start timestamptz not null,
    period_end timestamptz not null,
    category_key text not null,
    category_name text not null,
    color_hex text not null,
    duration_seconds double precision not null,
    source text not null,
    updated_at timestamptz not null default now()
);
create unique index idx_activity_category_summaries_period
    on public.activity_category_summaries (user_id, workspace_id, period_start, period_end, category_key);

alter table public.activity_category_summaries enable row level security;
create policy activity_category_summaries_read on public.activity_category_summaries
    for select to authenticated using (user_id = auth.uid() or public.can_manage_workspace(workspace_id));
create policy activity_category_summaries_create on public.activity_category_summaries
    for insert to authenticated
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_category_summaries_update on public.activity_category_summaries
    for update to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy activity_category_summaries_delete on public.activity_category_summaries
    for delete to authenticated using (user_id = auth.uid());

grant select, insert, update, delete on public.activity_rules, public.activity_sessions,
    public.activity_category_summaries to authenticated;

-- The caller's whole rules by id, in one transaction; a key left out stores null. Each rule
-- carries "base_updated_at", the server time of the values it was changed from: a stored rule is
-- written only over that row, an absent one only when the caller never had it (no base), so a rule
-- deleted meanwhile is not brought back. Another user's rule or id refuses the call. The answer is
-- the stored row of every rule sent, written or not.
create function public.upsert_activity_rules(p_rules jsonb)
returns setof public.activity_rules
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    r jsonb;
    v_id uuid;
    v_base timestamptz;
    v_stored public.activity_rules%rowtype;
begin
    if auth.uid() is null then
        raise exception 'permission denied: not signed in' using errcode = '42501';
    end if;
    if jsonb_typeof(p_rules) is distinct from 'array' then
        raise exception 'p_rules must be an array' using errcode = '22023';
    end if;
    if jsonb_array_length(p_rules) > 1000 then
        raise exception 'at most 1000 rules per call' using errcode = '22023';
    end if;
    for r in select value from jsonb_array_elements(p_rules) loop
        if (r ->> 'user_id')::uuid is distinct from auth.uid() then
            raise exception 'permission denied: a rule of another user' using errcode = '42501';
        end if;
        v_id := (r ->> 'id')::uuid;
        v_base := (r ->> 'base_updated_at')::timestamptz;
        -- Definer-free check across owners: the id must not be someone else's.
        if exists (select 1 from public.activity_rules_owner(v_id) o where o is distinct from auth.uid()) then
            raise exception 'permission denied: the rule id belongs to another user' using errcode = '42501';
        end if;
        select * into v_stored from public.activity_rules where id = v_id for update;
        if not found then
            if v_base is null then
                insert into public.activity_rules (id, user_id, workspace_id, task_id, match_kind, pattern, note,
                    learned_work_type, is_enabled, created_at, updated_at)
                values (v_id, auth.uid(), (r ->> 'workspace_id')::uuid, (r ->> 'task_id')::uuid, r ->> 'match_kind',
                    r ->> 'pattern', r ->> 'note', r ->> 'learned_work_type',
                    coalesce((r ->> 'is_enabled')::boolean, true),
                    coalesce((r ->> 'created_at')::timestamptz, now()), now());
            end if;
        elsif v_base is not null and date_trunc('milliseconds', v_stored.updated_at) = v_base then
            update public.activity_rules set
                workspace_id = (r ->> 'workspace_id')::uuid,
                task_id = (r ->> 'task_id')::uuid,
                match_kind = r ->> 'match_kind',
                pattern = r ->> 'pattern',
                note = r ->> 'note',
                learned_work_type = r ->> 'learned_work_type',
                is_enabled = coalesce((r ->> 'is_enabled')::boolean, true),
                updated_at = now()
            where id = v_id;
        end if;
        return query select * from public.activity_rules where id = v_id;
    end loop;
end
$$;

-- The owner of a rule id, whoever it is: the procedure runs with the caller's rights and would
-- otherwise not see another user's row, and take the id over with an insert that then fails.
create function public.activity_rules_owner(p_id uuid)
returns setof uuid
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select user_id from public.activity_rules where id = p_id
$$;

grant execute on function public.upsert_activity_rules(jsonb), public.activity_rules_owner(uuid) to authenticated;
revoke execute on function public.upsert_activity_rules(jsonb), public.activity_rules_owner(uuid) from anon, public;
revoke all on public.activity_rules, public.activity_sessions, public.activity_category_summaries from anon;
