-- The preferences that follow a person date their changes as the other synced rows do
-- (private.date_change): a field two computers changed goes to the change made later.

alter table public.user_preferences add column changed_at timestamptz not null default now();

create trigger user_preferences_date_change before insert or update on public.user_preferences
    for each row execute function private.date_change();
