-- A deleted entry's last values keep when each field was chosen. An upload that brings the entry back
-- (a change made after the delete) keeps those dates for the fields it leaves as they were, as an
-- update over the live row would: a state nobody chose since is not dated by that later write. Its
-- billed time names again the invoice that billed it, while that invoice stands.
-- The keeping trigger copies every column by name.

alter table public.deleted_time_entries add column field_changed_at jsonb not null default '{}'::jsonb;

create function private.keep_deleted_entry_dates()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_kept public.deleted_time_entries%rowtype;
    v_sent jsonb := coalesce(new.field_changed_at, '{}'::jsonb);
    v_key text;
begin
    -- Written over a live row, the upload's own dates merge with that row's.
    if exists (select 1 from public.time_entries e where e.id = new.id) then
        return new;
    end if;
    select * into v_kept from public.deleted_time_entries d where d.id = new.id and d.user_id = new.user_id;
    if not found then
        return new;
    end if;
    if jsonb_typeof(v_sent) = 'object' then
        for v_key in select jsonb_object_keys(v_kept.field_changed_at) loop
            if (to_jsonb(new) -> v_key) is not distinct from (to_jsonb(v_kept) -> v_key)
                    and (not (v_sent ? v_key)
                        or (v_sent ->> v_key)::timestamptz < (v_kept.field_changed_at ->> v_key)::timestamptz) then
                v_sent := jsonb_set(v_sent, array[v_key], v_kept.field_changed_at -> v_key);
            end if;
        end loop;
        new.field_changed_at := v_sent;
    end if;
    if new.invoice_id is null and new.billing_status in ('invoiced', 'paid') then
        new.invoice_id := v_kept.invoice_id;
    end if;
    return new;
end
$$;
revoke execute on function private.keep_deleted_entry_dates() from anon, authenticated, public;

-- Named to run before time_entries_date_field_changes, which dates the row as it is written.
create trigger time_entries_carry_deleted_values before insert on public.time_entries
    for each row execute function private.keep_deleted_entry_dates();
