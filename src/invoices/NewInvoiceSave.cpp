#include "invoices/NewInvoiceSave.h"

#include "invoices/NewInvoiceRules.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/DateText.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceBilling.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> projectNameOf(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    if (!task || !task->project())
        return std::nullopt;
    return task->project()->name();
}

} // namespace

namespace NewInvoiceSave {

Invoice *save(ModelContext &context, const Settings &settings, const NewInvoiceDraft &draft,
    const QDateTime &now, const QLocale &locale)
{
    std::vector<ModelObject *> made;
    std::vector<TimeEntry *> entries;
    for (const QUuid &id : draft.timeEntryIds) {
        if (TimeEntry *entry = context.find<TimeEntry>(id))
            entries.push_back(entry);
    }
    std::vector<InvoiceEntryFigures> figures;
    Decimal subtotal;
    for (const TimeEntry *entry : entries) {
        figures.push_back(NewInvoiceRules::figures(*entry, settings, now));
        subtotal += figures.back().amount;
    }
    for (const ManualLineItemEntry &line : draft.manualLines)
        subtotal += line.amount();
    const Decimal taxFraction = draft.taxRatePercent / Decimal(100);
    const Decimal taxAmount = subtotal * taxFraction;

    Invoice *invoice = context.insert(Invoice::make({
        .workspaceId = draft.workspaceId,
        .issuedAt = draft.issuedAt,
        .dueAt = draft.dueAt,
        .notes = draft.notes.isEmpty() ? std::nullopt : std::optional(draft.notes),
        .subtotal = subtotal,
        .taxRate = taxFraction,
        .taxAmount = taxAmount,
        .total = subtotal + taxAmount,
        .currency = draft.currency,
        .invoicePrefix = draft.invoicePrefix,
        .clientSupabaseId = draft.clientSupabaseId,
        .createdAt = now,
        .updatedAt = now,
    }));
    made.push_back(invoice);
    const auto addLine = [&](InvoiceLineItem::Values values) {
        values.invoiceId = invoice->id();
        values.invoice = invoice;
        values.updatedAt = now;
        made.push_back(context.insert(InvoiceLineItem::make(std::move(values))));
    };

    if (draft.combine && !entries.empty()) {
        Decimal hours;
        Decimal amount;
        QSet<QString> projects;
        QList<QUuid> covered;
        for (size_t i = 0; i < entries.size(); ++i) {
            hours += figures[i].hours;
            amount += figures[i].amount;
            if (const std::optional<QString> project = projectNameOf(*entries[i]))
                projects.insert(*project);
            covered.append(entries[i]->id());
        }
        const Decimal rate = hours > Decimal(0) ? amount / hours : Decimal();
        addLine(
            {.lineItemDescription = draft.combinedDescription.trimmed().isEmpty() ? u"Professional services"_s
                                                                                  : draft.combinedDescription,
                .quantity = hours,
                .rate = rate,
                .amount = amount,
                .projectName = projects.size() == 1 ? std::optional(*projects.begin()) : std::nullopt,
                .coveredTimeEntryIds = covered});
    } else {
        for (size_t i = 0; i < entries.size(); ++i) {
            const TimeEntry &entry = *entries[i];
            const QString task = entry.task() ? entry.task()->name() : u"Unknown Task"_s;
            const QString date
                = DateText::date(entry.startedAt().toLocalTime(), DateText::Style::Short, locale);
            addLine({.lineItemDescription = task + u" – "_s + date,
                .quantity = figures[i].hours,
                .rate = figures[i].rate,
                .amount = figures[i].amount,
                .timeEntrySupabaseId = entry.id(),
                .projectName = projectNameOf(entry)});
        }
    }
    for (const ManualLineItemEntry &line : draft.manualLines) {
        addLine({.lineItemDescription
            = line.lineItemDescription.isEmpty() ? u"Line Item"_s : line.lineItemDescription,
            .quantity = line.quantity,
            .rate = line.rate,
            .amount = line.amount()});
    }

    QList<QUuid> ids;
    for (TimeEntry *entry : entries) {
        ids.append(entry->id());
        made.push_back(entry);
    }
    InvoiceBilling::markEntries(context, ids, BillingStatus::Invoiced, now);
    try {
        context.save(u"save new invoice"_s);
    } catch (...) {
        // Only this sheet's objects: other unsaved work in the context stays.
        context.rollback(made);
        throw;
    }
    return invoice;
}

} // namespace NewInvoiceSave
