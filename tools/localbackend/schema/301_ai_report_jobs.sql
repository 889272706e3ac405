-- No access line: only the report functions read and write the jobs. Every generation is a
-- row (async ones are the jobs polled), which is also what the rate limit counts.
CREATE TABLE ai_report_jobs (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    async boolean NOT NULL DEFAULT false,
    status text NOT NULL DEFAULT 'queued'
        CONSTRAINT ai_report_jobs_status_check CHECK (status IN ('queued', 'running', 'completed', 'failed')),
    progress_pct integer NOT NULL DEFAULT 0,
    error_message text,
    report_id uuid,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_ai_report_jobs_user_created ON ai_report_jobs (user_id, created_at);
