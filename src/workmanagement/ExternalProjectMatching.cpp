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
    if (!source || !source->name)
        return {};
    const QString key = normalizedProjectName(source->name->trimmed());
    if (key.isEmpty())
        return {};

    std::vector<Project *> exact;
    for (Project *project : linkable) {
        if (normalizedProjectName(project->name()) == key)
            exact.push_back(project);
    }
    if (exact.size() == 1)
        return exact;

    std::vector<Project *> contained;
    if (key.size() >= containmentMinimumLength) {
        for (Project *project : linkable) {
            const QString name = normalizedProjectName(project->name());
            if (name.size() >= containmentMinimumLength && (key.contains(name) || name.contains(key)))
                contained.push_back(project);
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
