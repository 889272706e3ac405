-- Invoice numbers are given by the server in one step: the next free number of the workspace's
-- counter is written on the invoice and the counter moves past it in the same transaction, so two
-- devices never give one number and the counter never goes back.

-- Numbers the invoice unless it has one already (a retry whose answer was lost gets the same one)
-- and answers {"invoice": its row, "settings": the workspace's settings row}. The counter's row is
-- locked while the number is chosen; a number another invoice of the workspace holds, bare ("12")
-- or after the prefix ("INV-12"), is skipped. The prefix is the settings' when not blank, else "INV-".
create function public.assign_invoice_number(p_invoice_id uuid)
returns jsonb
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    v_invoice public.invoices;
    v_settings public.workspace_invoice_settings;
    v_prefix text;
    v_number bigint;
begin
    if auth.uid() is null then
        raise exception 'permission denied: not signed in' using errcode = '42501';
    end if;
    select * into v_invoice from public.invoices i where i.id = p_invoice_id for update;
    if not found or not public.can_manage_workspace(v_invoice.workspace_id) then
        raise exception 'invoice not found' using errcode = 'P0002';
    end if;
    insert into public.workspace_invoice_settings (workspace_id) values (v_invoice.workspace_id)
        on conflict (workspace_id) do nothing;
    select * into v_settings from public.workspace_invoice_settings s
        where s.workspace_id = v_invoice.workspace_id for update;
    if btrim(v_invoice.invoice_number, E' \t\n\r') <> '' then
        return jsonb_build_object('invoice', to_jsonb(v_invoice), 'settings', to_jsonb(v_settings));
    end if;
    v_prefix := case when btrim(v_settings.invoice_prefix, E' \t\n\r') <> '' then v_settings.invoice_prefix
                     else 'INV-' end;
    v_number := v_settings.next_invoice_number;
    while exists (select 1 from public.invoices i
                  where i.workspace_id = v_invoice.workspace_id and i.id <> p_invoice_id
                      and i.invoice_number in (v_number::text, v_prefix || v_number::text)) loop
        v_number := v_number + 1;
    end loop;
    if v_number >= 2147483647 then
        raise exception 'the next invoice number is too large' using errcode = '22003';
    end if;
    update public.invoices set invoice_number = v_number::text, invoice_prefix = v_prefix
        where id = p_invoice_id returning * into v_invoice;
    update public.workspace_invoice_settings
        set next_invoice_number = greatest(next_invoice_number, v_number + 1)
        where id = v_settings.id returning * into v_settings;
    return jsonb_build_object('invoice', to_jsonb(v_invoice), 'settings', to_jsonb(v_settings));
end
$$;
revoke execute on function public.assign_invoice_number(uuid) from public, anon;
grant execute on function public.assign_invoice_number(uuid) to authenticated;

-- Devices read the settings again when another changes them.
alter publication supabase_realtime add table public.workspace_invoice_settings;
