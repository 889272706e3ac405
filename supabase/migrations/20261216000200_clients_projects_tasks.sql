-- Clients, projects and tasks: every member of a workspace reads and edits them.

create table public.clients (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    email text,
    default_rate numeric,
    is_archived boolean not null default false,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
-- One client per name in a workspace, whatever the letter case.
create unique index idx_clients_workspace_name_lower on public.clients (workspace_id, lower(name));

create table public.projects (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    client_id uuid not null references public.clients (id) on delete cascade,
    name text not null,
    color_hex text not null,
    default_rate numeric,
    delivery_mode text default 'ongoing',
    is_archived boolean not null default false,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_projects_workspace_id on public.projects (workspace_id);
create index idx_projects_client_id on public.projects (client_id);

-- The task's owner is kept in user_id.
create table public.tasks (
    id uuid primary key not null default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    project_id uuid not null references public.projects (id) on delete cascade,
    user_id uuid references auth.users (id) on delete set null,
    name text not null,
    note text,
    color_hex text,
    hourly_rate numeric,
    is_billable boolean not null default true,
    is_archived boolean not null default false,
    estimated_hours double precision,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_tasks_workspace_id on public.tasks (workspace_id);
create index idx_tasks_project_id on public.tasks (project_id);

alter table public.clients enable row level security;
alter table public.projects enable row level security;
alter table public.tasks enable row level security;

create policy clients_members on public.clients
    for all to authenticated
    using (public.is_workspace_member(workspace_id))
    with check (public.is_workspace_member(workspace_id));
create policy projects_members on public.projects
    for all to authenticated
    using (public.is_workspace_member(workspace_id))
    with check (public.is_workspace_member(workspace_id));
create policy tasks_members on public.tasks
    for all to authenticated
    using (public.is_workspace_member(workspace_id))
    with check (public.is_workspace_member(workspace_id) and public.may_name_user(workspace_id, user_id));
