#pragma once

#include "platform/foundation/Iso8601.h"
#include "sync/RemoteClient.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

class Client;
class Project;
class TaskItem;

/// One synced column of a record: its value on each side in the form the server base keeps
/// (uuids in lower case, money as exact decimal text), and how the local record takes the row's value.
template <typename Local, typename Row> struct TaxonomyField {
    QString column;
    std::function<QJsonValue(const Local &)> local;
    std::function<QJsonValue(const Row &)> remote;
    std::function<void(Local &, const Row &)> take;
};

template <typename Local, typename Row> using TaxonomyFieldList = std::vector<TaxonomyField<Local, Row>>;

/// The local parent with a backend id, or none when it is not in this store.
using ClientLookup = std::function<Client *(const QUuid &)>;
using ProjectLookup = std::function<Project *(const QUuid &)>;

/// The columns a pull merges field by field. A link to a parent compares by the parent's backend id; a
/// parent not in this store counts as no parent, so its link is made once a later pull brings it.
namespace TaxonomyFields {

/// Workspace, name, e-mail, default rate, archived; the colour is local only.
const TaxonomyFieldList<Client, RemoteClient> &clients();
/// Workspace, name, colour, default rate, delivery mode, client, archived.
TaxonomyFieldList<Project, RemoteProject> projects(ClientLookup clients);
/// Owner, name, note, colour, hourly rate, billable, archived, estimate, project; the task keeps its
/// own workspace, stage and last use.
TaxonomyFieldList<TaskItem, RemoteTask> tasks(ProjectLookup projects);

template <typename Local, typename Row>
QJsonObject localValues(const Local &local, const TaxonomyFieldList<Local, Row> &fields)
{
    QJsonObject values;
    for (const auto &field : fields)
        values.insert(field.column, field.local(local));
    return values;
}

/// The row's values as a base: its fields and the "updated_at" that dates them.
template <typename Local, typename Row>
QJsonObject rowValues(const Row &row, const TaxonomyFieldList<Local, Row> &fields)
{
    QJsonObject values;
    for (const auto &field : fields)
        values.insert(field.column, field.remote(row));
    values.insert(QStringLiteral("updated_at"), Iso8601::withMilliseconds(row.updatedAt));
    return values;
}

} // namespace TaxonomyFields
