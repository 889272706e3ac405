-- Money in a stated range, the program's: at most 15 digits before the point, 28 after it and 38 in
-- all, refused (never rounded) outside it. Every value stored is one the program holds digit for
-- digit, and no sum of them overflows. A domain rather than numeric(p, s): a scale on the type
-- would round silently and pad every value with zeros on the wire.
create domain public.money_amount as numeric
    constraint money_amount_check check (value is null or (abs(value) < 1e15 and scale(value) <= 28
        and length(ltrim(replace(abs(value)::text, '.', ''), '0')) <= 38));

alter table public.clients alter column default_rate type public.money_amount;
alter table public.projects alter column default_rate type public.money_amount;
alter table public.tasks alter column hourly_rate type public.money_amount;
alter table public.invoices
    alter column subtotal type public.money_amount,
    alter column tax_rate type public.money_amount,
    alter column tax_amount type public.money_amount,
    alter column total type public.money_amount;
alter table public.invoice_line_items
    alter column quantity type public.money_amount,
    alter column rate type public.money_amount,
    alter column amount type public.money_amount;
alter table public.invoice_payments alter column amount type public.money_amount;
alter table public.workspace_invoice_settings alter column tax_rate type public.money_amount;
