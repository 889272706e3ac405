// Write-through of projects, and the backend ids of parents that a child's write needs first.
#include "sync/TaxonomySyncService.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyRecordMerge.h"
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

    bool followUp = false;
    std::exception_ptr failure;
    try {
        const RemoteProject row = RemoteProject::fromJson(co_await ConditionalRowWrite::insertOrFind(
            m_client, u"projects"_s,
            [this, &handle, workspaceId, clientId] {
                const Project &current = handle.get();
                const RemoteProjectInsertPayload insert {current.id(), workspaceId, clientId, current.name(),
                    current.colorHex(), current.defaultRate(), deliveryModeToSend(current),
                    current.isArchived()};
                return datedChanges(insert.toJson(), current, TaxonomyFields::projects({}), serverOffsetMs());
            },
            handle.get().id()));
        // The project stays pending: the next pass adopts the row it wrote.
        if (!keepsScope(scope, u"createProject"_s))
            co_return;
        writeBackCreated(m_context, handle.get(), row);
        m_context.save(u"createProject"_s);
        taxonomyLog() << "✅ createProject — project " << UuidText::upper(row.id)
                      << " written and supabaseId persisted";
        followUp = handle.get().needsSync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (followUp)
            co_await updateProject(handle.get());
        co_return;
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

    const QUuid supabaseId = handle.get().supabaseId().value_or(QUuid());
    std::exception_ptr failure;
    try {
        ConditionalRowWrite::RecordWrite write {
            .table = u"projects"_s,
            .id = supabaseId,
            .changes =
                [this, &handle, clientId] {
                    const Project &current = handle.get();
                    return datedChanges(
                        TaxonomyWriteSupport::changedOnly(
                            updatePayload(current, clientId).toJson(), current, TaxonomyFields::projects({})),
                        current, TaxonomyFields::projects({}), serverOffsetMs());
                },
            .agreedAt = [&handle] { return ServerBase::fromText(handle.get().serverBase()).updatedAt(); },
            .merge =
                [this, &handle, &scope, supabaseId](const QJsonObject &json, bool acknowledged) {
                    if (!keepsScope(scope, u"updateProject"_s))
                        return false;
                    const RemoteProject row = RemoteProject::fromJson(json);
                    if (row.id != supabaseId)
                        throw RemoteDecodingError(
                            u"The backend returned another project than the one updated"_s);
                    if (acknowledged)
                        TaxonomyMerge::mergeAcknowledged(m_context, handle.get(), row);
                    else
                        TaxonomyMerge::mergeRead(m_context, handle.get(), row, serverOffsetMs());
                    m_context.save(u"updateProject"_s);
                    return handle.get().needsSync();
                },
        };
        co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
        if (!keepsScope(scope, u"updateProject"_s))
            co_return;
        taxonomyLog() << "✅ updateProject — project " << UuidText::upper(supabaseId) << " updated remotely";
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw writeFailure(u"updateProject"_s, failure);
}
