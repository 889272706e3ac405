#include "localbackend/functions/WorkManagementCatalog.h"

#include <QJsonArray>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

enum class Due { None, Overdue, Today, Tomorrow, NextWeek };

std::optional<QDate> dueOn(Due due, QDate today)
{
    switch (due) {
    case Due::Overdue:
        return today.addDays(-3);
    case Due::Today:
        return today;
    case Due::Tomorrow:
        return today.addDays(1);
    case Due::NextWeek:
        return today.addDays(7);
    case Due::None:
        break;
    }
    return std::nullopt;
}

struct IssueSeed {
    const char *key;
    const char *identifier;
    const char *title;
    const char *state;
    const char *project; // key of the project, or nullptr
    Due due;
    bool assigned;
    bool open;
};

// Linear: 14 issues, 8 of them the person's (two outside any project); one is done.
constexpr IssueSeed linearSeeds[] = {
    {"eng-1", "ENG-1", "Homepage hero redesign", "In Progress", "website", Due::Overdue, true, true},
    {"eng-2", "ENG-2", "Fix navigation on small screens", "Todo", "website", Due::Today, true, true},
    {"eng-3", "ENG-3", "Contact form validation", "Todo", "website", Due::Tomorrow, true, true},
    {"eng-4", "ENG-4", "Blog listing pagination", "Backlog", "website", Due::None, false, true},
    {"eng-5", "ENG-5", "Offline mode for the app", "In Progress", "mobile-app", Due::NextWeek, true, true},
    {"eng-6", "ENG-6", "Push notification settings", "Todo", "mobile-app", Due::None, true, true},
    {"eng-7", "ENG-7", "App store screenshots", "Backlog", "mobile-app", Due::None, false, true},
    {"eng-8", "ENG-8", "Crash on login with single sign-on", "Todo", "mobile-app", Due::Tomorrow, false,
        true},
    {"des-1", "DES-1", "Logo exploration", "In Progress", "brand-refresh", Due::NextWeek, true, true},
    {"des-2", "DES-2", "Colour palette review", "Todo", "brand-refresh", Due::None, false, true},
    {"des-3", "DES-3", "Typography scale", "Backlog", "brand-refresh", Due::None, false, true},
    {"eng-9", "ENG-9", "Update dependencies", "Todo", nullptr, Due::Today, true, true},
    {"des-4", "DES-4", "Team offsite slides", "Todo", nullptr, Due::None, true, true},
    {"eng-10", "ENG-10", "Remove the old analytics script", "Done", "website", Due::None, false, false},
};

// Asana: 10 tasks, 6 of them the person's and open; one of theirs is completed.
constexpr IssueSeed asanaSeeds[] = {
    {"1001", nullptr, "Draft brand guidelines", "Doing", "brand-refresh", Due::Overdue, true, true},
    {"1002", nullptr, "Collect logo feedback", "To do", "brand-refresh", Due::Today, true, true},
    {"1003", nullptr, "Refresh landing page copy", "To do", "marketing-site", Due::Tomorrow, true, true},
    {"1004", nullptr, "SEO audit", "To do", "marketing-site", Due::NextWeek, true, true},
    {"1005", nullptr, "Quarterly vendor review", "To do", "operations", Due::None, true, true},
    {"1006", nullptr, "Update onboarding checklist", "Doing", "operations", Due::None, true, true},
    {"1007", nullptr, "Photo shoot planning", "To do", "brand-refresh", Due::None, false, true},
    {"1008", nullptr, "Newsletter template", "To do", "marketing-site", Due::None, false, true},
    {"1009", nullptr, "Office move logistics", "To do", "operations", Due::None, false, true},
    {"1010", nullptr, "Archive old assets", "Done", "brand-refresh", Due::None, true, false},
};

} // namespace

std::optional<WorkManagementCatalog> WorkManagementCatalog::forUser(
    const QString &provider, const QString &userId, QDate today)
{
    // The person's own external workspace: ids carry the start of their user id.
    const QString person = QString(userId).remove(u'-').left(8).toLower();
    WorkManagementCatalog catalog;
    catalog.provider = provider;
    const auto id = [&](const QString &key) { return provider.left(3) + u'-' + person + u'-' + key; };
    if (provider == u"linear"_s) {
        const Team engineering {id(u"team-eng"_s), u"Engineering"_s, u"ENG"_s};
        const Team design {id(u"team-des"_s), u"Design"_s, u"DES"_s};
        catalog.teams = {engineering, design};
        catalog.projects = {{id(u"website"_s), u"Website"_s, engineering},
            {id(u"mobile-app"_s), u"Mobile App"_s, engineering},
            {id(u"brand-refresh"_s), u"Brand Refresh"_s, design}};
    } else if (provider == u"asana"_s) {
        catalog.projects = {{id(u"brand-refresh"_s), u"Brand Refresh"_s, std::nullopt},
            {id(u"marketing-site"_s), u"Marketing Site"_s, std::nullopt},
            {id(u"operations"_s), u"Operations"_s, std::nullopt}};
    } else {
        return std::nullopt;
    }
    const auto add = [&](const IssueSeed &seed) {
        Issue issue;
        issue.id = id(QString::fromLatin1(seed.key));
        if (seed.identifier)
            issue.identifier = QString::fromLatin1(seed.identifier);
        issue.title = QString::fromLatin1(seed.title);
        issue.state = QString::fromLatin1(seed.state);
        if (seed.project)
            issue.projectId = id(QString::fromLatin1(seed.project));
        issue.due = dueOn(seed.due, today);
        issue.assigned = seed.assigned;
        issue.open = seed.open;
        catalog.issues.append(issue);
    };
    if (provider == u"linear"_s) {
        for (const IssueSeed &seed : linearSeeds)
            add(seed);
    } else {
        for (const IssueSeed &seed : asanaSeeds)
            add(seed);
    }
    return catalog;
}

const WorkManagementCatalog::Project *WorkManagementCatalog::project(const QString &id) const
{
    for (const Project &candidate : projects) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

const WorkManagementCatalog::Issue *WorkManagementCatalog::issue(const QString &id) const
{
    for (const Issue &candidate : issues) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

QList<const WorkManagementCatalog::Issue *> WorkManagementCatalog::openIssues(
    const std::optional<QString> &projectId) const
{
    QList<const Issue *> found;
    for (const Issue &candidate : issues) {
        if (candidate.open && (projectId ? candidate.projectId == projectId : candidate.assigned))
            found.append(&candidate);
    }
    return found;
}

QJsonObject WorkManagementCatalog::teamJson(const Team &team) const
{
    return {{u"id"_s, team.id}, {u"name"_s, team.name}, {u"key"_s, team.key}};
}

QJsonObject WorkManagementCatalog::projectJson(const Project &project) const
{
    QJsonObject json {{u"id"_s, project.id}, {u"name"_s, project.name}, {u"state"_s, u"started"_s}};
    if (project.team)
        json.insert(u"teams"_s, QJsonObject {{u"nodes"_s, QJsonArray {teamJson(*project.team)}}});
    return json;
}

QJsonObject WorkManagementCatalog::issueJson(
    const Issue &issue, const QString &pageBase, const QString &userId) const
{
    QJsonObject json {{u"id"_s, issue.id}, {u"title"_s, issue.title},
        {u"url"_s, pageBase + provider + u"/items/"_s + userId + u'/' + issue.id},
        {u"state"_s, QJsonObject {{u"name"_s, issue.state}}}};
    if (issue.identifier)
        json.insert(u"identifier"_s, *issue.identifier);
    if (issue.due)
        json.insert(u"dueDate"_s, issue.due->toString(Qt::ISODate));
    if (issue.projectId) {
        const Project *owner = project(*issue.projectId);
        json.insert(u"project"_s,
            QJsonObject {{u"id"_s, *issue.projectId}, {u"name"_s, owner ? owner->name : QString()}});
    }
    return json;
}

} // namespace localbackend
