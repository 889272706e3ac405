-- Invoices, their lines, the workspace's invoice settings, activity rules and sessions and AI reports
-- date each field they change as clients, projects and tasks do (private.date_field_changes): the
-- writer sends field_changed_at (column -> when it changed the field, on the server's clock); a field
-- written without a time dates from changed_at.

alter table public.invoices add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.invoice_line_items add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.workspace_invoice_settings add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.activity_rules add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.activity_sessions add column field_changed_at jsonb not null default '{}'::jsonb;
alter table public.ai_reports add column field_changed_at jsonb not null default '{}'::jsonb;

-- Named after the tables' date_change triggers, so they run after them.
create trigger invoices_date_field_changes before insert or update on public.invoices
    for each row execute function private.date_field_changes();
create trigger invoice_line_items_date_field_changes before insert or update on public.invoice_line_items
    for each row execute function private.date_field_changes();
create trigger workspace_invoice_settings_date_field_changes
    before insert or update on public.workspace_invoice_settings
    for each row execute function private.date_field_changes();
create trigger activity_rules_date_field_changes before insert or update on public.activity_rules
    for each row execute function private.date_field_changes();
create trigger activity_sessions_date_field_changes before insert or update on public.activity_sessions
    for each row execute function private.date_field_changes();
create trigger ai_reports_date_field_changes before insert or update on public.ai_reports
    for each row execute function private.date_field_changes();

-- As before, with field_changed_at: when each field a rule carries was changed, on the server's clock.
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
                    learned_work_type, is_enabled, changed_at, field_changed_at)
                values (v_id, auth.uid(), (r ->> 'workspace_id')::uuid, (r ->> 'task_id')::uuid, r ->> 'match_kind',
                    r ->> 'pattern', r ->> 'note', r ->> 'learned_work_type',
                    coalesce((r ->> 'is_enabled')::boolean, true), (r ->> 'changed_at')::timestamptz,
                    coalesce(r -> 'field_changed_at', '{}'::jsonb));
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
                changed_at = (r ->> 'changed_at')::timestamptz,
                field_changed_at = coalesce(r -> 'field_changed_at', v_stored.field_changed_at)
            where id = v_id;
        end if;
        return query select * from public.activity_rules where id = v_id;
    end loop;
end
$$;
