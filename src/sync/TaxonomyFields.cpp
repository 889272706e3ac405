#include "sync/TaxonomyFields.h"

#include <QJsonDocument>

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

const QJsonValue none(QJsonValue::Null);

QJsonValue id(const std::optional<QUuid> &value)
{
    return value ? QJsonValue(UuidText::lower(*value)) : none;
}

QJsonValue text(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : none;
}

// Exact text: 12.5 and 12.50 agree, and no digit passes through a double.
QJsonValue money(const std::optional<Decimal> &value)
{
    return value ? QJsonValue(value->toString()) : none;
}

QJsonValue number(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : none;
}

/// A parent written to the backend by its backend id; one not written yet by its local id, which
/// no row names, so linking it counts as a local change.
template <typename Parent> QJsonValue link(const Parent *parent)
{
    if (!parent)
        return none;
    return parent->supabaseId() ? id(parent->supabaseId())
                                : QJsonValue(u"local:"_s + UuidText::lower(parent->id()));
}

} // namespace

namespace TaxonomyFields {

void appendMember(QString &text, const QString &key, const QJsonValue &value)
{
    JsonText::appendMember(text, key, value);
}

const TaxonomyFieldList<Client, RemoteClient> &clients()
{
    static const TaxonomyFieldList<Client, RemoteClient> fields {
        {u"workspace_id"_s, [](const Client &c) { return id(c.workspaceId()); },
            [](const RemoteClient &r) { return id(r.workspaceId); },
            [](Client &c, const RemoteClient &r) { c.setWorkspaceId(r.workspaceId); }},
        {u"name"_s, [](const Client &c) { return QJsonValue(c.name()); },
            [](const RemoteClient &r) { return QJsonValue(r.name); },
            [](Client &c, const RemoteClient &r) { c.setName(r.name); }},
        {u"email"_s, [](const Client &c) { return text(c.email()); },
            [](const RemoteClient &r) { return text(r.email); },
            [](Client &c, const RemoteClient &r) { c.setEmail(r.email); }},
        {u"default_rate"_s, [](const Client &c) { return money(c.defaultRate()); },
            [](const RemoteClient &r) { return money(r.defaultRate); },
            [](Client &c, const RemoteClient &r) { c.setDefaultRate(r.defaultRate); }},
        {u"is_archived"_s, [](const Client &c) { return QJsonValue(c.isArchived()); },
            [](const RemoteClient &r) { return QJsonValue(r.isArchived); },
            [](Client &c, const RemoteClient &r) { c.setArchived(r.isArchived); }},
    };
    return fields;
}

TaxonomyFieldList<Project, RemoteProject> projects(ClientLookup clients)
{
    return {
        {u"workspace_id"_s, [](const Project &p) { return id(p.workspaceId()); },
            [](const RemoteProject &r) { return id(r.workspaceId); },
            [](Project &p, const RemoteProject &r) { p.setWorkspaceId(r.workspaceId); }},
        {u"name"_s, [](const Project &p) { return QJsonValue(p.name()); },
            [](const RemoteProject &r) { return QJsonValue(r.name); },
            [](Project &p, const RemoteProject &r) { p.setName(r.name); }},
        {u"color_hex"_s, [](const Project &p) { return QJsonValue(p.colorHex()); },
            [](const RemoteProject &r) { return QJsonValue(r.colorHex); },
            [](Project &p, const RemoteProject &r) { p.setColorHex(r.colorHex); }},
        {u"default_rate"_s, [](const Project &p) { return money(p.defaultRate()); },
            [](const RemoteProject &r) { return money(r.defaultRate); },
            [](Project &p, const RemoteProject &r) { p.setDefaultRate(r.defaultRate); }},
        // The row's text as it is, "ongoing" when it has none.
        {u"delivery_mode"_s, [](const Project &p) { return QJsonValue(p.deliveryModeRaw()); },
            [](const RemoteProject &r) {
                return QJsonValue(r.deliveryModeRaw.value_or(rawValue(ProjectDeliveryMode::Ongoing)));
            },
            [](Project &p, const RemoteProject &r) {
                p.setDeliveryModeRaw(r.deliveryModeRaw.value_or(rawValue(ProjectDeliveryMode::Ongoing)));
            }},
        {u"client_id"_s, [](const Project &p) { return link(p.client()); },
            [clients](const RemoteProject &r) { return link(clients(r.clientId)); },
            [clients](Project &p, const RemoteProject &r) { p.setClient(clients(r.clientId)); }},
        {u"is_archived"_s, [](const Project &p) { return QJsonValue(p.isArchived()); },
            [](const RemoteProject &r) { return QJsonValue(r.isArchived); },
            [](Project &p, const RemoteProject &r) { p.setArchived(r.isArchived); }},
    };
}

TaxonomyFieldList<TaskItem, RemoteTask> tasks(ProjectLookup projects)
{
    return {
        {u"user_id"_s, [](const TaskItem &t) { return id(t.userId()); },
            [](const RemoteTask &r) { return id(r.userId); },
            [](TaskItem &t, const RemoteTask &r) { t.setUserId(r.userId); }},
        {u"name"_s, [](const TaskItem &t) { return QJsonValue(t.name()); },
            [](const RemoteTask &r) { return QJsonValue(r.name); },
            [](TaskItem &t, const RemoteTask &r) { t.setName(r.name); }},
        {u"note"_s, [](const TaskItem &t) { return text(t.note()); },
            [](const RemoteTask &r) { return text(r.note); },
            [](TaskItem &t, const RemoteTask &r) { t.setNote(r.note); }},
        {u"color_hex"_s, [](const TaskItem &t) { return text(t.colorHex()); },
            [](const RemoteTask &r) { return text(r.colorHex); },
            [](TaskItem &t, const RemoteTask &r) { t.setColorHex(r.colorHex); }},
        {u"hourly_rate"_s, [](const TaskItem &t) { return money(t.hourlyRate()); },
            [](const RemoteTask &r) { return money(r.hourlyRate); },
            [](TaskItem &t, const RemoteTask &r) { t.setHourlyRate(r.hourlyRate); }},
        {u"is_billable"_s, [](const TaskItem &t) { return QJsonValue(t.isBillable()); },
            [](const RemoteTask &r) { return QJsonValue(r.isBillable); },
            [](TaskItem &t, const RemoteTask &r) { t.setBillable(r.isBillable); }},
        {u"is_archived"_s, [](const TaskItem &t) { return QJsonValue(t.isArchived()); },
            [](const RemoteTask &r) { return QJsonValue(r.isArchived); },
            [](TaskItem &t, const RemoteTask &r) { t.setArchived(r.isArchived); }},
        {u"estimated_hours"_s, [](const TaskItem &t) { return number(t.estimatedHours()); },
            [](const RemoteTask &r) { return number(r.estimatedHours); },
            [](TaskItem &t, const RemoteTask &r) { t.setEstimatedHours(r.estimatedHours); }},
        {u"project_id"_s, [](const TaskItem &t) { return link(t.project()); },
            [projects](const RemoteTask &r) { return link(projects(r.projectId)); },
            [projects](TaskItem &t, const RemoteTask &r) { t.setProject(projects(r.projectId)); }},
    };
}

} // namespace TaxonomyFields
