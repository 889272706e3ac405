-- Clients, projects, tasks, AI reports and activity sessions date their changes as invoices do
-- (private.date_change): a field two devices changed goes to the change made later, not to the
-- upload that reached the server later.

alter table public.clients add column changed_at timestamptz not null default now();
alter table public.projects add column changed_at timestamptz not null default now();
alter table public.tasks add column changed_at timestamptz not null default now();
alter table public.ai_reports add column changed_at timestamptz not null default now();
alter table public.activity_sessions add column changed_at timestamptz not null default now();

create trigger clients_date_change before insert or update on public.clients
    for each row execute function private.date_change();
create trigger projects_date_change before insert or update on public.projects
    for each row execute function private.date_change();
create trigger tasks_date_change before insert or update on public.tasks
    for each row execute function private.date_change();
create trigger ai_reports_date_change before insert or update on public.ai_reports
    for each row execute function private.date_change();
create trigger activity_sessions_date_change before insert or update on public.activity_sessions
    for each row execute function private.date_change();
