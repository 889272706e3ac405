#include "clients/views/ClientInvoiceActivityModel.h"

#include "clients/views/ClientInvoiceActivity.h"
#include "invoices/sending/SendInvoiceReminderService.h"
#include "models/Invoice.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/store/ModelContext.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcClientInvoiceActivity, "com.fernlake.Velto.ClientsView")

ClientInvoiceActivityModel::ClientInvoiceActivityModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_reminders(new SendInvoiceReminderService(*m_services.backend, this))
{
    connect(m_reminders, &SendInvoiceReminderService::inFlightInvoiceIdsChanged, this,
        &ClientInvoiceActivityModel::rebuild);
}

ClientInvoiceActivityModel::~ClientInvoiceActivityModel() = default;

void ClientInvoiceActivityModel::show(Client *client, const QList<QUuid> &invoiceIds)
{
    m_client = ModelRef<Client>(client);
    m_invoiceIds = invoiceIds;
    rebuild();
}

void ClientInvoiceActivityModel::loadReminderLog()
{
    const Client *client = m_client.get();
    const QUuid clientId = client ? client->id() : QUuid();
    // A send's message belongs to the client it was for.
    if (clientId != m_clientId)
        m_errorText.clear();
    m_clientId = clientId;
    const quint64 generation = ++m_logGeneration;
    if (!client || !client->supabaseId()) {
        m_logs.remove(clientId);
        rebuild();
        Q_EMIT reminderLogSettled();
        return;
    }
    // The invoices an answer covers: those on the server when the read starts.
    QList<QUuid> invoiceIds;
    for (const QUuid &id : std::as_const(m_invoiceIds)) {
        if (const Invoice *invoice = m_services.context->find<Invoice>(id); invoice && invoice->supabaseId())
            invoiceIds.append(*invoice->supabaseId());
    }
    rebuild();
    BackgroundTask::start(this,
        [clientId, backendId = *client->supabaseId(), invoiceIds, generation, scope = currentScope()](
            QPointer<ClientInvoiceActivityModel> self, CancellationToken) -> QCoro::Task<> {
            co_await self->readLog(clientId, backendId, invoiceIds, generation, scope);
        });
}

QList<ClientInvoiceActivityModel::ReminderEntry> ClientInvoiceActivityModel::reminderLog() const
{
    const Client *client = m_client.get();
    return client ? m_logs.value(client->id()).entries : QList<ReminderEntry>();
}

QCoro::Task<> ClientInvoiceActivityModel::readLog(
    QUuid clientId, QUuid backendId, QList<QUuid> invoiceIds, quint64 generation, SessionScope scope)
{
    QPointer<ClientInvoiceActivityModel> self = this;
    std::optional<QList<ReminderEntry>> entries;
    std::exception_ptr failure;
    try {
        entries = co_await InvoiceReminderLogService(*m_services.backend)
                      .fetchRemindersForClient(backendId, logLimit);
    } catch (const std::exception &error) {
        failure = std::current_exception();
        if (self)
            veltoLog(lcClientInvoiceActivity, "ClientsView")
                << "Failed to load reminder log: " << QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // Another client, a newer read or another session owns the card now.
    if (generation == m_logGeneration && stillShows(clientId) && scope.isCurrent()) {
        ReadLog &log = m_logs[clientId];
        if (entries) {
            log.entries = entries->mid(0, logLimit);
            log.history.answered(invoiceIds);
        } else {
            // The rows already read stay; the others say why they are missing.
            log.history.failed(failure);
        }
        rebuild();
    }
    Q_EMIT reminderLogSettled();
}

void ClientInvoiceActivityModel::sendReminder(const QString &invoiceId)
{
    const Client *client = m_client.get();
    const QUuid id = QUuid::fromString(invoiceId);
    const Invoice *invoice = id.isNull() ? nullptr : m_services.context->find<Invoice>(id);
    if (!client || !invoice || !invoice->supabaseId() || !m_invoiceIds.contains(id))
        return;
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        rebuild();
    }
    BackgroundTask::start(this,
        [clientId = client->id(), backendId = *invoice->supabaseId(), email = client->email(),
            scope = currentScope()](QPointer<ClientInvoiceActivityModel> self,
            CancellationToken) -> QCoro::Task<> { co_await self->send(clientId, backendId, email, scope); });
}

QCoro::Task<> ClientInvoiceActivityModel::send(
    QUuid clientId, QUuid backendId, std::optional<QString> email, SessionScope scope)
{
    QPointer<ClientInvoiceActivityModel> self = this;
    std::optional<QString> failure;
    try {
        co_await m_reminders->sendReminder(backendId, std::move(email));
    } catch (const ReminderError &error) {
        failure = error.message();
    }
    // The e-mail went (or not) whatever shows now; only the card it was sent from hears of it.
    if (!self || !stillShows(clientId) || !scope.isCurrent())
        co_return;
    if (failure) {
        m_errorText = *failure;
        rebuild();
        co_return;
    }
    loadReminderLog();
}

SessionScope ClientInvoiceActivityModel::currentScope() const
{
    return m_services.scope ? m_services.scope() : SessionScope();
}

bool ClientInvoiceActivityModel::stillShows(const QUuid &clientId) const
{
    const Client *client = m_client.get();
    return client && client->id() == clientId && m_clientId == clientId;
}

void ClientInvoiceActivityModel::dropLogsOfEarlierScope()
{
    const SessionScope scope = currentScope();
    if (m_logsScope && m_logsScope->isCurrent() && m_logsScope->sameIds(scope.userId(), scope.workspaceId()))
        return;
    m_logs.clear();
    m_logsScope = scope;
}

void ClientInvoiceActivityModel::rebuild()
{
    dropLogsOfEarlierScope();
    ClientInvoiceActivity::RowInputs inputs;
    inputs.client = m_client.get();
    for (const QUuid &id : std::as_const(m_invoiceIds)) {
        if (const Invoice *invoice = m_services.context->find<Invoice>(id))
            inputs.invoices.push_back(invoice);
    }
    if (inputs.client) {
        const ReadLog log = m_logs.value(inputs.client->id());
        inputs.log = log.entries;
        inputs.history = log.history;
    }
    inputs.inFlight = m_reminders->inFlightInvoiceIds();
    inputs.now = m_services.clock->now();
    inputs.zone = m_services.zone;
    QVariantList rows;
    for (const ClientInvoiceRow &row : ClientInvoiceActivity::rows(inputs))
        rows.append(row.toVariant());
    const int overdue = inputs.client ? ClientInvoiceActivity::overdueCount(inputs.invoices, inputs.now) : 0;
    m_rows = std::move(rows);
    m_overdueCount = overdue;
    Q_EMIT changed();
}
