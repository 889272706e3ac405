#include "clients/views/EditorPickerRows.h"

#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace EditorPickerRows {

QVariantList clients(const ModelContext &context, const std::optional<QUuid> &workspaceId)
{
    const auto available = [&](const Client &client) {
        return !client.isArchived() && client.belongsToWorkspace(workspaceId);
    };
    QVariantList rows;
    for (const Client *client :
        context.fetch<Client>({available, {SortDescriptor<Client>::by(&Client::name)}, {}, 0}))
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(client->id())}, {u"name"_s, client->name()}});
    return rows;
}

QVariantList projects(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    const std::function<bool(const Project &)> &keep)
{
    const auto available = [&](const Project &project) {
        return !project.isArchived() && workspaceId && project.workspaceId() == workspaceId && keep(project);
    };
    QVariantList rows;
    for (const Project *project :
        context.fetch<Project>({available, {SortDescriptor<Project>::by(&Project::name)}, {}, 0})) {
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(project->id())}, {u"name"_s, project->name()},
            {u"colorHex"_s, project->colorHex()}});
    }
    return rows;
}

int indexOf(const QVariantList &rows, const std::optional<QUuid> &id)
{
    if (!id)
        return -1;
    const QString wanted = UuidText::upper(*id);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row).toMap().value(u"id"_s).toString() == wanted)
            return int(row);
    }
    return -1;
}

} // namespace EditorPickerRows
