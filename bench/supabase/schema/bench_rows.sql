-- access: owner=user_id
CREATE TABLE bench_rows (
    id uuid PRIMARY KEY NOT NULL DEFAULT (gen_random_uuid()),
    user_id uuid NOT NULL DEFAULT (auth_uid()) REFERENCES auth_users(id) ON DELETE CASCADE,
    name text NOT NULL,
    note text,
    seconds integer NOT NULL,
    is_billable boolean NOT NULL DEFAULT true,
    started_at timestamptz NOT NULL
);
