-- An invoice number is given once per workspace and prefix: two devices numbering at the same time
-- cannot both keep it (the second is refused and takes the next number). Unnumbered drafts carry
-- an empty number and are not counted.
create unique index if not exists invoices_workspace_number_key
    on public.invoices (workspace_id, invoice_prefix, invoice_number)
    where invoice_number <> '';
