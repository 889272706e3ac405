#include "workmanagement/ExternalProjectMatching.h"

#include "models/Client.h"
#include "models/Project.h"

#include <QRegularExpression>

namespace ExternalProjectMatching {

QString normalizedProjectName(const QString &name)
{
    static const QRegularExpression outsideLettersAndDigits(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString text = name.toLower();
    text.replace(u'&', QStringLiteral(" and "));
    text.replace(outsideLettersAndDigits, QStringLiteral(" "));
    text.replace(whiteSpace, QStringLiteral(" "));
    return text.trimmed();
}

std::vector<Project *> inferredProjectCandidates(
    const std::optional<WorkManagementExternalIssueProject> &source, const std::vector<Project *> &linkable)
{
    return candidatesForKey(sourceKey(source), keyedProjects(linkable));
}

std::vector<KeyedProject> keyedProjects(const std::vector<Project *> &linkable)
{
    std::vector<KeyedProject> keyed;
    keyed.reserve(linkable.size());
    for (Project *project : linkable)
        keyed.push_back({project, normalizedProjectName(project->name())});
    return keyed;
}

QString sourceKey(const std::optional<WorkManagementExternalIssueProject> &source)
{
    if (!source || !source->name)
        return {};
    return normalizedProjectName(source->name->trimmed());
}

std::vector<Project *> candidatesForKey(const QString &key, const std::vector<KeyedProject> &linkable)
{
    if (key.isEmpty())
        return {};
    std::vector<Project *> exact;
    for (const KeyedProject &keyed : linkable) {
        if (keyed.key == key)
            exact.push_back(keyed.project);
    }
    if (exact.size() == 1)
        return exact;

    std::vector<Project *> contained;
    if (key.size() >= containmentMinimumLength) {
        for (const KeyedProject &keyed : linkable) {
            if (keyed.key.size() >= containmentMinimumLength
                && (key.contains(keyed.key) || keyed.key.contains(key)))
                contained.push_back(keyed.project);
        }
    }
    if (contained.size() == 1)
        return contained;
    return {};
}

QString projectLabel(const Project &project)
{
    const Client *client = project.client();
    if (client && !client->name().isEmpty())
        return client->name() + QStringLiteral(" · ") + project.name();
    return project.name();
}

} // namespace ExternalProjectMatching
