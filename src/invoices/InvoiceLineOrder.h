#pragma once

#include <QList>
#include <QUuid>

class Invoice;
class InvoiceLineItem;

/// The one order an invoice's lines are listed in, on screen and on paper: by the lines' ids, the
/// 16 bytes compared from the first, so a new line appears wherever its id sorts. The id is the one
/// the server and every device know the line by.
namespace InvoiceLineOrder {
QUuid key(const InvoiceLineItem &line);
QList<InvoiceLineItem *> lines(const Invoice &invoice);
} // namespace InvoiceLineOrder
