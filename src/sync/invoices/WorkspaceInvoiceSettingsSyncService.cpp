#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/TaxonomyWriteSupport.h"
#include "sync/invoices/InvoiceFields.h"
#include "sync/invoices/InvoiceSyncLogging.h"
#include "sync/invoices/RemoteWorkspaceInvoiceSettings.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr auto settingsSubject = InvoiceSyncError::Subject::Settings;

RemoteWorkspaceInvoiceSettingsPayload settingsPayload(
    const WorkspaceInvoiceSettings &s, qint64 serverOffsetMs)
{
    return {*s.workspaceId(), s.companyName(), s.companyAddress(), s.bankDetails(), s.defaultCurrency(),
        s.defaultPaymentDays(), s.nextInvoiceNumber(), s.invoicePrefix(), s.logoUrl(), s.taxRate(),
        s.updatedAt().isValid() ? std::optional(s.updatedAt().addMSecs(serverOffsetMs)) : std::nullopt};
}

/// The columns changed since the agreed values, with the date of the change; empty when nothing the
/// server keeps changed.
QJsonObject changedSettings(const WorkspaceInvoiceSettings &settings, qint64 serverOffsetMs)
{
    QJsonObject body = settingsPayload(settings, serverOffsetMs).toJson();
    body.remove(u"workspace_id"_s);
    body = withFieldChangeTimes(
        TaxonomyWriteSupport::changedOnly(std::move(body), settings, InvoiceFields::settings()), settings,
        InvoiceFields::settings(), serverOffsetMs);
    if (body.size() == 1 && body.contains(u"changed_at"_s))
        return {};
    return body;
}

/// Settings made here before any row was read grew from the defaults of a workspace without a row:
/// those are what this device agreed on, so only what it changed from them is its own change.
void agreeOnDefaultsUnlessOnARow(WorkspaceInvoiceSettings &settings)
{
    if (settings.hasServerBase())
        return;
    const auto defaults = WorkspaceInvoiceSettings::make({});
    settings.setServerBase(
        ServerBase(TaxonomyFields::localValues(*defaults, InvoiceFields::settings())).toText());
}

bool isDuplicateWorkspaceRow(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SupabaseError &error) {
        return error.code() == u"23505"_s;
    } catch (...) {
        return false;
    }
}

} // namespace

WorkspaceInvoiceSettingsSyncService::WorkspaceInvoiceSettingsSyncService(
    SupabaseClient &client, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    , m_clock(client)
{
    // Every save dates the settings it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(WorkspaceInvoiceSettings::entity(), [](ModelObject &object) {
        auto &settings = static_cast<WorkspaceInvoiceSettings &>(object);
        agreeOnDefaultsUnlessOnARow(settings);
        dateFieldChanges(settings, InvoiceFields::settings());
    });
}

WorkspaceInvoiceSettingsSyncService::~WorkspaceInvoiceSettingsSyncService() = default;

void WorkspaceInvoiceSettingsSyncService::setSessionScope(SessionScope scope)
{
    m_scope = std::move(scope);
}

void WorkspaceInvoiceSettingsSyncService::setClock(const Clock *clock)
{
    m_clock.setClock(clock);
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::requireSession()
{
    bool signedIn = true;
    try {
        co_await m_client.auth().session();
    } catch (...) {
        signedIn = false;
    }
    if (!signedIn)
        throw InvoiceSyncError::notAuthenticated(settingsSubject);
}

WorkspaceInvoiceSettings *WorkspaceInvoiceSettingsSyncService::apply(
    const RemoteWorkspaceInvoiceSettings &row, bool acknowledged)
{
    const auto &fields = InvoiceFields::settings();
    if (WorkspaceInvoiceSettings *local
        = WorkspaceInvoiceSettings::forWorkspace(m_context, row.workspaceId)) {
        agreeOnDefaultsUnlessOnARow(*local);
        const RecordMergeOutcome outcome = mergeRecord(*local, row, fields,
            acknowledged ? TaxonomyRowSource::Acknowledged : TaxonomyRowSource::Pulled, serverOffsetMs());
        if (outcome != RecordMergeOutcome::Stale)
            local->setStripeConnectedAccountId(row.stripeConnectedAccountId);
        return local;
    }
    return m_context.insert(WorkspaceInvoiceSettings::make({
        .workspaceId = row.workspaceId,
        .companyName = row.companyName.value_or(QString()),
        .companyAddress = row.companyAddress.value_or(QString()),
        .bankDetails = row.bankDetails.value_or(QString()),
        .defaultCurrency = row.defaultCurrency,
        .defaultPaymentDays = row.defaultPaymentDays,
        .nextInvoiceNumber = row.nextInvoiceNumber,
        .invoicePrefix = row.invoicePrefix,
        .logoUrl = row.logoUrl,
        .taxRate = row.taxRate,
        .stripeConnectedAccountId = row.stripeConnectedAccountId,
        .updatedAt = row.updatedAt,
        .serverBase = baseOfRow(row, fields),
    }));
}

void WorkspaceInvoiceSettingsSyncService::takeServerRow(const QJsonObject &row)
{
    try {
        apply(RemoteWorkspaceInvoiceSettings::fromJson(row), false);
        m_context.save(u"invoice settings from the server"_s);
    } catch (const std::exception &error) {
        invoiceSettingsLog() << "⚠️  Settings row not taken: " << error.what();
    }
}

QCoro::Task<WorkspaceInvoiceSettings *> WorkspaceInvoiceSettingsSyncService::fetchSettings(QUuid workspaceId)
{
    if (m_pass.isSyncing()) {
        invoiceSettingsLog() << "⚠️  Sync already in progress — skipping";
        // The run's own answer may predate a change this read was asked for (a realtime notice that
        // came while a write was out): read once it ends.
        m_readAfterRun = workspaceId;
        co_return WorkspaceInvoiceSettings::forWorkspace(m_context, workspaceId);
    }
    QPointer<WorkspaceInvoiceSettingsSyncService> self(this);
    const SessionScope scope = m_scope;
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    invoiceSettingsLog() << "🔄 Starting settings fetch for workspace " << UuidText::upper(workspaceId);
    const auto fail = [&](const InvoiceSyncError &error) {
        if (self) {
            m_pass.setError(error);
            invoiceSettingsLog() << "❌ " << error.message();
            m_pass.setSyncing(false);
        }
        return error;
    };

    std::optional<RemoteWorkspaceInvoiceSettings> row;
    try {
        co_await requireSession();
    } catch (const InvoiceSyncError &error) {
        throw fail(error);
    }
    std::exception_ptr fetchFailure;
    try {
        const QJsonArray rows = co_await m_client.from(u"workspace_invoice_settings"_s)
                                    .select(u"*"_s)
                                    .eq(u"workspace_id"_s, workspaceId)
                                    .executeArray();
        if (!rows.isEmpty())
            row = RemoteWorkspaceInvoiceSettings::fromJson(rows.first());
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    if (!self)
        co_return nullptr;
    if (fetchFailure)
        throw fail(InvoiceSyncError::fetchFailed(fetchFailure, settingsSubject));
    if (!scope.isCurrent()) {
        m_pass.setSyncing(false);
        co_return WorkspaceInvoiceSettings::forWorkspace(m_context, workspaceId);
    }

    WorkspaceInvoiceSettings *settings = nullptr;
    try {
        if (row) {
            settings = apply(*row, false);
            m_context.save(u"invoice settings fetch"_s);
            invoiceSettingsLog() << "✅ Settings fetched and upserted";
        } else if (!(settings = WorkspaceInvoiceSettings::forWorkspace(m_context, workspaceId))) {
            settings = m_context.insert(WorkspaceInvoiceSettings::make({.workspaceId = workspaceId}));
            m_context.save(u"invoice settings defaults"_s);
            invoiceSettingsLog() << "✅ Local defaults created for workspace " << UuidText::upper(workspaceId);
        }
    } catch (...) {
        throw fail(InvoiceSyncError::persistFailed(std::current_exception(), settingsSubject));
    }
    m_pass.setSyncedAt(now());
    m_pass.setSyncing(false);
    const QUuid settingsId = settings->id();
    co_await writeFollowUp(workspaceId);
    if (self)
        co_await readAgainIfAsked();
    co_return self ? m_context.find<WorkspaceInvoiceSettings>(settingsId) : nullptr;
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::readAgainIfAsked()
{
    if (!m_readAfterRun || m_pass.isSyncing())
        co_return;
    const QUuid workspaceId = *std::exchange(m_readAfterRun, std::nullopt);
    invoiceSettingsLog() << "🔄 Reading the settings asked for during the last run";
    try {
        co_await fetchSettings(workspaceId);
    } catch (const InvoiceSyncError &) {
        // Recorded in lastError; the next trigger reads again.
    }
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::updateSettings(WorkspaceInvoiceSettings &settings)
{
    if (!settings.workspaceId()) {
        const InvoiceSyncError error = InvoiceSyncError::missingWorkspaceId(settingsSubject);
        m_pass.setError(error);
        throw error;
    }
    // Pending first: a run in progress writes it when it ends, a failure leaves it for the next one.
    if (!settings.needsSync()) {
        settings.setNeedsSync(true);
        settings.setUpdatedAt(now());
    }
    try {
        m_context.save(u"updateSettings: pending"_s);
    } catch (const StoreError &error) {
        invoiceSettingsLog() << "⚠️  updateSettings — could not save the pending mark: "
                             << error.message();
    }
    if (m_pass.isSyncing()) {
        invoiceSettingsLog() << "⚠️  Sync already in progress — written when it ends";
        co_return;
    }
    co_await write(settings.id());
}

qsizetype WorkspaceInvoiceSettingsSyncService::pendingCount() const
{
    const std::optional<QUuid> workspaceId = m_scope.workspaceId();
    if (!workspaceId || !m_scope.userId())
        return 0;
    const WorkspaceInvoiceSettings *settings
        = WorkspaceInvoiceSettings::forWorkspace(m_context, *workspaceId);
    return settings && settings->needsSync() ? 1 : 0;
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::pushPending()
{
    if (const std::optional<QUuid> workspaceId = m_scope.workspaceId(); workspaceId && m_scope.userId())
        co_await writeFollowUp(*workspaceId);
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::writeFollowUp(QUuid workspaceId)
{
    WorkspaceInvoiceSettings *pending = WorkspaceInvoiceSettings::forWorkspace(m_context, workspaceId);
    if (!pending || !pending->needsSync() || m_pass.isSyncing())
        co_return;
    try {
        co_await write(pending->id());
    } catch (const InvoiceSyncError &) {
        // Recorded in lastError; the settings stay pending.
    }
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::writeOverRow(
    QUuid settingsId, QUuid workspaceId, SessionScope scope)
{
    QPointer<WorkspaceInvoiceSettingsSyncService> self(this);
    const auto &fields = InvoiceFields::settings();
    for (int attempt = 0; attempt < ConditionalRowWrite::attempts; ++attempt) {
        WorkspaceInvoiceSettings *settings = m_context.find<WorkspaceInvoiceSettings>(settingsId);
        if (!settings)
            co_return;
        const std::optional<QDateTime> agreedAt = ServerBase::fromText(settings->serverBase()).updatedAt();
        const QJsonObject changes = changedSettings(*settings, serverOffsetMs());
        // What goes up is the base the answer merges against: a change made here during the call stays.
        const QString sentBase = ServerBase(TaxonomyFields::localValues(*settings, fields)).toText();
        if (agreedAt && !changes.isEmpty()) {
            const QJsonArray written
                = co_await ConditionalRowWrite::stillAt(m_client.from(u"workspace_invoice_settings"_s)
                                                            .update(changes)
                                                            .eq(u"workspace_id"_s, workspaceId),
                    *agreedAt)
                      .select(u"*"_s)
                      .executeArray();
            settings
                = self && scope.isCurrent() ? m_context.find<WorkspaceInvoiceSettings>(settingsId) : nullptr;
            if (!settings)
                co_return;
            if (written.size() == 1) {
                settings->setServerBase(sentBase);
                apply(RemoteWorkspaceInvoiceSettings::fromJson(written.first()), true);
                m_context.save(u"updateSettings"_s);
                co_return;
            }
        }
        // Changed elsewhere since it was agreed on: what the server holds now is merged first, so the
        // write that follows carries only what this device changed over it.
        const QJsonArray rows = co_await m_client.from(u"workspace_invoice_settings"_s)
                                    .select(u"*"_s)
                                    .eq(u"workspace_id"_s, workspaceId)
                                    .executeArray();
        settings = self && scope.isCurrent() ? m_context.find<WorkspaceInvoiceSettings>(settingsId) : nullptr;
        if (!settings)
            co_return;
        if (rows.size() != 1)
            throw ConditionalRowWrite::RowWriteError("the workspace's settings are no longer on the backend");
        apply(RemoteWorkspaceInvoiceSettings::fromJson(rows.first()), false);
        m_context.save(u"updateSettings: merged"_s);
        if (!settings->needsSync() || (agreedAt && changes.isEmpty()))
            co_return;
    }
    throw ConditionalRowWrite::RowWriteError("the settings changed on the backend under every write");
}

QCoro::Task<> WorkspaceInvoiceSettingsSyncService::write(QUuid settingsId)
{
    QPointer<WorkspaceInvoiceSettingsSyncService> self(this);
    const SessionScope scope = m_scope;
    WorkspaceInvoiceSettings *settings = m_context.find<WorkspaceInvoiceSettings>(settingsId);
    if (!settings)
        co_return;
    const QUuid workspaceId = *settings->workspaceId();
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    invoiceSettingsLog() << "📤 Updating settings for workspace " << UuidText::upper(workspaceId);
    try {
        co_await requireSession();
    } catch (const InvoiceSyncError &error) {
        if (self) {
            m_pass.setError(error);
            m_pass.setSyncing(false);
        }
        throw;
    }

    std::exception_ptr failure;
    try {
        // Dated on the server's clock, which this client may not have heard yet.
        co_await m_clock.measured();
        settings = self ? m_context.find<WorkspaceInvoiceSettings>(settingsId) : nullptr;
        if (!settings)
            co_return;
        std::optional<QJsonObject> answer;
        if (!ServerBase::fromText(settings->serverBase()).updatedAt()) {
            // The first write is an insert only if the workspace has no row yet.
            std::exception_ptr insertFailure;
            try {
                answer
                    = co_await m_client.from(u"workspace_invoice_settings"_s)
                          .insert(withFieldChangeTimes(settingsPayload(*settings, serverOffsetMs()).toJson(),
                              *settings, InvoiceFields::settings(), serverOffsetMs()))
                          .select(u"*"_s)
                          .single()
                          .executeObject();
            } catch (...) {
                insertFailure = std::current_exception();
            }
            if (insertFailure && !isDuplicateWorkspaceRow(insertFailure))
                std::rethrow_exception(insertFailure);
            if (insertFailure) {
                // Another device made the row first: merge it, then write what differs here.
                const QJsonObject existing = co_await m_client.from(u"workspace_invoice_settings"_s)
                                                 .select(u"*"_s)
                                                 .eq(u"workspace_id"_s, workspaceId)
                                                 .single()
                                                 .executeObject();
                settings = self ? m_context.find<WorkspaceInvoiceSettings>(settingsId) : nullptr;
                if (!settings)
                    co_return;
                apply(RemoteWorkspaceInvoiceSettings::fromJson(existing), false);
            }
        }
        if (answer) {
            if (!self || !scope.isCurrent() || !m_context.find<WorkspaceInvoiceSettings>(settingsId))
                co_return;
            apply(RemoteWorkspaceInvoiceSettings::fromJson(*answer), true);
            m_context.save(u"updateSettings"_s);
        } else {
            co_await writeOverRow(settingsId, workspaceId, scope);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_pass.setSyncing(false);
    if (failure) {
        const InvoiceSyncError error = InvoiceSyncError::writeFailed(failure, settingsSubject);
        m_pass.setError(error);
        invoiceSettingsLog() << "❌ updateSettings failed: " << error.underlying();
        throw error;
    }
    m_pass.setSyncedAt(now());
    invoiceSettingsLog() << "✅ Settings updated for workspace " << UuidText::upper(workspaceId);
    co_await readAgainIfAsked();
}
