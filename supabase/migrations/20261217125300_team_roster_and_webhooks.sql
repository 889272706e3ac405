-- The Workspace screen: the roster procedures, outgoing webhooks and their delivery logs.
--
-- Delivery goes through pg_net (enable it: Database > Extensions > pg_net). A trigger queues one
-- POST per active hook that lists the event; pg_net sends it after the transaction commits, and
-- refresh_webhook_delivery_logs() copies its answers into the logs. Without pg_net the attempts
-- are logged as failed and the writes go on.

-- Roster guard: nobody changes the role of, or removes, themselves or the owner of record; an
-- admin never removes an owner (the policies of 20261217032000 keep that part).
create function private.is_owner_of_record(p_workspace_id uuid, p_user_id uuid)
returns boolean
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select exists (select 1 from public.workspaces w where w.id = p_workspace_id and w.owner_id = p_user_id)
$$;
revoke execute on function private.is_owner_of_record(uuid, uuid) from public, anon;
grant execute on function private.is_owner_of_record(uuid, uuid) to authenticated;

drop policy workspace_members_delete on public.workspace_members;
create policy workspace_members_delete on public.workspace_members
    for delete to authenticated
    using (public.can_manage_workspace(workspace_id)
        and (role <> 'owner' or private.is_workspace_owner(workspace_id))
        and user_id <> auth.uid()
        and not private.is_owner_of_record(workspace_id, user_id));

create function private.refuse_roster_head_change() returns trigger
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is not null and new.role is distinct from old.role
            and (old.user_id = auth.uid() or private.is_owner_of_record(old.workspace_id, old.user_id)) then
        raise exception 'permission denied: nobody changes their own role or the owner''s' using errcode = '42501';
    end if;
    return new;
end
$$;
revoke execute on function private.refuse_roster_head_change() from public, anon;
create trigger workspace_members_roster_heads before update of role on public.workspace_members
    for each row execute function private.refuse_roster_head_change();

-- The roster: members with their addresses (owners, admins, members, each by address), then the
-- pending invitations. Members of the workspace only.
create function public.team_get_workspace_roster(p_workspace_id uuid)
returns table (row_type text, user_id uuid, invite_id uuid, email text, role text, status text)
language plpgsql
stable
security definer
set search_path = public, pg_temp
as $$
begin
    if public.workspace_role(p_workspace_id) is null then
        raise exception 'You are not a member of this workspace.' using errcode = '42501';
    end if;
    return query
        select r.row_type, r.user_id, r.invite_id, r.email, r.role, r.status
        from (
            select 'member'::text as row_type, m.user_id, null::uuid as invite_id, u.email::text as email, m.role,
                   'active'::text as status, 0 as part,
                   case m.role when 'owner' then 0 when 'admin' then 1 else 2 end as rank,
                   null::timestamptz as created
            from public.workspace_members m join auth.users u on u.id = m.user_id
            where m.workspace_id = p_workspace_id
            union all
            select 'invite', null, i.id, i.email, i.role, i.status, 1, 0, i.created_at
            from public.workspace_invites i
            where i.workspace_id = p_workspace_id and i.status = 'pending'
        ) r
        order by r.part, r.rank, r.created, lower(r.email), r.email;
end
$$;

create function public.team_remove_workspace_member(p_workspace_id uuid, p_user_id uuid)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_caller text := public.workspace_role(p_workspace_id);
    v_target text;
begin
    if v_caller is null or v_caller not in ('owner', 'admin') then
        raise exception 'Only workspace owners and admins can remove members.' using errcode = '42501';
    end if;
    if p_user_id = auth.uid() then
        raise exception 'You cannot remove yourself from the workspace.' using errcode = '42501';
    end if;
    if private.is_owner_of_record(p_workspace_id, p_user_id) then
        raise exception 'The workspace owner cannot be removed.' using errcode = '42501';
    end if;
    select m.role into v_target from public.workspace_members m
        where m.workspace_id = p_workspace_id and m.user_id = p_user_id;
    if v_target is null then
        return;
    end if;
    if v_caller <> 'owner' and v_target = 'owner' then
        raise exception 'Admins cannot remove an owner.' using errcode = '42501';
    end if;
    delete from public.workspace_members m where m.workspace_id = p_workspace_id and m.user_id = p_user_id;
end
$$;

create function public.team_cancel_workspace_invite(p_workspace_id uuid, p_invite_id uuid)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    if not public.can_manage_workspace(p_workspace_id) then
        raise exception 'Only workspace owners and admins can cancel invitations.' using errcode = '42501';
    end if;
    update public.workspace_invites set status = 'cancelled'
        where id = p_invite_id and workspace_id = p_workspace_id and status = 'pending'
          and (role <> 'owner' or private.is_workspace_owner(p_workspace_id));
end
$$;

revoke execute on function public.team_get_workspace_roster(uuid) from public, anon;
revoke execute on function public.team_remove_workspace_member(uuid, uuid) from public, anon;
revoke execute on function public.team_cancel_workspace_invite(uuid, uuid) from public, anon;
grant execute on function public.team_get_workspace_roster(uuid) to authenticated;
grant execute on function public.team_remove_workspace_member(uuid, uuid) to authenticated;
grant execute on function public.team_cancel_workspace_invite(uuid, uuid) to authenticated;

-- Request-forgery guard: a hook's address is https on a public host. A name that resolves to a
-- private address is beyond SQL (see the README).
create function private.webhook_url_refusal(p_url text)
returns text
language plpgsql
immutable
set search_path = pg_catalog, pg_temp
as $$
declare
    v_parts text[];
    v_host text;
    v_address inet;
begin
    v_parts := regexp_match(p_url, '^([A-Za-z][A-Za-z0-9+.-]*)://(?:[^/?#@]*@)?(\[[^]/?#]*\]|[^/?#:]*)(?::[0-9]*)?(?:[/?#].*)?$');
    if v_parts is null or lower(v_parts[1]) <> 'https' then
        return 'Webhook addresses must use https.';
    end if;
    v_host := rtrim(lower(btrim(v_parts[2], '[]')), '.');
    if v_host = '' then
        return 'A webhook address needs a host.';
    end if;
    if v_host = 'localhost' or v_host like '%.localhost' or v_host like '%.local' or v_host like '%.internal' then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    -- Numbers in shorthand (2130706433, 0x7f.1) reach loopback through some resolvers: refused.
    if v_host ~ '^[0-9a-fx.]+$' and v_host ~ '^(0x[0-9a-f]+|[0-9]+)(\.(0x[0-9a-f]+|[0-9]+))*$'
            and v_host !~ '^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$' then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    begin
        v_address := v_host::inet;
    exception when others then
        return null;
    end;
    if v_address <<= '0.0.0.0/8' or v_address <<= '10.0.0.0/8' or v_address <<= '100.64.0.0/10'
            or v_address <<= '127.0.0.0/8' or v_address <<= '169.254.0.0/16' or v_address <<= '172.16.0.0/12'
            or v_address <<= '192.168.0.0/16' or v_address <<= '::/128' or v_address <<= '::1/128'
            or v_address <<= '::ffff:0:0/96' or v_address <<= 'fc00::/7' or v_address <<= 'fe80::/10' then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    return null;
end
$$;
revoke execute on function private.webhook_url_refusal(text) from public, anon;
grant execute on function private.webhook_url_refusal(text) to authenticated;

create table public.webhook_subscriptions (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    url text not null,
    events text[] not null,
    is_active boolean not null default true,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_webhook_subscriptions_workspace on public.webhook_subscriptions (workspace_id);
create trigger webhook_subscriptions_stamp_updated_at before insert or update on public.webhook_subscriptions
    for each row execute function private.stamp_updated_at();

create function private.refuse_webhook_url() returns trigger
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    v_refusal text := private.webhook_url_refusal(new.url);
begin
    if v_refusal is not null then
        raise exception '%', v_refusal using errcode = '23514';
    end if;
    return new;
end
$$;
revoke execute on function private.refuse_webhook_url() from public, anon;
create trigger webhook_subscriptions_url_guard before insert or update of url on public.webhook_subscriptions
    for each row execute function private.refuse_webhook_url();

alter table public.webhook_subscriptions enable row level security;
create policy webhook_subscriptions_read on public.webhook_subscriptions
    for select to authenticated using (public.is_workspace_member(workspace_id));
create policy webhook_subscriptions_create on public.webhook_subscriptions
    for insert to authenticated with check (public.can_manage_workspace(workspace_id));
create policy webhook_subscriptions_update on public.webhook_subscriptions
    for update to authenticated
    using (public.can_manage_workspace(workspace_id)) with check (public.can_manage_workspace(workspace_id));
create policy webhook_subscriptions_delete on public.webhook_subscriptions
    for delete to authenticated using (public.can_manage_workspace(workspace_id));
revoke all on public.webhook_subscriptions from anon;
grant select, insert, update, delete on public.webhook_subscriptions to authenticated;

-- One attempt per hook and event. Members read them; only the backend writes (no write policy
-- and no write grant). Kept 30 days; a deleted hook's attempts keep their rows without its id.
create table public.webhook_delivery_logs (
    id uuid primary key not null default gen_random_uuid(),
    webhook_subscription_id uuid references public.webhook_subscriptions (id) on delete set null,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    event text not null,
    status text not null default 'pending',
    response_status_code integer,
    error_message text,
    attempted_at timestamptz not null default now(),
    completed_at timestamptz
);
create index idx_webhook_delivery_logs_subscription
    on public.webhook_delivery_logs (webhook_subscription_id, attempted_at desc);
alter table public.webhook_delivery_logs enable row level security;
create policy webhook_delivery_logs_read on public.webhook_delivery_logs
    for select to authenticated using (public.is_workspace_member(workspace_id));
revoke all on public.webhook_delivery_logs from anon, authenticated;
grant select on public.webhook_delivery_logs to authenticated;

-- Which pg_net request carries which attempt.
create table private.webhook_requests (
    request_id bigint primary key,
    log_id uuid not null references public.webhook_delivery_logs (id) on delete cascade
);
revoke all on private.webhook_requests from public, anon, authenticated;

create function private.queue_webhook_event(p_workspace_id uuid, p_event text, p_row jsonb)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_hook record;
    v_log uuid;
    v_request bigint;
    v_refusal text;
    v_has_net boolean := false;
begin
    if p_workspace_id is null then
        return;
    end if;
    if exists (select 1 from pg_namespace where nspname = 'net') then
        v_has_net := to_regprocedure('net.http_post(text,jsonb,jsonb,jsonb,integer)') is not null;
    end if;
    for v_hook in
        select h.id, h.url from public.webhook_subscriptions h
        where h.workspace_id = p_workspace_id and h.is_active and p_event = any (h.events)
        order by h.created_at
    loop
        v_log := gen_random_uuid();
        v_refusal := private.webhook_url_refusal(v_hook.url);
        insert into public.webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, status)
            values (v_log, v_hook.id, p_workspace_id, p_event, 'pending');
        if v_refusal is not null or not v_has_net then
            update public.webhook_delivery_logs
                set status = 'failed', completed_at = now(),
                    error_message = coalesce(v_refusal, 'pg_net is not enabled on this project.')
                where id = v_log;
            continue;
        end if;
        execute 'select net.http_post(url => $1, body => $2, headers => $3, timeout_milliseconds => 10000)'
            into v_request
            using v_hook.url,
                jsonb_build_object('event', p_event, 'workspace_id', p_workspace_id,
                    'occurred_at', to_char(now() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
                    'data', p_row),
                jsonb_build_object('Content-Type', 'application/json', 'X-Velto-Event', p_event,
                    'X-Velto-Delivery', v_log::text);
        insert into private.webhook_requests (request_id, log_id) values (v_request, v_log);
    end loop;
end
$$;
revoke execute on function private.queue_webhook_event(uuid, text, jsonb) from public, anon, authenticated;

create function private.webhook_time_entry_events() returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    if tg_op = 'INSERT' then
        perform private.queue_webhook_event(new.workspace_id,
            case when new.ended_at is null then 'time_entry.started' else 'time_entry.stopped' end, to_jsonb(new));
    elsif old.ended_at is null and new.ended_at is not null then
        perform private.queue_webhook_event(new.workspace_id, 'time_entry.stopped', to_jsonb(new));
    end if;
    return null;
end
$$;
revoke execute on function private.webhook_time_entry_events() from public, anon, authenticated;
create trigger time_entries_webhooks after insert or update of ended_at on public.time_entries
    for each row execute function private.webhook_time_entry_events();

create function private.webhook_invoice_events() returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    if new.status = 'paid' and (tg_op = 'INSERT' or old.status is distinct from 'paid') then
        perform private.queue_webhook_event(new.workspace_id, 'invoice.paid', to_jsonb(new));
    end if;
    return null;
end
$$;
revoke execute on function private.webhook_invoice_events() from public, anon, authenticated;
create trigger invoices_webhooks after insert or update of status on public.invoices
    for each row execute function private.webhook_invoice_events();

-- Copies pg_net's answers into the caller's workspaces' attempts: 2xx "sent", any other status
-- "failed" with its code, no answer "failed" with pg_net's error. Drops attempts older than 30 days.
create function public.refresh_webhook_delivery_logs()
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null then
        raise exception 'permission denied for function refresh_webhook_delivery_logs' using errcode = '42501';
    end if;
    delete from public.webhook_delivery_logs where attempted_at < now() - interval '30 days';
    if not exists (select 1 from pg_namespace where nspname = 'net') then
        return;
    end if;
    if to_regclass('net._http_response') is null then
        return;
    end if;
    execute $sql$
        update public.webhook_delivery_logs l
        set status = case when r.status_code between 200 and 299 then 'sent' else 'failed' end,
            response_status_code = r.status_code,
            error_message = case
                when r.status_code is not null then null
                when r.timed_out then 'Timed out'
                else coalesce(r.error_msg, 'No answer') end,
            completed_at = coalesce(r.created, now())
        from private.webhook_requests q join net._http_response r on r.id = q.request_id
        where q.log_id = l.id and l.status = 'pending' and public.workspace_role(l.workspace_id) is not null
    $sql$;
end
$$;
revoke execute on function public.refresh_webhook_delivery_logs() from public, anon;
grant execute on function public.refresh_webhook_delivery_logs() to authenticated;
