-- Time entries date each field they change as clients, projects and tasks do
-- (private.date_field_changes): the device sends p_field_changed_at (column -> when it changed the
-- field, on the server's clock); a field written without a time dates from changed_at.

alter table public.time_entries add column field_changed_at jsonb not null default '{}'::jsonb;

create trigger time_entries_date_field_changes before insert or update on public.time_entries
    for each row execute function private.date_field_changes();

drop function public.upsert_time_entry(
    uuid, uuid, timestamptz, text, boolean, text, timestamptz, double precision, integer, uuid, uuid,
    uuid, numeric, uuid, text, text, text, double precision, text, timestamptz, boolean, boolean, timestamptz);

-- As before, with p_field_changed_at: when each field it carries was changed, on the server's clock.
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
    p_category_source text default null,
    p_expected_updated_at timestamptz default null,
    p_if_absent boolean default false,
    p_end_guessed boolean default false,
    p_changed_at timestamptz default null,
    p_field_changed_at jsonb default null)
returns timestamptz
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    v_updated_at timestamptz;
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
    if p_expected_updated_at is not null then
        perform 1 from public.time_entries e
            where e.id = p_id and date_trunc('milliseconds', e.updated_at) = p_expected_updated_at
            for update;
        if not found and (exists (select 1 from public.time_entries e where e.id = p_id)
                or not exists (select 1 from public.deleted_time_entries d
                    where d.id = p_id and d.user_id = auth.uid()
                        and date_trunc('milliseconds', d.deleted_at) = p_expected_updated_at)) then
            raise sqlstate 'PT409' using message = 'time entry changed on the server';
        end if;
    end if;
    if p_if_absent and (exists (select 1 from public.time_entries e where e.id = p_id)
            or exists (select 1 from public.deleted_time_entries d
                where d.id = p_id and d.user_id = auth.uid())) then
        raise sqlstate 'PT409' using message = 'time entry already on the server';
    end if;
    insert into public.time_entries (
        id, user_id, started_at, billing_status, is_billable, note, ended_at, duration_seconds,
        rounding_minutes, workspace_id, project_id, task_id, hourly_rate, category_id, category_name,
        category_color_hex, category_system_key, category_confidence, category_source, end_guessed,
        changed_at, field_changed_at, updated_at)
    values (
        p_id, p_user_id, p_started_at, p_billing_status, p_is_billable, p_note, p_ended_at, p_duration_seconds,
        p_rounding_minutes, p_workspace_id, p_project_id, p_task_id, p_hourly_rate, p_category_id,
        p_category_name, p_category_color_hex, p_category_system_key, p_category_confidence,
        p_category_source, p_ended_at is not null and coalesce(p_end_guessed, false), p_changed_at,
        coalesce(p_field_changed_at, '{}'::jsonb), now())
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
        end_guessed = excluded.end_guessed,
        changed_at = excluded.changed_at,
        field_changed_at = excluded.field_changed_at,
        updated_at = now()
    returning updated_at into v_updated_at;
    return v_updated_at;
end
$$;

grant execute on function public.upsert_time_entry(
    uuid, uuid, timestamptz, text, boolean, text, timestamptz, double precision, integer, uuid, uuid,
    uuid, numeric, uuid, text, text, text, double precision, text, timestamptz, boolean, boolean, timestamptz, jsonb)
    to authenticated;
revoke execute on function public.upsert_time_entry(
    uuid, uuid, timestamptz, text, boolean, text, timestamptz, double precision, integer, uuid, uuid,
    uuid, numeric, uuid, text, text, text, double precision, text, timestamptz, boolean, boolean, timestamptz, jsonb)
    from anon, public;
