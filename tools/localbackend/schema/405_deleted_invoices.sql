-- access: workspace=workspace_id read_roles=owner,admin workspace_read_only
-- The ids of deleted invoices, written only by the trigger below and read by the workspace's owners
-- and admins: a device that still holds such an invoice as a draft never uploaded (its store put
-- back from an older backup) follows the delete instead of writing the invoice again.
CREATE TABLE deleted_invoices (
    id uuid PRIMARY KEY NOT NULL,
    workspace_id uuid NOT NULL,
    deleted_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_deleted_invoices_workspace ON deleted_invoices (workspace_id);
-- Deleting a workspace keeps nothing of it.
CREATE TRIGGER invoices_keep_deleted AFTER DELETE ON invoices
WHEN EXISTS (SELECT 1 FROM workspaces WHERE id = old.workspace_id)
BEGIN
    INSERT OR REPLACE INTO deleted_invoices (id, workspace_id) VALUES (old.id, old.workspace_id);
END;
