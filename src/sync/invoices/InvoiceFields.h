#pragma once

#include "sync/TaxonomyFields.h"
#include "sync/invoices/RemoteInvoice.h"
#include "sync/invoices/RemoteWorkspaceInvoiceSettings.h"

class Invoice;
class InvoiceLineItem;
class InvoicePayment;
class WorkspaceInvoiceSettings;

/// The columns the invoice syncs merge field by field (mergeRecord), in the forms the server base
/// keeps: uuids in lower case, money as its exact decimal text, times to the millisecond.
namespace InvoiceFields {

/// Workspace, client, number, status, dates, notes, amounts, currency, prefix.
const TaxonomyFieldList<Invoice, RemoteInvoice> &invoices();
/// Invoice, description, quantity, rate, amount, time entry, project name.
const TaxonomyFieldList<InvoiceLineItem, RemoteInvoiceLineItem> &lineItems();
/// Invoice, amount, paid at, method, notes.
const TaxonomyFieldList<InvoicePayment, RemoteInvoicePayment> &payments();
/// Every setting this device writes; a company text the row lacks reads as the empty text. The
/// payments account is the server's alone and is taken from each row as it is.
const TaxonomyFieldList<WorkspaceInvoiceSettings, RemoteWorkspaceInvoiceSettings> &settings();

} // namespace InvoiceFields
