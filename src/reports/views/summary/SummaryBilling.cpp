#include "reports/views/summary/SummaryBilling.h"

#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/views/summary/RevenueSum.h"
#include "reports/views/summary/SummaryOrderings.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace SummaryBilling {

std::vector<BillingBreakdownRow> billingBreakdownRows(
    const std::vector<TimeEntry *> &entries, const std::optional<Decimal> &defaultRate, const QDateTime &now)
{
    struct Building {
        BillingBreakdownRow row;
        RevenueSum revenue;
    };
    std::vector<Building> building;
    QHash<const TaskItem *, size_t> indexByTask;
    for (const TimeEntry *entry : entries) {
        const TaskItem *task = entry->task();
        if (!task)
            continue;
        auto found = indexByTask.constFind(task);
        if (found == indexByTask.cend()) {
            const Project *project = task->project();
            const Client *client = project ? project->client() : nullptr;
            BillingBreakdownRow row;
            row.id = task->id();
            row.clientName = client ? client->name() : u"—"_s;
            row.taskName = task->name();
            row.projectName = project ? project->name() : u"—"_s;
            row.colorHex = task->displayColorHex();
            building.push_back({std::move(row), {}});
            found = indexByTask.insert(task, building.size() - 1);
        }
        Building &target = building[found.value()];
        const double seconds = entry->effectiveDuration(now);
        target.row.totalHours += seconds / 3600;
        // An absent or unknown status reads as unbilled.
        const BillingStatus status = entry->billingStatus();
        if (entry->isBillable()) {
            target.row.billableHours += seconds / 3600;
            target.revenue.add(entry->effectiveHourlyRate(defaultRate), seconds);
            if (status == BillingStatus::Unbilled)
                ++target.row.unbilledCount;
        }
        if (status == BillingStatus::Invoiced)
            ++target.row.billedCount;
        else if (status == BillingStatus::Paid)
            ++target.row.paidCount;
    }
    std::vector<BillingBreakdownRow> rows;
    rows.reserve(building.size());
    for (Building &item : building) {
        item.row.revenue = item.revenue.total();
        rows.push_back(std::move(item.row));
    }
    SummaryOrderings::sortBillingRows(rows);
    return rows;
}

double hoursOfRows(const std::vector<BillingBreakdownRow> &rows)
{
    double hours = 0;
    for (const BillingBreakdownRow &row : rows)
        hours += row.totalHours;
    return hours;
}

} // namespace SummaryBilling
