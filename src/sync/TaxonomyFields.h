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

/// A row as a server base: its values in field order, and the text a record keeps of them.
struct RowBase {
    std::vector<QJsonValue> values;
    QString text;
};

/// Appends `"key":value,` in compact JSON.
void appendMember(QString &text, const QString &key, const QJsonValue &value);

/// The row's values and, with the "updated_at" that dates them (and the fields' change times where the
/// row keeps them), their text: compact JSON that
/// ServerBase reads, written directly because a pull makes one for every row.
template <typename Local, typename Row>
RowBase rowBase(const Row &row, const TaxonomyFieldList<Local, Row> &fields)
{
    RowBase base;
    base.values.reserve(fields.size());
    base.text.reserve(384);
    base.text += u'{';
    for (const auto &field : fields) {
        base.values.push_back(field.remote(row));
        appendMember(base.text, field.column, base.values.back());
    }
    // The fields' own change times: a field the server dated again since is a change there, also
    // when its value is the one agreed on.
    if constexpr (requires { row.fieldChangedAt.isEmpty(); }) {
        if (!row.fieldChangedAt.isEmpty()) {
            QJsonObject times;
            for (auto it = row.fieldChangedAt.cbegin(); it != row.fieldChangedAt.cend(); ++it)
                times.insert(it.key(), Iso8601::withMilliseconds(it.value()));
            appendMember(base.text, QStringLiteral("field_changed_at"), times);
        }
    }
    appendMember(base.text, QStringLiteral("updated_at"), Iso8601::withMilliseconds(row.updatedAt));
    base.text.back() = u'}';
    // Kept on the record until the next merge: without the room reserved for building it.
    base.text.squeeze();
    return base;
}

} // namespace TaxonomyFields
