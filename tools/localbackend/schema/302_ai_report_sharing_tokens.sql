-- Share links of reports. No access line: nobody reaches the table through REST; only
-- ai_report_create_sharing_token writes it and the "shared-report" page reads it. A token is kept
-- only as its SHA-256 (hex), so the table never holds a working link.
CREATE TABLE ai_report_sharing_tokens (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    token_hash text NOT NULL,
    report_id uuid NOT NULL REFERENCES ai_reports(id) ON DELETE CASCADE,
    workspace_id uuid NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    created_by uuid NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    expires_at timestamptz NOT NULL,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX idx_ai_report_sharing_tokens_hash ON ai_report_sharing_tokens (token_hash);
