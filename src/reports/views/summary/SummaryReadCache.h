#pragma once

#include "reports/views/summary/SummaryInsightInputs.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class DashboardEntriesCache;
class ModelContext;
class TaskItem;

/// What the Summary screens read of the whole store and keep between visits, each part read again
/// only after a save of what it is made of (or while changes wait unsaved): the personal dashboard's scoped
/// entries, every task in name order and the insights' evidence. Made with the screens' environment, before
/// any screen. Main thread only.
class SummaryReadCache : public QObject {
    Q_OBJECT

public:
    explicit SummaryReadCache(ModelContext &context, QObject *parent = nullptr);

    DashboardEntriesCache *dashboardEntries() const { return m_dashboardEntries; }
    /// Every task, by name; equal names in the store's order.
    const std::vector<TaskItem *> &tasksByName();
    /// How many times the tasks were read and sorted.
    int taskSortCount() const { return m_taskSortCount; }
    /// The insights' evidence for `scope`: what `gather` gives, asked again only after a save of
    /// entries, tasks, projects or clients, or for another scope.
    const SummaryInsightInputs::Evidence &insightEvidence(
        const PeriodScope &scope, const std::function<SummaryInsightInputs::Evidence()> &gather);
    /// How many times the evidence was gathered.
    int evidenceGatherCount() const { return m_evidenceGatherCount; }

private:
    ModelContext &m_context;
    DashboardEntriesCache *m_dashboardEntries = nullptr;
    std::optional<std::vector<TaskItem *>> m_tasksByName;
    int m_taskSortCount = 0;
    std::optional<std::pair<PeriodScope, SummaryInsightInputs::Evidence>> m_evidence;
    int m_evidenceGatherCount = 0;
};
