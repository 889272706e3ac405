-- Activity rules date their changes as the other synced rows do (private.date_change), and the
-- server alone stamps when a rule was made: the procedure no longer takes created_at from the caller.

alter table public.activity_rules add column changed_at timestamptz not null default now();

create trigger activity_rules_date_change before insert or update on public.activity_rules
    for each row execute function private.date_change();

create or replace function public.upsert_activity_rules(p_rules jsonb)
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
                    learned_work_type, is_enabled, changed_at)
                values (v_id, auth.uid(), (r ->> 'workspace_id')::uuid, (r ->> 'task_id')::uuid, r ->> 'match_kind',
                    r ->> 'pattern', r ->> 'note', r ->> 'learned_work_type',
                    coalesce((r ->> 'is_enabled')::boolean, true), (r ->> 'changed_at')::timestamptz);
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
                changed_at = (r ->> 'changed_at')::timestamptz
            where id = v_id;
        end if;
        return query select * from public.activity_rules where id = v_id;
    end loop;
end
$$;
