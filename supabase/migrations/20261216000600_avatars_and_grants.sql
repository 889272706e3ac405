-- The "avatars" bucket: public read; a user writes only under their own folder (<user id>/… or
-- users/<user id>/…), a workspace owner or admin under the workspace's (workspaces/<workspace id>/…).

insert into storage.buckets (id, name, public)
values ('avatars', 'avatars', true)
on conflict (id) do nothing;

create function public.may_write_avatar_path(p_name text)
returns boolean
language sql
stable
security invoker
set search_path = public, pg_temp
as $$
    select case (storage.foldername(p_name))[1]
        when auth.uid()::text then true
        when 'users' then (storage.foldername(p_name))[2] = auth.uid()::text
        when 'workspaces' then
            coalesce((storage.foldername(p_name))[2]
                ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$', false)
            and public.can_manage_workspace(((storage.foldername(p_name))[2])::uuid)
        else false
    end
$$;

create policy avatars_read on storage.objects
    for select using (bucket_id = 'avatars');
create policy avatars_create on storage.objects
    for insert to authenticated
    with check (bucket_id = 'avatars' and public.may_write_avatar_path(name));
create policy avatars_update on storage.objects
    for update to authenticated
    using (bucket_id = 'avatars' and public.may_write_avatar_path(name))
    with check (bucket_id = 'avatars' and public.may_write_avatar_path(name));
create policy avatars_delete on storage.objects
    for delete to authenticated
    using (bucket_id = 'avatars' and public.may_write_avatar_path(name));

-- Signed-in users reach the tables through row-level security; anonymous callers reach nothing.
grant usage on schema public to anon, authenticated;
grant select, insert, update, delete on all tables in schema public to authenticated;
revoke all on all tables in schema public from anon;
grant execute on all functions in schema public to authenticated;
revoke execute on all functions in schema public from anon, public;
