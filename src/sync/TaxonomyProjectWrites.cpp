// Write-through of projects, and the backend ids of parents that a child's write needs first.
#include "sync/TaxonomySyncService.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyWriteSupport.h"

using namespace Qt::StringLiterals;

namespace {

/// Only the two delivery modes travel; any other local text is sent as ongoing.
QString deliveryModeToSend(const Project &project)
{
    return rawValue(project.deliveryModeRaw() == rawValue(ProjectDeliveryMode::FixedScope)
            ? ProjectDeliveryMode::FixedScope
            : ProjectDeliveryMode::Ongoing);
}

RemoteProjectUpdatePayload updatePayload(const Project &project, const QUuid &clientId)
{
    return {clientId, project.name(), project.colorHex(), project.defaultRate(), deliveryModeToSend(project),
        project.isArchived()};
}

void writeBackCreated(ModelContext &context, Project &project, const RemoteProject &row)
{
    project.setSupabaseId(row.id);
    project.setWorkspaceId(row.workspaceId);
    project.setCreatedAt(row.createdAt);
    TaxonomyMerge::mergeAcknowledged(context, project, row);
}

} // namespace

bool TaxonomySyncService::isOwnRowAlreadyInserted(const std::exception_ptr &failure, const QString &table)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SupabaseError &error) {
        return error.code() == u"23505"_s && error.description().contains(table + u"_pkey"_s);
    } catch (...) {
        return false;
    }
}

QCoro::Task<QUuid> TaxonomySyncService::ensureRemoteClientId(Project &project)
{
    Client *client = project.client();
    if (!client)
        throw TaxonomySyncError::missingRemoteProjectId();
    if (client->supabaseId())
        co_return *client->supabaseId();
    taxonomyLog() << "ℹ️  ensureRemoteClientId — syncing client '" << client->name() << "' first";
    const TaxonomyRecordHandle<Client> handle(*client);
    co_await updateClient(*client);
    std::optional<QUuid> id;
    try {
        id = handle.get().supabaseId();
    } catch (const std::runtime_error &) {
    }
    if (!id)
        throw TaxonomySyncError::missingRemoteProjectId();
    co_return *id;
}

QCoro::Task<QUuid> TaxonomySyncService::ensureRemoteProjectId(TaskItem &task)
{
    Project *project = task.project();
    if (!project)
        throw TaxonomySyncError::missingRemoteProjectId();
    if (project->supabaseId())
        co_return *project->supabaseId();
    taxonomyLog() << "ℹ️  ensureRemoteProjectId — project '" << project->name()
                  << "' has no supabaseId, attempting write-through sync";
    const TaxonomyRecordHandle<Project> handle(*project);
    co_await ensureRemoteClientId(*project);
    std::optional<QUuid> id;
    try {
        co_await updateProject(handle.get());
        id = handle.get().supabaseId();
    } catch (const std::runtime_error &) {
    }
    if (!id)
        throw TaxonomySyncError::missingRemoteProjectId();
    co_return *id;
}

QCoro::Task<RemoteProject> TaxonomySyncService::insertProject(
    QJsonObject insert, QJsonObject update, QUuid id)
{
    std::exception_ptr failure;
    try {
        co_return RemoteProject::fromJson(
            co_await m_client.from(u"projects"_s).insert(insert).select(u"*"_s).single().executeObject());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isOwnRowAlreadyInserted(failure, u"projects"_s))
        std::rethrow_exception(failure);
    // Adopt the row and bring it up to the project's current values.
    taxonomyLog() << "ℹ️  createProject — project " << UuidText::upper(id)
                  << " is already on the server, adopting it";
    co_return RemoteProject::fromJson(co_await updateRow(u"projects"_s, update, id));
}

QCoro::Task<> TaxonomySyncService::createProject(Project &project)
{
    const TaxonomyRecordHandle<Project> handle(project);
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, project, u"createProject"_s, m_clock.now());
    if (!m_workspaceId)
        throw TaxonomySyncError::notAuthenticated();
    const QUuid workspaceId = *m_workspaceId;
    const QUuid clientId = co_await ensureRemoteClientId(project);
    co_await requireSession();
    if (!keepsScope(scope, u"createProject"_s))
        co_return;

    std::exception_ptr failure;
    try {
        const Project &current = handle.get();
        const RemoteProjectInsertPayload insert {current.id(), workspaceId, clientId, current.name(),
            current.colorHex(), current.defaultRate(), deliveryModeToSend(current), current.isArchived()};
        const RemoteProjectUpdatePayload update = updatePayload(current, clientId);
        const RemoteProject row = co_await insertProject(insert.toJson(), update.toJson(), current.id());
        // The project stays pending: the next pass adopts the row it wrote.
        if (!keepsScope(scope, u"createProject"_s))
            co_return;
        writeBackCreated(m_context, handle.get(), row);
        m_context.save(u"createProject"_s);
        taxonomyLog() << "✅ createProject — project " << UuidText::upper(row.id)
                      << " written and supabaseId persisted";
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw writeFailure(u"createProject"_s, failure);
}

QCoro::Task<> TaxonomySyncService::updateProject(Project &project)
{
    const TaxonomyRecordHandle<Project> handle(project);
    if (!project.supabaseId()) {
        taxonomyLog() << "ℹ️  updateProject — project has no supabaseId, falling back to createProject";
        co_await createProject(project);
        co_return;
    }
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, project, u"updateProject"_s, m_clock.now());
    const QUuid clientId = co_await ensureRemoteClientId(project);
    co_await requireSession();
    if (!keepsScope(scope, u"updateProject"_s))
        co_return;

    std::exception_ptr failure;
    QUuid supabaseId;
    try {
        const Project &current = handle.get();
        supabaseId = current.supabaseId().value_or(QUuid());
        const QJsonObject body = TaxonomyWriteSupport::changedOnly(
            updatePayload(current, clientId).toJson(), current, TaxonomyFields::projects({}));
        const QJsonObject updated = co_await updateRow(u"projects"_s, body, supabaseId);
        if (!keepsScope(scope, u"updateProject"_s))
            co_return;
        const RemoteProject row = RemoteProject::fromJson(updated);
        if (row.id != supabaseId)
            throw RemoteDecodingError(u"The backend returned another project than the one updated"_s);
        TaxonomyMerge::mergeAcknowledged(m_context, handle.get(), row);
        m_context.save(u"updateProject"_s);
        taxonomyLog() << "✅ updateProject — project " << UuidText::upper(supabaseId) << " updated remotely";
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw writeFailure(u"updateProject"_s, failure);
}
