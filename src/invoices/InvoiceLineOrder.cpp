#include "invoices/InvoiceLineOrder.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"

QList<InvoiceLineItem *> InvoiceLineOrder::lines(const Invoice &invoice)
{
    // Not by id: ids are random, and a line pulled from the server has a new local one.
    QList<InvoiceLineItem *> lines;
    for (InvoiceLineItem *line : invoice.lineItems())
        lines.append(line);
    return lines;
}
