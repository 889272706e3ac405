-- What a hosted project provides before its migrations run: the API roles, the auth schema with
-- auth.uid() reading the request's JWT claims, and the storage schema's tables.
create role anon nologin;
create role authenticated nologin;

create schema auth;
create table auth.users (
    id uuid primary key,
    email text,
    email_confirmed_at timestamptz
);
create function auth.uid() returns uuid
language sql stable
as $$
    select nullif(nullif(current_setting('request.jwt.claims', true), '')::json ->> 'sub', '')::uuid
$$;
grant usage on schema auth to anon, authenticated;
grant execute on function auth.uid() to anon, authenticated;

create schema storage;
create table storage.buckets (
    id text primary key,
    name text not null,
    public boolean not null default false
);
create table storage.objects (
    id uuid primary key default gen_random_uuid(),
    bucket_id text references storage.buckets (id),
    name text not null,
    owner uuid default auth.uid(),
    created_at timestamptz default now()
);
alter table storage.objects enable row level security;
create function storage.foldername(name text) returns text[]
language plpgsql immutable
as $$
declare
    parts text[] := string_to_array(name, '/');
begin
    return parts[1:array_length(parts, 1) - 1];
end
$$;
grant usage on schema storage to anon, authenticated;
grant select, insert, update, delete on storage.objects to anon, authenticated;
grant select on storage.buckets to anon, authenticated;

-- pg_net as far as the webhooks use it: queued requests, and the answers its worker records.
create schema net;
create table net.http_request_queue (
    id bigserial primary key,
    method text not null default 'POST',
    url text not null,
    headers jsonb,
    body jsonb,
    timeout_milliseconds integer
);
create table net._http_response (
    id bigint primary key,
    status_code integer,
    content_type text,
    headers jsonb,
    content text,
    timed_out boolean,
    error_msg text,
    created timestamptz not null default now()
);
create function net.http_post(url text, body jsonb default '{}'::jsonb, params jsonb default '{}'::jsonb,
    headers jsonb default '{"Content-Type": "application/json"}'::jsonb, timeout_milliseconds integer default 5000)
returns bigint
language sql
as $$
    insert into net.http_request_queue (url, headers, body, timeout_milliseconds)
        values (url, headers, body, timeout_milliseconds)
    returning id
$$;
