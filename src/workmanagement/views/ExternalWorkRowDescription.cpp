#include "workmanagement/views/ExternalWorkRowDescription.h"

#include "models/Project.h"
#include "platform/links/WebLink.h"
#include "workmanagement/ExternalWorkDueDate.h"

using namespace Qt::StringLiterals;

namespace ExternalWorkRows {

namespace {

QString dueTone(ExternalWorkDueDate::Tone tone)
{
    switch (tone) {
    case ExternalWorkDueDate::Tone::Red:
        return u"red"_s;
    case ExternalWorkDueDate::Tone::Orange:
        return u"orange"_s;
    case ExternalWorkDueDate::Tone::Secondary:
        break;
    }
    return u"secondary"_s;
}

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

ExternalWorkRow describe(const ExternalWorkItem &item, const ExternalWorkRowInputs &in)
{
    const ExternalWorkMatches &matches = *in.matches;
    const WorkManagementExternalIssue &issue = item.issue;
    const QString providerName = workManagementProviderDisplayName(item.provider);
    ExternalWorkRow row;
    row.id = item.id();
    row.linear = item.provider == WorkManagementProvider::Linear;
    row.title = issue.identifier ? *issue.identifier + u" · "_s + issue.title : issue.title;

    const bool hasLinkedTask = matches.linkedTasks.contains(row.id);
    Project *mapped = matches.linkedProjects.value(row.id);
    Project *inferred = mapped ? nullptr : matches.inferredProject(row.id);
    Project *effective = ExternalWorkMatching::effectiveProject(item, matches, in.fallback);
    const std::optional<QString> stateName = issue.state ? issue.state->name : std::nullopt;
    const std::optional<QString> projectName = issue.project ? issue.project->name : std::nullopt;

    row.badges.append({providerName, row.linear ? u"purple"_s : u"pink"_s});
    if (present(stateName))
        row.badges.append({*stateName, u"secondary"_s});
    if (present(projectName))
        row.badges.append({*projectName, u"blue"_s});
    const std::optional<QDateTime> due
        = issue.dueDate ? ExternalWorkDueDate::parse(*issue.dueDate, in.zone) : std::nullopt;
    if (const std::optional<QString> label = ExternalWorkDueDate::label(due, in.now, in.zone))
        row.badges.append({*label, dueTone(ExternalWorkDueDate::tone(due, in.now))});
    if (hasLinkedTask)
        row.badges.append({u"Already linked"_s, u"green"_s});
    else if (mapped)
        row.badges.append({u"Mapped to "_s + ExternalWorkMatching::projectDisplayName(*mapped), u"green"_s});
    else if (inferred)
        row.badges.append(
            {u"Inferred "_s + ExternalWorkMatching::projectDisplayName(*inferred), u"orange"_s});

    row.externalProjectText = projectName ? *projectName : u"No "_s + providerName + u" project"_s;
    if (effective)
        row.targetText = ExternalWorkMatching::projectDisplayName(*effective);
    else
        row.targetText = hasLinkedTask ? u"Already linked"_s : u"Choose Velto client and project"_s;
    row.targetNeedsChoice = !effective;

    const bool needsSourceMap
        = in.filter == ExternalWorkInbox::ProviderFilter::Unmapped && !matches.isMapped(row.id);
    if (needsSourceMap)
        row.caption = u"Choose a Velto project to save this source map"_s;
    else if (hasLinkedTask)
        row.caption = u"Existing Velto task"_s;
    else if (mapped)
        row.caption = u"Uses saved map"_s;
    else if (inferred)
        row.caption = u"Inferred from "_s + providerName + u" project name"_s;
    else if (effective)
        row.caption = u"Uses selected fallback"_s;
    else
        row.caption = u"Will ask before import"_s;

    const bool importBlocked = !in.hasLinkableProjects || in.activeItemId || in.isImportingTask;
    const bool canMapProject
        = in.managesWorkspace && issue.project && present(issue.project->id) && present(issue.project->name);
    row.running = in.activeItemId == row.id;
    row.mapMode = needsSourceMap && canMapProject;
    row.mapEnabled = row.mapMode && !importBlocked;
    row.importTitle = hasLinkedTask ? u"Linked"_s : effective ? u"Import"_s : u"Choose Project"_s;
    row.importEnabled = !row.mapMode && !hasLinkedTask && !importBlocked;
    row.timerEnabled = !row.mapMode && !importBlocked;
    if (issue.url) {
        if (const std::optional<QUrl> url = WebLink::fromText(*issue.url))
            row.openURL = url->toString();
    }
    return row;
}

} // namespace ExternalWorkRows
