-- Tracked intervals. The program writes them through upsert_time_entry and reads its own rows;
-- workspace members read them, owners and admins change them for members.

create table public.time_entries (
    id uuid primary key not null default gen_random_uuid(),
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    workspace_id uuid references public.workspaces (id) on delete cascade,
    project_id uuid,
    task_id uuid references public.tasks (id) on delete set null,
    started_at timestamptz not null,
    ended_at timestamptz,
    duration_seconds double precision,
    rounding_minutes integer,
    note text,
    is_billable boolean not null default true,
    hourly_rate numeric(12, 2),
    billing_status text not null default 'unbilled'
        constraint time_entries_billing_status_check check (billing_status in ('unbilled', 'invoiced', 'paid')),
    category_id uuid,
    category_name text,
    category_color_hex text,
    category_system_key text,
    category_confidence double precision,
    category_source text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_time_entries_user_started on public.time_entries (user_id, started_at);
create index idx_time_entries_workspace_started on public.time_entries (workspace_id, started_at);

alter table public.time_entries enable row level security;

create policy time_entries_read on public.time_entries
    for select to authenticated
    using (user_id = auth.uid() or public.is_workspace_member(workspace_id));
-- An own row may name only a workspace the user belongs to; a manager may write for members only.
create policy time_entries_create on public.time_entries
    for insert to authenticated
    with check (
        (user_id = auth.uid() and (workspace_id is null or public.is_workspace_member(workspace_id)))
        or (public.can_manage_workspace(workspace_id) and public.is_member_of(workspace_id, user_id)));
create policy time_entries_update on public.time_entries
    for update to authenticated
    using (user_id = auth.uid() or public.can_manage_workspace(workspace_id))
    with check (
        (user_id = auth.uid() and (workspace_id is null or public.is_workspace_member(workspace_id)))
        or (public.can_manage_workspace(workspace_id) and public.is_member_of(workspace_id, user_id)));
create policy time_entries_delete on public.time_entries
    for delete to authenticated
    using (user_id = auth.uid() or public.can_manage_workspace(workspace_id));

-- Realtime: the program follows its rows and reads old_record on updates and deletes.
alter table public.time_entries replica identity full;
do $$
begin
    if not exists (select 1 from pg_publication where pubname = 'supabase_realtime') then
        create publication supabase_realtime;
    end if;
end
$$;
alter publication supabase_realtime add table public.time_entries;

-- Inserts or replaces one of the caller's entries. Runs with the caller's rights; a row of
-- another user is never taken over, whatever the caller's role in its workspace.
create function public.upsert_time_entry(
    p_id uuid,
    p_user_id uuid,
    p_started_at timestamptz,
    p_billing_status text default 'unbilled',
    p_is_billable boolean default true,
    p_note text default null,
    p_ended_at timestamptz default null,
    p_duration_seconds double precision default null,
    p_rounding_minutes integer default null,
    p_workspace_id uuid default null,
    p_project_id uuid default null,
    p_task_id uuid default null,
    p_hourly_rate numeric default null,
    p_category_id uuid default null,
    p_category_name text default null,
    p_category_color_hex text default null,
    p_category_system_key text default null,
    p_category_confidence double precision default null,
    p_category_source text default null)
returns void
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null then
        raise exception 'permission denied: not signed in' using errcode = '42501';
    end if;
    if p_user_id is distinct from auth.uid() then
        raise exception 'permission denied: p_user_id must be the signed-in user' using errcode = '42501';
    end if;
    if exists (select 1 from public.time_entries e where e.id = p_id and e.user_id <> auth.uid()) then
        raise exception 'permission denied: time entry belongs to another user' using errcode = '42501';
    end if;
    insert into public.time_entries (
        id, user_id, started_at, billing_status, is_billable, note, ended_at, duration_seconds,
        rounding_minutes, workspace_id, project_id, task_id, hourly_rate, category_id, category_name,
        category_color_hex, category_system_key, category_confidence, category_source, updated_at)
    values (
        p_id, p_user_id, p_started_at, p_billing_status, p_is_billable, p_note, p_ended_at, p_duration_seconds,
        p_rounding_minutes, p_workspace_id, p_project_id, p_task_id, p_hourly_rate, p_category_id,
        p_category_name, p_category_color_hex, p_category_system_key, p_category_confidence,
        p_category_source, now())
    on conflict (id) do update set
        started_at = excluded.started_at,
        billing_status = excluded.billing_status,
        is_billable = excluded.is_billable,
        note = excluded.note,
        ended_at = excluded.ended_at,
        duration_seconds = excluded.duration_seconds,
        rounding_minutes = excluded.rounding_minutes,
        workspace_id = excluded.workspace_id,
        project_id = excluded.project_id,
        task_id = excluded.task_id,
        hourly_rate = excluded.hourly_rate,
        category_id = excluded.category_id,
        category_name = excluded.category_name,
        category_color_hex = excluded.category_color_hex,
        category_system_key = excluded.category_system_key,
        category_confidence = excluded.category_confidence,
        category_source = excluded.category_source,
        updated_at = now();
end
$$;

-- The caller's totals in a workspace from p_start_date, before p_end_date when given. A running
-- entry counts up to now; revenue is billable time at each entry's rate, in cents.
create function public.get_time_totals(
    p_user_id uuid,
    p_workspace_id uuid,
    p_start_date timestamptz,
    p_end_date timestamptz default null)
returns table (
    total_seconds bigint,
    billable_seconds bigint,
    revenue numeric,
    entry_count bigint,
    unique_task_count bigint,
    unique_day_count bigint,
    has_running boolean)
language plpgsql
stable
security invoker
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null or p_user_id is distinct from auth.uid() then
        raise exception 'permission denied: p_user_id must be the signed-in user' using errcode = '42501';
    end if;
    return query
    with spans as (
        select e.task_id, e.is_billable, e.hourly_rate, e.ended_at, e.started_at,
            greatest(0, case
                when e.ended_at is null then floor(extract(epoch from now() - e.started_at))
                when e.duration_seconds is not null then round(e.duration_seconds::numeric)
                else floor(extract(epoch from e.ended_at - e.started_at))
            end)::bigint as seconds
        from public.time_entries e
        where e.user_id = auth.uid()
            and e.workspace_id = p_workspace_id
            and e.started_at >= p_start_date
            and (p_end_date is null or e.started_at < p_end_date))
    select
        coalesce(sum(s.seconds), 0)::bigint,
        coalesce(sum(s.seconds) filter (where s.is_billable), 0)::bigint,
        coalesce(sum(round(s.hourly_rate * s.seconds / 3600.0, 2))
            filter (where s.is_billable and s.hourly_rate is not null), 0)::numeric(14, 2),
        count(*)::bigint,
        count(distinct s.task_id)::bigint,
        count(distinct (s.started_at at time zone 'UTC')::date)::bigint,
        coalesce(bool_or(s.ended_at is null), false)
    from spans s;
end
$$;
