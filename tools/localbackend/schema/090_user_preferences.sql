-- access: owner=user_id
-- The preferences that follow a person from computer to computer: one row each, theirs alone.
-- The server stamps updated_at on every write; a device writes over the row it last read.
CREATE TABLE user_preferences (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    week_start_day integer NOT NULL DEFAULT 1,
    time_rounding_minutes integer NOT NULL DEFAULT 0,
    created_at timestamptz NOT NULL DEFAULT (now()),
    updated_at timestamptz NOT NULL DEFAULT (now()),
    -- When the latest change the row holds was made, dated by its writer (TableWriter keeps it).
    changed_at timestamptz,
    -- When each field last changed, where its writer dated it (column -> time; TableWriter keeps it).
    field_changed_at jsonb
);
CREATE UNIQUE INDEX user_preferences_user_id_key ON user_preferences (user_id);
