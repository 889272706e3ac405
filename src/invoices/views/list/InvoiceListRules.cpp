#include "invoices/views/list/InvoiceListRules.h"

#include "platform/foundation/UuidText.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

/// What the panel shows of each quick filter, in the enum's order.
struct InvoiceQuickFilterTexts {
    QStringView key;
    QStringView title;
    QStringView icon;
};

constexpr InvoiceQuickFilterTexts invoiceQuickFilterTexts[] = {
    {u"all", u"All invoices", u"tray"},
    {u"due", u"Due", u"calendar-dots"},
    {u"unpaid", u"Unpaid", u"hourglass"},
    {u"paid", u"Paid", u"check-circle"},
    {u"drafts", u"Drafts", u"note-pencil"},
};
static_assert(std::size(invoiceQuickFilterTexts) == std::size(InvoiceListRules::quickFilters));

const InvoiceQuickFilterTexts &quickFilterTextsOf(InvoiceQuickFilter filter)
{
    return invoiceQuickFilterTexts[static_cast<size_t>(filter)];
}

} // namespace

namespace InvoiceListRules {

QString filterKey(InvoiceQuickFilter filter)
{
    return quickFilterTextsOf(filter).key.toString();
}

QString filterTitle(InvoiceQuickFilter filter)
{
    return quickFilterTextsOf(filter).title.toString();
}

QString filterIcon(InvoiceQuickFilter filter)
{
    return quickFilterTextsOf(filter).icon.toString();
}

QString groupTitle(InvoiceStatusGroup group)
{
    switch (group) {
    case InvoiceStatusGroup::Draft:
        return u"Draft"_s;
    case InvoiceStatusGroup::Sent:
        return u"Sent"_s;
    case InvoiceStatusGroup::Overdue:
        return u"Overdue"_s;
    case InvoiceStatusGroup::Paid:
        return u"Paid"_s;
    }
    return {};
}

int sortOrder(InvoiceStatusGroup group)
{
    switch (group) {
    case InvoiceStatusGroup::Overdue:
        return 0;
    case InvoiceStatusGroup::Sent:
        return 1;
    case InvoiceStatusGroup::Draft:
        return 2;
    case InvoiceStatusGroup::Paid:
        return 3;
    }
    return 4;
}

bool isOverdue(const QString &status, const QDateTime &dueAt, const QDateTime &now)
{
    return status == u"sent"_s && dueAt.isValid() && dueAt < now;
}

bool matches(InvoiceQuickFilter filter, const QString &status, const QDateTime &dueAt, const QDateTime &now)
{
    switch (filter) {
    case InvoiceQuickFilter::All:
        return true;
    case InvoiceQuickFilter::Due:
        return status != u"paid"_s && dueAt.isValid() && dueAt <= now;
    case InvoiceQuickFilter::Unpaid:
        return status != u"paid"_s;
    case InvoiceQuickFilter::Paid:
        return status == u"paid"_s;
    case InvoiceQuickFilter::Drafts:
        return status != u"sent"_s && status != u"paid"_s;
    }
    return false;
}

InvoiceStatusGroup group(const QString &status, const QDateTime &dueAt, const QDateTime &now)
{
    if (status == u"sent"_s)
        return isOverdue(status, dueAt, now) ? InvoiceStatusGroup::Overdue : InvoiceStatusGroup::Sent;
    if (status == u"paid"_s)
        return InvoiceStatusGroup::Paid;
    return InvoiceStatusGroup::Draft;
}

QString reminderKey(const QList<QUuid> &overdueIds)
{
    QStringList texts;
    texts.reserve(overdueIds.size());
    for (const QUuid &id : overdueIds)
        texts.append(UuidText::upper(id));
    std::sort(texts.begin(), texts.end());
    return texts.join(u',');
}

int reminderLimit(qsizetype invoiceCount)
{
    return int(std::max<qsizetype>(50, invoiceCount * remindersPerInvoice));
}

} // namespace InvoiceListRules
