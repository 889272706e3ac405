-- The payments account that receives a workspace's invoice payments is set by the onboarding
-- function alone (with the service role): an owner or admin writing the settings through the API
-- cannot name an account of their own.
create function private.guard_payments_account()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if current_user in ('authenticated', 'anon')
        and ((tg_op = 'INSERT' and new.stripe_connected_account_id is not null)
            or (tg_op = 'UPDATE'
                and new.stripe_connected_account_id is distinct from old.stripe_connected_account_id)) then
        raise exception 'permission denied: the payments account is set by the onboarding only'
            using errcode = '42501';
    end if;
    return new;
end
$$;
revoke execute on function private.guard_payments_account() from public, anon, authenticated;

create trigger workspace_invoice_settings_guard_payments_account
    before insert or update on public.workspace_invoice_settings
    for each row execute function private.guard_payments_account();
