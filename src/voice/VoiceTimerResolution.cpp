#include "voice/VoiceTimerResolution.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "search/SearchText.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The empty key contains nothing and lies in nothing: a blank name or one without letters or
// digits would otherwise match every record.
bool voiceKeysOverlap(const QString &key, const QString &target)
{
    if (key.isEmpty() || target.isEmpty())
        return false;
    return key.contains(target) || target.contains(key);
}

template <typename T>
std::vector<T *> matchVoiceNames(const QString &name, const std::vector<T *> &candidates)
{
    const QString target = normalizeSearchText(name);
    if (target.isEmpty())
        return {};
    std::vector<QString> keys;
    keys.reserve(candidates.size());
    for (const T *candidate : candidates)
        keys.push_back(normalizeSearchText(candidate->name()));
    std::vector<T *> exact;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (keys[i] == target)
            exact.push_back(candidates[i]);
    }
    if (!exact.empty())
        return exact;
    std::vector<T *> containing;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (voiceKeysOverlap(keys[i], target))
            containing.push_back(candidates[i]);
    }
    return containing;
}

QStringList distinctVoiceWords(const QString &key)
{
    QStringList words;
    for (const QString &word : key.split(u' ', Qt::SkipEmptyParts)) {
        if (!words.contains(word))
            words.append(word);
    }
    return words;
}

template <typename T> bool inVoiceScope(const T &record, const std::optional<QUuid> &workspaceId)
{
    return !record.isArchived() && workspaceId && record.workspaceId() == workspaceId;
}

} // namespace

std::vector<Client *> matchClientsByName(const QString &name, const std::vector<Client *> &clients)
{
    return matchVoiceNames(name, clients);
}

std::vector<Project *> matchProjectsByName(const QString &name, const std::vector<Project *> &projects)
{
    return matchVoiceNames(name, projects);
}

std::vector<TaskItem *> matchTasksByName(const QString &name, const std::vector<TaskItem *> &tasks)
{
    return matchVoiceNames(name, tasks);
}

std::optional<SpokenTaskScore> scoreTaskForSpokenWords(TaskItem *task, const QStringList &spokenWords)
{
    const QString key = normalizeSearchText(task->name());
    const QStringList taskWords = distinctVoiceWords(key);
    int shared = 0;
    bool overlap = false;
    for (const QString &word : spokenWords) {
        if (taskWords.contains(word))
            ++shared;
        overlap = overlap || voiceKeysOverlap(key, word);
    }
    const int score = 10 * shared + (overlap ? 6 : 0);
    if (score < 1)
        return std::nullopt;
    return SpokenTaskScore {task, score};
}

TaskItem *rankTasksForSpokenName(const QString &name, const std::vector<TaskItem *> &tasks)
{
    static const QSet<QString> stopWords {u"new"_s, u"timer"_s, u"task"_s, u"work"_s, u"working"_s, u"on"_s,
        u"for"_s, u"the"_s, u"a"_s, u"an"_s, u"please"_s, u"lets"_s, u"let"_s, u"start"_s};
    QStringList words = distinctVoiceWords(normalizeSearchText(name));
    words.removeIf([](const QString &word) { return stopWords.contains(word); });
    if (words.isEmpty())
        return nullptr;
    std::vector<SpokenTaskScore> scored;
    for (TaskItem *task : tasks) {
        if (const std::optional<SpokenTaskScore> score = scoreTaskForSpokenWords(task, words))
            scored.push_back(*score);
    }
    std::stable_sort(scored.begin(), scored.end(),
        [](const SpokenTaskScore &a, const SpokenTaskScore &b) { return a.score > b.score; });
    if (scored.empty())
        return nullptr;
    if (scored.size() == 1 || scored[0].score > scored[1].score)
        return scored[0].task;
    return nullptr;
}

VoiceTimerResolutionResult resolveVoiceTimerIntent(const VoiceTimerIntent &intent,
    const std::vector<Client *> &clients, const std::vector<Project *> &projects,
    const std::vector<TaskItem *> &tasks, const std::optional<QUuid> &workspaceId)
{
    using Kind = VoiceTimerResolutionResult::Kind;
    std::vector<Client *> scopedClients;
    for (Client *client : clients) {
        if (inVoiceScope(*client, workspaceId))
            scopedClients.push_back(client);
    }
    std::vector<Project *> scopedProjects;
    for (Project *project : projects) {
        if (inVoiceScope(*project, workspaceId))
            scopedProjects.push_back(project);
    }

    VoiceTimerResolutionResult result;
    Client *resolvedClient = nullptr;
    // A blank client name narrows nothing: "client_name=" in a link is no client at all.
    if (intent.clientName && !intent.clientName->trimmed().isEmpty()) {
        std::vector<Client *> matches = matchClientsByName(*intent.clientName, scopedClients);
        if (matches.empty()) {
            result.kind = Kind::MissingClient;
            result.missingName = *intent.clientName;
            return result;
        }
        if (matches.size() > 1) {
            result.kind = Kind::AmbiguousClients;
            result.clients = std::move(matches);
            return result;
        }
        resolvedClient = matches.front();
    }

    if (!intent.projectName || intent.projectName->isEmpty()) {
        result.kind = Kind::MissingProjectName;
        return result;
    }
    std::vector<Project *> projectMatches = matchProjectsByName(*intent.projectName, scopedProjects);
    if (resolvedClient) {
        std::erase_if(projectMatches, [&](const Project *project) {
            return !project->client() || project->client()->id() != resolvedClient->id();
        });
    }
    if (projectMatches.empty()) {
        result.kind = Kind::MissingProject;
        result.missingName = *intent.projectName;
        return result;
    }
    if (projectMatches.size() > 1) {
        result.kind = Kind::AmbiguousProjects;
        result.projects = std::move(projectMatches);
        return result;
    }
    Project *project = projectMatches.front();

    std::vector<TaskItem *> candidates;
    for (TaskItem *task : tasks) {
        if (!task->isArchived() && task->belongsToWorkspace(workspaceId) && task->project()
            && task->project()->id() == project->id())
            candidates.push_back(task);
    }
    std::vector<TaskItem *> taskMatches = matchTasksByName(intent.taskName, candidates);
    if (taskMatches.empty()) {
        if (TaskItem *ranked = rankTasksForSpokenName(intent.taskName, candidates))
            taskMatches.push_back(ranked);
    }
    if (taskMatches.size() > 1) {
        result.kind = Kind::AmbiguousTasks;
        result.tasks = std::move(taskMatches);
        return result;
    }
    result.kind = Kind::Resolved;
    result.resolution = VoiceTimerResolution {
        intent, project, project->client(), taskMatches.empty() ? nullptr : taskMatches.front()};
    return result;
}
