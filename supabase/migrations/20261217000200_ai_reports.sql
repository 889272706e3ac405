-- Generated AI reports. A report is written once by its owner and afterwards only archived
-- (is_archived); every member of the workspace reads the workspace's reports.

create table public.ai_reports (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    report_type text not null,
    title text not null,
    content text not null,
    summary text,
    date_start date not null,
    date_end date not null,
    client_id uuid,
    client_name text,
    project_id uuid,
    project_name text,
    model_used text not null,
    generation_ms integer,
    input_tokens integer,
    output_tokens integer,
    estimated_cost double precision,
    is_deep_analysis boolean not null default false,
    privacy_mode boolean not null default false,
    template_version integer not null default 1,
    is_archived boolean not null default false,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_ai_reports_workspace_created on public.ai_reports (workspace_id, created_at);

-- The server's clock orders changes: every update moves updated_at on, so an archive is newer
-- than the row the devices hold.
create function public.touch_ai_report()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    new.updated_at := greatest(now(), old.updated_at + interval '1 millisecond');
    return new;
end
$$;
create trigger ai_reports_touch
    before update on public.ai_reports
    for each row execute function public.touch_ai_report();

alter table public.ai_reports enable row level security;

-- Members read the workspace's reports; only the owner writes theirs, in a workspace they belong to.
create policy ai_reports_read on public.ai_reports
    for select to authenticated
    using (user_id = auth.uid() or public.is_workspace_member(workspace_id));
create policy ai_reports_create on public.ai_reports
    for insert to authenticated
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy ai_reports_update on public.ai_reports
    for update to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid() and public.is_workspace_member(workspace_id));
create policy ai_reports_delete on public.ai_reports
    for delete to authenticated
    using (user_id = auth.uid());

grant select, insert, update, delete on public.ai_reports to authenticated;
revoke all on public.ai_reports from anon;
