#pragma once

#include "sync/TaxonomyFields.h"
#include "sync/activity/RemoteActivityRule.h"

class ActivityRule;

/// The columns of a rule merged field by field. The task compares by its backend id; a task not in
/// this store counts as none. The category is local and never compared.
namespace ActivityRuleFields {

using TaskLookup = std::function<TaskItem *(const QUuid &)>;

TaxonomyFieldList<ActivityRule, RemoteActivityRule> fields(TaskLookup tasks);

} // namespace ActivityRuleFields
