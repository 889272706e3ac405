#include "activity/TaskTextTraits.h"

#include "activity/ActivitySnapshot.h"
#include "activity/TaskSuggestions.h"
#include "activity/WorkTypeInference.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"

const TaskTextTraits::Traits &TaskTextTraits::of(const TaskItem &task)
{
    const Project *project = task.project();
    const Client *client = project ? project->client() : nullptr;
    const QString projectName = project ? project->name() : QString();
    const QString clientName = client ? client->name() : QString();
    auto found = m_entries.find(task.id());
    if (found != m_entries.end() && found->name == task.name() && found->projectName == projectName
        && found->clientName == clientName && found->note == task.note())
        return found->traits;
    Entry entry {task.name(), projectName, clientName, task.note(), {}};
    entry.traits.keywords = TaskSuggestions::taskKeywords(task);
    entry.traits.contextType
        = WorkTypeInference::inferWorkTypeAfterLearned(ActivitySnapshot(), &task, std::nullopt).type;
    return m_entries.insert(task.id(), std::move(entry))->traits;
}
