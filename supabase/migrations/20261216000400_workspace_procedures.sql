-- Creating a workspace and accepting invitations.

-- A workspace owned by the caller, who becomes its owner member. p_owner_id may only name the caller.
create function public.create_workspace(p_name text, p_owner_id uuid default null)
returns uuid
language plpgsql
security invoker
set search_path = public, pg_temp
as $$
declare
    v_id uuid := gen_random_uuid();
begin
    if auth.uid() is null then
        raise exception 'permission denied for function create_workspace' using errcode = '42501';
    end if;
    if p_owner_id is not null and p_owner_id <> auth.uid() then
        raise exception 'permission denied: p_owner_id must be the signed-in user' using errcode = '42501';
    end if;
    -- The id is made here: the new row is not yet visible to the read policy a RETURNING would need.
    insert into public.workspaces (id, name, owner_id) values (v_id, p_name, auth.uid());
    insert into public.workspace_members (workspace_id, user_id, role) values (v_id, auth.uid(), 'owner');
    return v_id;
end
$$;

-- Joins the caller to every workspace with a pending invitation for their confirmed e-mail address
-- and answers the accepted invitations. The invitee is not a member yet, so this runs with the
-- definer's rights and checks the caller itself.
create function public.team_accept_pending_invites_for_current_user()
returns table (workspace_id uuid, invite_id uuid, role text)
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_email text;
    v_invite record;
begin
    if auth.uid() is null then
        raise exception 'permission denied for function' using errcode = '42501';
    end if;
    select u.email into v_email from auth.users u where u.id = auth.uid() and u.email_confirmed_at is not null;
    if v_email is null then
        return;
    end if;
    for v_invite in
        select i.id, i.workspace_id, i.role from public.workspace_invites i
        where i.status = 'pending' and lower(i.email) = lower(v_email)
        order by i.created_at
    loop
        insert into public.workspace_members (workspace_id, user_id, role)
        values (v_invite.workspace_id, auth.uid(), v_invite.role)
        on conflict do nothing;
        update public.workspace_invites set status = 'accepted', accepted_at = now() where id = v_invite.id;
        workspace_id := v_invite.workspace_id;
        invite_id := v_invite.id;
        role := v_invite.role;
        return next;
    end loop;
end
$$;
