-- Who gets which rolled-out feature. A rule names a workspace, a user, both or neither (the
-- default); the most specific rule wins. Read only through get_enabled_features_for_context.
CREATE TABLE release_flag_rules (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    feature_key text NOT NULL CHECK (length(trim(feature_key)) > 0),
    workspace_id uuid REFERENCES workspaces(id) ON DELETE CASCADE,
    user_id uuid REFERENCES auth_users(id) ON DELETE CASCADE,
    enabled boolean NOT NULL,
    reason text,
    created_at timestamptz NOT NULL DEFAULT (now())
);
CREATE UNIQUE INDEX release_flag_rules_scope_key
    ON release_flag_rules (feature_key, coalesce(workspace_id, ''), coalesce(user_id, ''));
