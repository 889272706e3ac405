#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace localbackend {

/// The stand-in providers' data of one person: teams, projects and issues derived from the user id
/// and today's date, so every run shows the same work.
struct WorkManagementCatalog {
    struct Team {
        QString id;
        QString name;
        QString key;
    };
    struct Project {
        QString id;
        QString name;
        std::optional<Team> team;
    };
    struct Issue {
        QString id;
        std::optional<QString> identifier;
        QString title;
        QString state;
        std::optional<QString> projectId;
        std::optional<QDate> due;
        bool assigned = false;
        bool open = true;
    };

    QString provider;
    QList<Team> teams;
    QList<Project> projects;
    QList<Issue> issues;

    /// "linear" or "asana" for the user; none for another provider.
    static std::optional<WorkManagementCatalog> forUser(
        const QString &provider, const QString &userId, QDate today);

    const Project *project(const QString &id) const;
    const Issue *issue(const QString &id) const;
    /// The open issues assigned to the person, or every open one of a project.
    QList<const Issue *> openIssues(const std::optional<QString> &projectId) const;

    QJsonObject projectJson(const Project &project) const;
    /// `pageBase` is the function's address; the issue's page hangs below it.
    QJsonObject issueJson(const Issue &issue, const QString &pageBase, const QString &userId) const;
    QJsonObject teamJson(const Team &team) const;
};

} // namespace localbackend
