-- Activity sessions travel both ways between a person's computers: device_id names the computer that
-- captured one. Each computer sends its own share of the weekly totals per category, and the server
-- keeps every computer's share (device_seconds, by device id) and their total, so two computers'
-- weeks add up instead of overwriting each other.

alter table public.activity_sessions add column device_id uuid;
alter table public.activity_category_summaries add column device_seconds jsonb not null default '{}'::jsonb;

-- One computer's share of the caller's week in one workspace: each row carries this computer's seconds
-- for one category; a category of the week the call leaves out loses this computer's share. Runs with
-- the caller's rights. Answers every row of the caller's week.
create function public.merge_activity_category_summaries(
    p_device_id uuid,
    p_workspace_id uuid,
    p_period_start timestamptz,
    p_period_end timestamptz,
    p_rows jsonb)
returns setof public.activity_category_summaries
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    r jsonb;
    v_device text := p_device_id::text;
    v_keys text[] := '{}';
begin
    if auth.uid() is null then
        raise exception 'permission denied: not signed in' using errcode = '42501';
    end if;
    if p_device_id is null or p_workspace_id is null or p_period_start is null or p_period_end is null
            or jsonb_typeof(p_rows) is distinct from 'array' then
        raise exception 'a device, a workspace, a week and rows are required' using errcode = '22023';
    end if;
    if jsonb_array_length(p_rows) > 1000 then
        raise exception 'at most 1000 rows per call' using errcode = '22023';
    end if;
    for r in select value from jsonb_array_elements(p_rows) loop
        if (r ->> 'user_id')::uuid is distinct from auth.uid() then
            raise exception 'permission denied: a total of another user' using errcode = '42501';
        end if;
        if (r ->> 'workspace_id')::uuid is distinct from p_workspace_id
                or (r ->> 'period_start')::timestamptz is distinct from p_period_start
                or (r ->> 'period_end')::timestamptz is distinct from p_period_end then
            raise exception 'a total outside the week' using errcode = '22023';
        end if;
        v_keys := v_keys || (r ->> 'category_key');
        insert into public.activity_category_summaries as s (id, user_id, workspace_id, period_start,
            period_end, category_key, category_name, color_hex, duration_seconds, source, device_seconds)
        values ((r ->> 'id')::uuid, auth.uid(), p_workspace_id, p_period_start, p_period_end,
            r ->> 'category_key', r ->> 'category_name', r ->> 'color_hex',
            (r ->> 'duration_seconds')::double precision, r ->> 'source',
            jsonb_build_object(v_device, (r ->> 'duration_seconds')::double precision))
        on conflict (user_id, workspace_id, period_start, period_end, category_key) do update set
            category_name = excluded.category_name,
            color_hex = excluded.color_hex,
            source = excluded.source,
            device_seconds = s.device_seconds || excluded.device_seconds,
            duration_seconds = (select coalesce(sum(e.value::double precision), 0)
                from jsonb_each_text(s.device_seconds || excluded.device_seconds) e);
    end loop;
    update public.activity_category_summaries s set
        device_seconds = s.device_seconds - v_device,
        duration_seconds = (select coalesce(sum(e.value::double precision), 0)
            from jsonb_each_text(s.device_seconds - v_device) e)
    where s.user_id = auth.uid() and s.workspace_id = p_workspace_id and s.period_start = p_period_start
        and s.period_end = p_period_end and (s.device_seconds -> v_device) is not null
        and not (s.category_key = any (v_keys));
    return query select * from public.activity_category_summaries s
        where s.user_id = auth.uid() and s.workspace_id = p_workspace_id and s.period_start = p_period_start
            and s.period_end = p_period_end;
end
$$;

grant execute on function public.merge_activity_category_summaries(uuid, uuid, timestamptz, timestamptz, jsonb)
    to authenticated;
revoke execute on function public.merge_activity_category_summaries(uuid, uuid, timestamptz, timestamptz, jsonb)
    from anon, public;
