-- When each field of a row last changed, on the server's clock: a field two devices changed goes to
-- the change of that field made later, not to the device whose latest change of any field is later.
-- The writer sends field_changed_at (column -> when it changed the field, on the server's clock);
-- the server keeps per field the later of that and the time held, never later than now. A field
-- written without a time of its own (an older writer) drops its entry and dates from changed_at.
create function private.date_field_changes()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
declare
    v_held jsonb := '{}'::jsonb;
    v_sent jsonb := coalesce(new.field_changed_at, '{}'::jsonb);
    v_kept jsonb;
    v_key text;
    v_at timestamptz;
begin
    if tg_op = 'UPDATE' then
        v_held := coalesce(old.field_changed_at, '{}'::jsonb);
        -- An update that names no times leaves the column as it was.
        if new.field_changed_at is not distinct from old.field_changed_at then
            v_sent := '{}'::jsonb;
        end if;
    end if;
    if jsonb_typeof(v_sent) is distinct from 'object' then
        raise exception 'field_changed_at must be an object of times' using errcode = '22023';
    end if;
    v_kept := v_held;
    if tg_op = 'UPDATE' then
        for v_key in select jsonb_object_keys(v_held) loop
            if not (v_sent ? v_key) and (to_jsonb(new) -> v_key) is distinct from (to_jsonb(old) -> v_key) then
                v_kept := v_kept - v_key;
            end if;
        end loop;
    end if;
    for v_key in select jsonb_object_keys(v_sent) loop
        v_at := least((v_sent ->> v_key)::timestamptz, now());
        if v_held ? v_key and (v_held ->> v_key)::timestamptz > v_at then
            v_at := (v_held ->> v_key)::timestamptz;
        end if;
        v_kept := jsonb_set(v_kept, array[v_key], to_jsonb(v_at));
    end loop;
    new.field_changed_at := v_kept;
    return new;
end
$$;
revoke execute on function private.date_field_changes() from public, anon, authenticated;

alter table public.clients add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.projects add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.tasks add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.user_preferences add column field_changed_at jsonb not null default '{}'::jsonb;

-- Named after the tables' date_change triggers, so they run after them.
create trigger clients_date_field_changes before insert or update on public.clients
    for each row execute function private.date_field_changes();
create trigger projects_date_field_changes before insert or update on public.projects
    for each row execute function private.date_field_changes();
create trigger tasks_date_field_changes before insert or update on public.tasks
    for each row execute function private.date_field_changes();
create trigger user_preferences_date_field_changes before insert or update on public.user_preferences
    for each row execute function private.date_field_changes();
