-- No access line: only the "work-management" function reads and writes these. A person's
-- connection to the stand-in providers, the connect attempts (PKCE challenge, the code only as
-- its SHA-256), the workspaces' project links and the issues imported as tasks.
CREATE TABLE work_management_connections (
    user_id uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    provider text NOT NULL,
    connected_at timestamptz NOT NULL DEFAULT (now()),
    PRIMARY KEY (user_id, provider)
);
CREATE TABLE work_management_attempts (
    state text PRIMARY KEY NOT NULL,
    user_id uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    provider text NOT NULL,
    code_challenge text NOT NULL,
    code_hash text,
    code_issued_at timestamptz,
    denied boolean NOT NULL DEFAULT false,
    completed_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE TABLE work_management_links (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    velto_project_id uuid NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    provider text NOT NULL,
    external_project_id text NOT NULL,
    external_project_name text,
    external_parent_id text,
    external_parent_name text,
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX idx_work_management_links_project
    ON work_management_links (velto_project_id, provider, external_project_id);
CREATE TABLE work_management_imports (
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    provider text NOT NULL,
    external_task_id text NOT NULL,
    task_id uuid NOT NULL,
    created_at timestamptz NOT NULL DEFAULT (now()),
    PRIMARY KEY (workspace_id, provider, external_task_id)
);
