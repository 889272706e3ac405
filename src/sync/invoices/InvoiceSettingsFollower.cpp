#include "sync/invoices/InvoiceSettingsFollower.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/NextEmission.h"
#include "platform/supabase/RealtimeChangeStream.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/invoices/InvoiceSyncLogging.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

using namespace Qt::StringLiterals;

InvoiceSettingsFollower::InvoiceSettingsFollower(
    SupabaseClient &client, WorkspaceInvoiceSettingsSyncService &settings, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
{
}

InvoiceSettingsFollower::~InvoiceSettingsFollower()
{
    leave();
}

void InvoiceSettingsFollower::follow(const SessionScope &scope)
{
    leave();
    m_scope = scope;
    const std::optional<QUuid> workspaceId = scope.workspaceId();
    if (!scope.userId() || !workspaceId)
        return;
    read(u"hand-over"_s);
    listen(*workspaceId);
}

void InvoiceSettingsFollower::read(const QString &why)
{
    const std::optional<QUuid> workspaceId = m_scope.workspaceId();
    if (!workspaceId || !m_scope.isCurrent())
        return;
    invoiceSettingsLog() << "🔄 Reading the invoice settings again: " << why;
    BackgroundTask::start(&m_settings,
        [workspace = *workspaceId](
            QPointer<WorkspaceInvoiceSettingsSyncService> settings, CancellationToken) -> QCoro::Task<> {
            if (!settings)
                co_return;
            try {
                co_await settings->fetchSettings(workspace);
            } catch (const InvoiceSyncError &) {
                // Recorded in the service's lastError; the next trigger reads again.
            }
        });
}

void InvoiceSettingsFollower::listen(const QUuid &workspaceId)
{
    RealtimeChannel *channel
        = m_client.realtime().channel(u"invoice-settings:"_s + UuidText::upper(workspaceId));
    PostgresChangeFilter filter;
    filter.event = PostgresChangeFilter::Event::All;
    filter.schema = u"public"_s;
    filter.table = u"workspace_invoice_settings"_s;
    filter
        = filter.where(u"workspace_id"_s, PostgresChangeFilter::Operator::Eq, UuidText::lower(workspaceId));
    std::shared_ptr<RealtimeChangeStream> stream = channel->onPostgresChanges(filter);
    m_channel = channel;
    connect(channel, &RealtimeChannel::rejoined, this, [this, channel] {
        if (channel == m_channel)
            read(u"realtime joined again"_s);
    });
    m_listening = BackgroundTask::start(this,
        [channel = QPointer<RealtimeChannel>(channel), stream, realtime = QPointer(&m_client.realtime())](
            QPointer<InvoiceSettingsFollower> self, CancellationToken token) -> QCoro::Task<> {
            // Once the channel holds, the settings are read again: what changed since the hand-over's
            // read (or while it failed, offline at a launch) went unheard. A join that fails is tried
            // again each time the socket opens, or after a pause while it stays open.
            while (true) {
                try {
                    if (!channel)
                        co_return;
                    co_await channel->subscribe();
                    if (!self || token.isCancelled())
                        co_return;
                    self->read(u"realtime joined"_s);
                    break;
                } catch (...) {
                    if (!self || token.isCancelled())
                        co_return;
                    invoiceSettingsLog() << "⚠️  Invoice settings realtime did not join";
                }
                if (!realtime)
                    co_return;
                // A socket already up (it opened during the last attempt, or the server was slow to
                // answer) brings no new connection to wait for: try again after the reconnect pause.
                const std::chrono::milliseconds pause = realtime->isConnected()
                    ? realtime->options().reconnectDelay
                    : std::chrono::milliseconds(-1);
                co_await NextEmission(realtime.data(), &RealtimeClient::connected, pause);
                if (!realtime || !self || token.isCancelled())
                    co_return;
            }
            while (true) {
                const std::optional<PostgresChange> change = co_await stream->next();
                if (!change || !self || token.isCancelled())
                    co_return;
                self->read(u"changed on the server"_s);
            }
        });
}

void InvoiceSettingsFollower::leave()
{
    if (m_listening)
        m_listening->cancel();
    m_listening = nullptr;
    if (!m_channel)
        return;
    BackgroundTask::start(&m_client,
        [channel = m_channel](QPointer<SupabaseClient> client, CancellationToken) -> QCoro::Task<> {
            if (client && channel)
                co_await client->realtime().removeChannel(channel);
        });
    m_channel = nullptr;
}
