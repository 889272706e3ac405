-- access: workspace=workspace_id read_roles=owner,admin workspace_read_only
-- The ids of deleted invoice lines, written only by the trigger below and read by the workspace's
-- owners and admins: a device that still holds such a line without its server id (its store put back
-- from an older backup) follows the delete instead of writing the line again.
CREATE TABLE deleted_invoice_line_items (
    id uuid PRIMARY KEY NOT NULL,
    workspace_id uuid NOT NULL,
    deleted_at timestamptz NOT NULL DEFAULT (now())
);
CREATE INDEX idx_deleted_invoice_line_items_workspace ON deleted_invoice_line_items (workspace_id);
-- A line going with its invoice (or its workspace) needs no record of its own.
CREATE TRIGGER invoice_line_items_keep_deleted AFTER DELETE ON invoice_line_items
WHEN EXISTS (SELECT 1 FROM invoices i JOIN workspaces w ON w.id = i.workspace_id WHERE i.id = old.invoice_id)
BEGIN
    INSERT OR REPLACE INTO deleted_invoice_line_items (id, workspace_id)
        SELECT old.id, workspace_id FROM invoices WHERE id = old.invoice_id;
END;
