-- Share links of AI reports. A link carries a random token; the table keeps only its SHA-256, the
-- report, the workspace, who made it and when it stops working. Nobody reads or writes the table
-- through the API: the author gets a token from ai_report_create_sharing_token, and the
-- "shared-report" edge function (deployed without JWT verification) reads the report of a token
-- through ai_report_read_shared.

create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;

create table public.ai_report_sharing_tokens (
    id uuid primary key default gen_random_uuid(),
    token_hash text not null,
    report_id uuid not null references public.ai_reports (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    created_by uuid not null references auth.users (id) on delete cascade,
    expires_at timestamptz not null,
    created_at timestamptz not null default now()
);
create unique index idx_ai_report_sharing_tokens_hash on public.ai_report_sharing_tokens (token_hash);

-- Row-level security with no policy: no role of the API reaches a row.
alter table public.ai_report_sharing_tokens enable row level security;
revoke all on public.ai_report_sharing_tokens from public, anon, authenticated;

-- The parameters arrive as texts (the program sends strings) and are checked here, so a malformed
-- one is a 22023 rather than a cast failure.
create function public.ai_report_create_sharing_token(
    p_report_id text, p_expires_hours text, p_workspace_id text)
returns table (token text, expires_at timestamptz, report_id uuid)
language plpgsql
volatile
security definer
set search_path = public, pg_temp
as $$
declare
    v_uuid constant text := '^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$';
    v_report uuid;
    v_workspace uuid;
    v_hours integer;
    v_author uuid;
    v_token text;
    v_expires timestamptz;
begin
    if auth.uid() is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    if p_report_id is null or p_report_id !~ v_uuid
        or p_workspace_id is null or p_workspace_id !~ v_uuid then
        raise exception 'invalid report or workspace id' using errcode = '22023';
    end if;
    if p_expires_hours is null or p_expires_hours !~ '^[0-9]{1,7}$'
        or p_expires_hours::integer not between 1 and 876000 then
        raise exception 'p_expires_hours must be between 1 and 876000' using errcode = '22023';
    end if;
    v_report := p_report_id::uuid;
    v_workspace := p_workspace_id::uuid;
    v_hours := p_expires_hours::integer;

    if not public.is_workspace_member(v_workspace) then
        raise exception 'not a member of this workspace' using errcode = '42501';
    end if;
    select r.user_id into v_author
        from public.ai_reports r
        where r.id = v_report and r.workspace_id = v_workspace and not r.is_archived;
    if not found then
        raise exception 'report not found' using errcode = 'P0002';
    end if;
    -- Only the author may archive the report; sharing it is theirs alone too.
    if v_author <> auth.uid() then
        raise exception 'not authorized to share this report' using errcode = '42501';
    end if;

    v_token := translate(encode(extensions.gen_random_bytes(32), 'base64'), E'+/=\n', '-_');
    v_expires := now() + make_interval(hours => v_hours);
    insert into public.ai_report_sharing_tokens (token_hash, report_id, workspace_id, created_by, expires_at)
        values (encode(sha256(convert_to(v_token, 'UTF8')), 'hex'), v_report, v_workspace, auth.uid(), v_expires);
    return query select v_token, v_expires, v_report;
end
$$;
revoke execute on function public.ai_report_create_sharing_token(text, text, text) from public;
grant execute on function public.ai_report_create_sharing_token(text, text, text) to anon, authenticated;

-- The report of a valid, unexpired token of a report not archived; nothing for anything else.
create function public.ai_report_read_shared(p_token text)
returns table (title text, date_start date, date_end date, content text)
language sql
stable
security definer
set search_path = public, pg_temp
as $$
    select r.title, r.date_start, r.date_end, r.content
    from public.ai_report_sharing_tokens t
    join public.ai_reports r on r.id = t.report_id and r.workspace_id = t.workspace_id
    where p_token is not null
      and t.token_hash = encode(sha256(convert_to(p_token, 'UTF8')), 'hex')
      and t.expires_at > now()
      and not r.is_archived
$$;
revoke execute on function public.ai_report_read_shared(text) from public;
grant execute on function public.ai_report_read_shared(text) to anon;
