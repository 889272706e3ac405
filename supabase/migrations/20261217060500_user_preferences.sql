-- The preferences that follow a person from computer to computer: the first day of the week and
-- the rounding step of time entries, one row per person, read and written by that person alone.
-- The server stamps updated_at on every insert and update; a device writes over the row it last
-- read (an update filtered on that updated_at, or an insert that leaves an existing row alone).

create table public.user_preferences (
    id uuid primary key not null default gen_random_uuid(),
    user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
    week_start_day integer not null default 1,
    time_rounding_minutes integer not null default 0,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    constraint user_preferences_user_id_key unique (user_id)
);

alter table public.user_preferences enable row level security;
create policy user_preferences_read on public.user_preferences
    for select to authenticated using (user_id = auth.uid());
create policy user_preferences_create on public.user_preferences
    for insert to authenticated with check (user_id = auth.uid());
create policy user_preferences_update on public.user_preferences
    for update to authenticated using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy user_preferences_delete on public.user_preferences
    for delete to authenticated using (user_id = auth.uid());

create trigger user_preferences_stamp_updated_at before insert or update on public.user_preferences
    for each row execute function private.stamp_updated_at();

grant select, insert, update, delete on public.user_preferences to authenticated;
