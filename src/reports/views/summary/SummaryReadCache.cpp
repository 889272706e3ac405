#include "reports/views/summary/SummaryReadCache.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "reports/views/dashboard/DashboardEntriesCache.h"

SummaryReadCache::SummaryReadCache(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_dashboardEntries(new DashboardEntriesCache(context, this))
{
    connect(&m_context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<TaskItem>())
            m_tasksByName.reset();
        if (change.touches<TimeEntry>() || change.touches<TaskItem>() || change.touches<Project>()
            || change.touches<Client>())
            m_evidence.reset();
    });
}

const std::vector<TaskItem *> &SummaryReadCache::tasksByName()
{
    // Changes not yet saved may differ from what was read: only a saved store keeps what it holds.
    if (!m_tasksByName || m_context.hasChanges()) {
        ++m_taskSortCount;
        m_tasksByName
            = m_context.fetch<TaskItem>({{}, {SortDescriptor<TaskItem>::by(&TaskItem::name)}, {}, 0});
    }
    return *m_tasksByName;
}

const SummaryInsightInputs::Evidence &SummaryReadCache::insightEvidence(
    const PeriodScope &scope, const std::function<SummaryInsightInputs::Evidence()> &gather)
{
    if (!m_evidence || m_evidence->first != scope || m_context.hasChanges()) {
        ++m_evidenceGatherCount;
        m_evidence.emplace(scope, gather());
    }
    return m_evidence->second;
}
