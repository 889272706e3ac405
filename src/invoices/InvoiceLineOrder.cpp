#include "invoices/InvoiceLineOrder.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"

#include <algorithm>

QUuid InvoiceLineOrder::key(const InvoiceLineItem &line)
{
    // A line pulled from the server has a local id of its own; its server id is the one every
    // device shares. A line made here is written under its local id.
    return line.supabaseId().value_or(line.id());
}

QList<InvoiceLineItem *> InvoiceLineOrder::lines(const Invoice &invoice)
{
    QList<InvoiceLineItem *> lines;
    for (InvoiceLineItem *line : invoice.lineItems())
        lines.append(line);
    std::stable_sort(lines.begin(), lines.end(), [](const InvoiceLineItem *a, const InvoiceLineItem *b) {
        return key(*a).toRfc4122() < key(*b).toRfc4122();
    });
    return lines;
}
