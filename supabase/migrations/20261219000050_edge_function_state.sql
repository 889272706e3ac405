-- What the edge functions keep for themselves, in the private schema the API does not serve: only
-- the functions (with the service's own rights) read and write these tables.

-- AI report generations: the jobs a caller polls, and the count the rate limit reads.
create table private.ai_report_jobs (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references auth.users (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    status text not null default 'queued'
        constraint ai_report_jobs_status_check check (status in ('queued', 'running', 'completed', 'failed')),
    async boolean not null default false,
    progress_pct integer not null default 0,
    report_id uuid,
    error_message text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index idx_ai_report_jobs_user_created on private.ai_report_jobs (user_id, created_at);

-- An invoice being handed to the mail service: a second send meanwhile is refused.
create table private.invoice_mail_sends (
    invoice_id uuid primary key references public.invoices (id) on delete cascade,
    started_at timestamptz not null default now()
);

-- A workspace's payments account while its onboarding runs, and the one-time return link (its
-- SHA-256 only).
create table private.stripe_onboarding (
    workspace_id uuid primary key references public.workspaces (id) on delete cascade,
    account_id text not null,
    token_hash text,
    expires_at timestamptz not null
);

-- Asana and Linear: each person's connection (the provider's tokens stay here), the connect
-- attempts (state and PKCE challenge), the workspaces' project links and the items imported as tasks.
create table private.work_management_connections (
    user_id uuid not null references auth.users (id) on delete cascade,
    provider text not null,
    access_token text not null,
    refresh_token text,
    expires_at timestamptz,
    account_name text,
    connected_at timestamptz not null default now(),
    primary key (user_id, provider)
);
create table private.work_management_attempts (
    state text primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    provider text not null,
    code_challenge text not null,
    code_hash text,
    completed_at timestamptz,
    created_at timestamptz not null default now()
);
create table private.work_management_links (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    velto_project_id uuid not null references public.projects (id) on delete cascade,
    provider text not null,
    external_project_id text not null,
    external_project_name text,
    external_parent_id text,
    external_parent_name text,
    updated_at timestamptz not null default now()
);
create unique index idx_work_management_links_project
    on private.work_management_links (velto_project_id, provider, external_project_id);
create table private.work_management_imports (
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    provider text not null,
    external_task_id text not null,
    task_id uuid not null,
    created_at timestamptz not null default now(),
    primary key (workspace_id, provider, external_task_id)
);
