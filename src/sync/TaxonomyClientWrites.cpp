// Write-through of clients, with the resolution of a name the workspace already has.
#include "sync/TaxonomySyncService.h"

#include "models/Client.h"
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

QString normalizedName(const QString &name)
{
    return name.trimmed().toLower();
}

/// Links the client to its backend row, which becomes its base: values it holds otherwise stay pending.
void writeBackCreated(ModelContext &context, Client &client, const RemoteClient &row)
{
    client.setSupabaseId(row.id);
    client.setWorkspaceId(row.workspaceId);
    client.setCreatedAt(row.createdAt);
    TaxonomyMerge::mergeAcknowledged(context, client, row);
}

} // namespace

bool TaxonomySyncService::isDuplicateClientNameError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    const QString description = CarriedError::from(error).description.toLower();
    if (description.contains(u"idx_clients_workspace_name_lower"_s))
        return true;
    return description.contains(u"duplicate key value"_s) && description.contains(u"clients"_s);
}

QCoro::Task<std::optional<RemoteClient>> TaxonomySyncService::findRemoteClient(
    QString name, QUuid workspaceId)
{
    const QString wanted = normalizedName(name);
    const QJsonArray rows = co_await m_client.from(u"clients"_s)
                                .select(u"*"_s)
                                .eq(u"workspace_id"_s, workspaceId)
                                .executeArray();
    for (const RemoteClient &row : RemoteRowReader::rows<RemoteClient>(rows)) {
        if (normalizedName(row.name) == wanted)
            co_return row;
    }
    co_return std::nullopt;
}

QCoro::Task<> TaxonomySyncService::createClient(Client &client)
{
    const TaxonomyRecordHandle<Client> handle(client);
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, client, u"createClient"_s, m_clock.now());
    if (!m_workspaceId)
        throw TaxonomySyncError::notAuthenticated();
    const QUuid workspaceId = *m_workspaceId;
    co_await requireSession();
    if (!keepsScope(scope, u"createClient"_s))
        co_return;

    QString name;
    bool followUp = false;
    std::exception_ptr failure;
    try {
        name = handle.get().name();
        const QUuid id = handle.get().id();
        const QJsonObject inserted = co_await ConditionalRowWrite::insertOrFind(
            m_client, u"clients"_s,
            [this, &handle, workspaceId, id] {
                const Client &current = handle.get();
                const RemoteClientInsertPayload payload {id, workspaceId, current.name(), current.email(),
                    current.defaultRate(), current.isArchived()};
                return datedChanges(payload.toJson(), current, TaxonomyFields::clients(), serverOffsetMs());
            },
            id);
        // The client stays pending: the next pass creates it again or links it by its name.
        if (!keepsScope(scope, u"createClient"_s))
            co_return;
        const RemoteClient row = RemoteClient::fromJson(inserted);
        writeBackCreated(m_context, handle.get(), row);
        m_context.save(u"createClient"_s);
        taxonomyLog() << "✅ createClient — client " << UuidText::upper(row.id)
                      << " written and supabaseId persisted";
        // A row found under the client's id carries another device's values: what this device holds
        // over them goes in a write over that row.
        followUp = handle.get().needsSync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (followUp)
            co_await updateClient(handle.get());
        co_return;
    }
    if (isDuplicateClientNameError(failure)) {
        co_await resolveDuplicateClient(handle, name, workspaceId, failure, scope);
        co_return;
    }
    throw writeFailure(u"createClient"_s, failure);
}

QCoro::Task<> TaxonomySyncService::resolveDuplicateClient(TaxonomyRecordHandle<Client> handle, QString name,
    QUuid workspaceId, std::exception_ptr conflict, WorkScope scope)
{
    const auto resolutionFailed = [this](const std::exception_ptr &failure) {
        const TaxonomySyncError error = TaxonomySyncError::writeFailed(failure);
        m_pass.setError(error);
        taxonomyLog() << "❌ createClient duplicate resolution failed: " << error.carried()->description;
        return error;
    };

    std::optional<RemoteClient> existing;
    std::exception_ptr lookupFailure;
    try {
        existing = co_await findRemoteClient(name, workspaceId);
    } catch (...) {
        lookupFailure = std::current_exception();
    }
    if (!keepsScope(scope, u"createClient"_s))
        co_return;
    if (lookupFailure)
        throw resolutionFailed(lookupFailure);
    if (!existing)
        throw writeFailure(u"createClient"_s, conflict);

    // Linked only: the client's own values stay pending and reach the row with the next pass.
    try {
        writeBackCreated(m_context, handle.get(), *existing);
        m_context.save(u"createClient: linked to the existing client"_s);
    } catch (...) {
        throw resolutionFailed(std::current_exception());
    }
    taxonomyLog() << "✅ createClient — resolved duplicate by linking to existing remote client "
                  << UuidText::upper(existing->id);
}

QCoro::Task<> TaxonomySyncService::updateClient(Client &client)
{
    const TaxonomyRecordHandle<Client> handle(client);
    if (!client.supabaseId()) {
        taxonomyLog() << "ℹ️  updateClient — client has no supabaseId, falling back to createClient";
        co_await createClient(client);
        co_return;
    }
    const WorkScope scope = currentScope();
    TaxonomyWriteSupport::markPending(m_context, client, u"updateClient"_s, m_clock.now());
    co_await requireSession();
    if (!keepsScope(scope, u"updateClient"_s))
        co_return;

    const QUuid supabaseId = client.supabaseId().value_or(QUuid());
    std::exception_ptr failure;
    try {
        ConditionalRowWrite::RecordWrite write {
            .table = u"clients"_s,
            .id = supabaseId,
            .changes =
                [this, &handle] {
                    const Client &current = handle.get();
                    const RemoteClientUpdatePayload payload {
                        current.name(), current.email(), current.defaultRate(), current.isArchived()};
                    return datedChanges(TaxonomyWriteSupport::changedOnly(
                                            payload.toJson(), current, TaxonomyFields::clients()),
                        current, TaxonomyFields::clients(), serverOffsetMs());
                },
            .agreedAt = [&handle] { return ServerBase::fromText(handle.get().serverBase()).updatedAt(); },
            .merge =
                [this, &handle, &scope, supabaseId](const QJsonObject &json, bool acknowledged) {
                    if (!keepsScope(scope, u"updateClient"_s))
                        return false;
                    const RemoteClient row = RemoteClient::fromJson(json);
                    if (row.id != supabaseId)
                        throw RemoteDecodingError(
                            u"The backend returned another client than the one updated"_s);
                    if (acknowledged)
                        TaxonomyMerge::mergeAcknowledged(m_context, handle.get(), row);
                    else
                        TaxonomyMerge::mergeRead(m_context, handle.get(), row, serverOffsetMs());
                    m_context.save(u"updateClient"_s);
                    return handle.get().needsSync();
                },
        };
        co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
        if (!keepsScope(scope, u"updateClient"_s))
            co_return;
        taxonomyLog() << "✅ updateClient — client " << UuidText::upper(supabaseId) << " updated remotely";
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw writeFailure(u"updateClient"_s, failure);
}
