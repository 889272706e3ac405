#include "localbackend/functions/EntryRates.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"

using namespace Qt::StringLiterals;

namespace localbackend {

EntryRates EntryRates::read(Database &db, const QString &workspaceId)
{
    EntryRates rates;
    for (const QVariantList &row :
        db.query(u"SELECT id, project_id FROM tasks WHERE workspace_id = ?"_s, {workspaceId}).rows)
        rates.m_projectOfTask.insert(row.at(0).toString(), row.at(1).toString());
    for (const QVariantList &row :
        db.query(u"SELECT id, client_id, default_rate FROM projects WHERE workspace_id = ?"_s, {workspaceId})
            .rows)
        rates.m_projects.insert(
            row.at(0).toString(), {row.at(1).toString(), ColumnCodec::storedDecimal(row.at(2))});
    for (const QVariantList &row :
        db.query(u"SELECT id, default_rate FROM clients WHERE workspace_id = ?"_s, {workspaceId}).rows)
        rates.m_clientRates.insert(row.at(0).toString(), ColumnCodec::storedDecimal(row.at(1)));
    return rates;
}

void EntryRates::setPersonDefault(const QString &userId, const std::optional<Decimal> &rate)
{
    m_person = userId;
    m_personRate = rate && *rate > 0 ? rate : std::nullopt;
}

std::optional<Decimal> EntryRates::effective(
    const QVariant &ownRate, const QString &taskId, const QString &userId) const
{
    if (std::optional<Decimal> own = ColumnCodec::storedDecimal(ownRate))
        return own;
    // Only the task's project counts, as in the program: an entry's own project_id does not.
    const auto project = m_projects.constFind(m_projectOfTask.value(taskId));
    if (project != m_projects.cend()) {
        if (project->rate)
            return project->rate;
        if (const std::optional<Decimal> client = m_clientRates.value(project->id))
            return client;
    }
    if (!m_person.isEmpty() && userId.compare(m_person, Qt::CaseInsensitive) == 0)
        return m_personRate;
    return std::nullopt;
}

} // namespace localbackend
