#include "activity/TaskSuggestions.h"
#include "sync/activity/ActivityQueries.h"

#include "activity/ActivityRuleMatching.h"
#include "activity/TaskTextTraits.h"
#include "activity/WorkTypeInference.h"
#include "models/ActivityRule.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace TaskSuggestions {

namespace {

double recencyScore(const TaskItem &task, const QDateTime &now)
{
    const double hours = double(task.lastUsedAt().msecsTo(now)) / 3'600'000.0;
    if (hours < 2)
        return 0.28;
    if (hours < 24)
        return 0.18;
    if (hours < 168)
        return 0.08;
    return 0.02;
}

void appendWords(QStringList &words, const QString &text)
{
    const QString lower = text.toLower();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        const bool wordChar = i < lower.size() && lower.at(i).isLetterOrNumber();
        if (wordChar && start < 0)
            start = i;
        if (!wordChar && start >= 0) {
            if (i - start >= 3)
                words << lower.mid(start, i - start);
            start = -1;
        }
    }
}

} // namespace

std::vector<TaskItem *> candidateTasks(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (!userId)
        return {};
    return context.fetch<TaskItem>(activityWhere<TaskItem>(
        [&](const TaskItem &task) {
            return !task.isArchived() && task.userId() == userId && task.belongsToWorkspace(workspaceId);
        },
        {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)}));
}

QStringList taskKeywords(const TaskItem &task)
{
    QStringList words;
    appendWords(words, task.name());
    if (const Project *project = task.project()) {
        appendWords(words, project->name());
        if (const Client *client = project->client())
            appendWords(words, client->name());
    }
    if (task.note())
        appendWords(words, *task.note());
    return words;
}

ScoredTask bestTaskSuggestion(const ActivitySnapshot &snapshot, const std::vector<TaskItem *> &candidates,
    const TaskItem *runningTask, const std::vector<ActivityRule *> &rules, const QDateTime &now,
    TaskTextTraits *texts)
{
    ScoredTask winner;
    if (candidates.empty())
        return winner;
    TaskTextTraits ownTexts;
    TaskTextTraits &traitsOf = texts ? *texts : ownTexts;
    const QString titleText = snapshot.windowTitle.value_or(QString()).toLower();
    const QString domainText = snapshot.domain.value_or(QString()).toLower();
    const ActivityWorkType snapshotType = WorkTypeInference::inferWorkType(snapshot, nullptr, rules).type;
    // A task's own kind of work is asked with an empty snapshot: its learned step is the same for all.
    const ActivitySnapshot emptySnapshot;
    const std::optional<ActivityWorkType> learnedForTasks
        = WorkTypeInference::learnedWorkType(emptySnapshot, rules);

    // The rules that name a task, by task: most candidates have none.
    QHash<QUuid, std::vector<const ActivityRule *>> rulesByTask;
    for (const ActivityRule *rule : rules) {
        if (const TaskItem *task = rule->task())
            rulesByTask[task->id()].push_back(rule);
    }
    const std::vector<const ActivityRule *> noRules;

    for (TaskItem *candidate : candidates) {
        double total = recencyScore(*candidate, now);
        QStringList reasons;
        if (runningTask && runningTask->id() == candidate->id()) {
            total += 0.12;
            reasons = {u"currently running"_s};
        }
        const auto named = rulesByTask.constFind(candidate->id());
        for (const ActivityRule *rule : named == rulesByTask.cend() ? noRules : *named) {
            const QString pattern = rule->pattern().toLower();
            switch (rule->matchKind()) {
            case ActivityRuleMatchKind::BundleIdentifier:
                if (snapshot.bundleIdentifier.toLower() == pattern) {
                    total += 0.75;
                    reasons << u"learned app rule"_s;
                }
                break;
            case ActivityRuleMatchKind::Domain:
                if (!domainText.isEmpty() && domainText.contains(pattern)) {
                    total += 0.85;
                    reasons << u"learned domain rule"_s;
                }
                break;
            case ActivityRuleMatchKind::WindowTitle:
                if (!titleText.isEmpty() && titleText.contains(pattern)) {
                    total += 0.80;
                    reasons << u"learned title rule"_s;
                }
                break;
            }
            if (rule->learnedWorkType() == snapshotType)
                total += 0.08;
        }
        const TaskTextTraits::Traits &traits = traitsOf.of(*candidate);
        const ActivityWorkType taskType = learnedForTasks ? *learnedForTasks : traits.contextType;
        if (snapshotType != ActivityWorkType::Other && snapshotType == taskType) {
            total += 0.14;
            if (reasons.isEmpty())
                reasons << title(snapshotType).toLower() + u" context"_s;
        }
        QStringList matched;
        for (const QString &keyword : traits.keywords) {
            if (titleText.contains(keyword) || domainText.contains(keyword))
                matched << keyword;
        }
        if (!matched.isEmpty()) {
            total += std::min(0.12 * double(matched.size()), 0.5);
            reasons << u"matched "_s + matched.mid(0, 2).join(u", "_s);
        }
        // Compared as stored: above 1 every total counts as 1, so the earlier candidate keeps it.
        const double score = std::min(1.0, total);
        if (!winner.task ? total > 0 : score > winner.score) {
            winner.task = candidate;
            winner.score = score;
            winner.reason = reasons.isEmpty() ? u"recent task"_s : reasons.front();
        }
    }
    return winner;
}

} // namespace TaskSuggestions
