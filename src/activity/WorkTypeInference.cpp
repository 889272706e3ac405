#include "activity/WorkTypeInference.h"

#include "activity/ActivityRuleMatching.h"
#include "models/ActivityRule.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkTypeInference {

namespace {

struct AppSignalRow {
    ActivityWorkType type;
    double confidence;
    std::vector<QStringView> keywords;
};

struct TaskContextRow {
    ActivityWorkType type;
    std::vector<QStringView> keywords;
};

const std::vector<AppSignalRow> &appSignalRows()
{
    using enum ActivityWorkType;
    static const std::vector<AppSignalRow> rows {
        {Meetings, 0.90,
            {u"zoom", u"meet.google", u"teams", u"webex", u"facetime", u"meeting", u"call", u"standup"}},
        {Development, 0.88,
            {u"xcode", u"visual studio code", u"vscode", u"github", u"gitlab", u"terminal", u"iterm",
                u"cursor", u"pull request", u"code", u"debug", u"implement"}},
        {Design, 0.86,
            {u"figma", u"sketch", u"adobe", u"photoshop", u"illustrator", u"design", u"prototype",
                u"wireframe"}},
        {Communication, 0.82,
            {u"slack", u"mail", u"gmail", u"outlook", u"messages", u"discord", u"email", u"inbox"}},
        {Productivity, 0.80,
            {u"things", u"todoist", u"omnifocus", u"reminders", u"notes", u"obsidian", u"calendar",
                u"planning", u"plan", u"organize", u"productivity"}},
        {Research, 0.76,
            {u"safari", u"chrome", u"perplexity", u"chatgpt", u"research", u"docs", u"documentation",
                u"wikipedia"}},
        {Writing, 0.78,
            {u"notion", u"pages", u"docs.google", u"word", u"draft", u"copy", u"write", u"writing",
                u"document"}},
        {Review, 0.74, {u"review", u"qa", u"approve", u"feedback", u"test", u"pull request"}},
        {Admin, 0.72, {u"calendar", u"settings", u"finder", u"invoice", u"billing", u"admin", u"expense"}},
    };
    return rows;
}

const std::vector<TaskContextRow> &taskContextRows()
{
    using enum ActivityWorkType;
    static const std::vector<TaskContextRow> rows {
        {Development,
            {u"develop", u"development", u"code", u"coding", u"implement", u"debug", u"bug", u"fix", u"api",
                u"backend", u"frontend", u"swift", u"xcode", u"schema", u"database"}},
        {Design,
            {u"design", u"ui", u"ux", u"prototype", u"wireframe", u"mockup", u"figma", u"illustration",
                u"visual", u"brand"}},
        {Meetings,
            {u"meeting", u"meet", u"call", u"standup", u"sync", u"retro", u"planning", u"1:1", u"demo"}},
        {Communication,
            {u"email", u"reply", u"message", u"slack", u"follow up", u"follow-up", u"outreach", u"comms"}},
        {Productivity,
            {u"plan", u"planning", u"organize", u"admin", u"todo", u"task", u"schedule", u"calendar",
                u"review backlog"}},
        {Research,
            {u"research", u"explore", u"investigate", u"discovery", u"analysis", u"compare", u"audit",
                u"learn"}},
        {Writing, {u"write", u"writing", u"draft", u"copy", u"content", u"document", u"docs", u"proposal"}},
        {Review, {u"review", u"qa", u"test", u"testing", u"approve", u"feedback", u"pr", u"pull request"}},
    };
    return rows;
}

} // namespace

QString taskContextText(const TaskItem *task)
{
    if (!task)
        return {};
    QStringList parts {task->name()};
    if (const Project *project = task->project()) {
        parts << project->name();
        if (const Client *client = project->client())
            parts << client->name();
    }
    if (task->note())
        parts << *task->note();
    return parts.join(u' ').toLower();
}

std::optional<ActivityWorkType> learnedWorkType(
    const ActivitySnapshot &snapshot, const std::vector<ActivityRule *> &rules)
{
    for (const ActivityRule *rule : rules) {
        const std::optional<ActivityWorkType> learned = rule->learnedWorkType();
        if (learned && ActivityRuleMatching::ruleMatches(*rule, snapshot))
            return learned;
    }
    return std::nullopt;
}

std::optional<InferredWorkType> taskContextWorkType(const TaskItem *task)
{
    const QString text = taskContextText(task);
    if (text.isEmpty())
        return std::nullopt;
    const TaskContextRow *best = nullptr;
    int bestCount = 0;
    for (const TaskContextRow &row : taskContextRows()) {
        const int count = int(std::count_if(row.keywords.begin(), row.keywords.end(),
            [&text](QStringView keyword) { return text.contains(keyword); }));
        if (count > bestCount) {
            best = &row;
            bestCount = count;
        }
    }
    if (!best)
        return std::nullopt;
    return InferredWorkType {best->type, std::min(0.92, 0.74 + 0.06 * (bestCount - 1))};
}

InferredWorkType inferWorkType(
    const ActivitySnapshot &snapshot, const TaskItem *task, const std::vector<ActivityRule *> &rules)
{
    return inferWorkTypeAfterLearned(snapshot, task, learnedWorkType(snapshot, rules));
}

InferredWorkType inferWorkTypeAfterLearned(
    const ActivitySnapshot &snapshot, const TaskItem *task, const std::optional<ActivityWorkType> &learned)
{
    if (learned)
        return {*learned, 0.95};
    if (const std::optional<InferredWorkType> fromTask = taskContextWorkType(task))
        return *fromTask;
    const QString signal = QStringList {snapshot.bundleIdentifier, snapshot.appName,
        snapshot.windowTitle.value_or(QString()), snapshot.domain.value_or(QString()), taskContextText(task)}
                               .join(u' ')
                               .toLower();
    for (const AppSignalRow &row : appSignalRows()) {
        for (QStringView keyword : row.keywords) {
            if (signal.contains(keyword))
                return {row.type, row.confidence};
        }
    }
    return {};
}

} // namespace WorkTypeInference
