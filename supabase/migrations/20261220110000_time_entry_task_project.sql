-- A time entry that names a task and no project takes the task's project: a device that holds the
-- entry's task id but not the task yet cannot name the project, and its write must not strip the
-- time of it. Invoker rights: only a task the writer may read (one of the row's workspace) is used.
create function private.take_task_project()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if new.project_id is null and new.task_id is not null and new.workspace_id is not null then
        select t.project_id into new.project_id
            from public.tasks t
            where t.id = new.task_id and t.workspace_id = new.workspace_id;
    end if;
    return new;
end
$$;

revoke execute on function private.take_task_project() from public, anon, authenticated;

-- Named to run before time_entries_date_field_changes, which sees the row as it is written.
create trigger time_entries_carry_task_project before insert or update on public.time_entries
    for each row execute function private.take_task_project();
