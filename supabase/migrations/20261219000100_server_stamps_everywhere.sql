-- The server's clock dates the rows of activity capture and AI reports as it does every other
-- synced table: created_at by its column default, updated_at on every insert and update, whatever
-- a device sends.

create trigger activity_rules_stamp_updated_at before insert or update on public.activity_rules
    for each row execute function private.stamp_updated_at();
create trigger activity_sessions_stamp_updated_at before insert or update on public.activity_sessions
    for each row execute function private.stamp_updated_at();
create trigger activity_category_summaries_stamp_updated_at
    before insert or update on public.activity_category_summaries
    for each row execute function private.stamp_updated_at();
create trigger ai_reports_stamp_updated_at before insert or update on public.ai_reports
    for each row execute function private.stamp_updated_at();
