#pragma once

#include <QList>

class Invoice;
class InvoiceLineItem;

/// The one order an invoice's lines are listed in, on screen and on paper: the order they were
/// added. The store keeps each invoice's lines in insertion order across launches, and a pull adds
/// the lines another device made in the order the server received them.
namespace InvoiceLineOrder {
QList<InvoiceLineItem *> lines(const Invoice &invoice);
}
