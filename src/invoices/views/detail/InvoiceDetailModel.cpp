#include "invoices/views/detail/InvoiceDetailModel.h"

#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/views/detail/InvoiceDisplay.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/MoneySettlement.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

InvoiceDetailModel::InvoiceDetailModel(Dependencies dependencies, QUuid invoiceId, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_invoiceId(invoiceId)
    , m_invoice(m_deps.context->find<Invoice>(invoiceId))
    , m_lines(*m_deps.context, invoiceId, m_deps.locale)
{
    connect(m_deps.context, &ModelContext::changed, this, &InvoiceDetailModel::onStoreChanged);
    connect(&m_lines, &InvoiceLineItemsModel::edited, this, &InvoiceDetailModel::changed);
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->loadReminderLog();
    });
}

InvoiceDetailModel::~InvoiceDetailModel()
{
    disconnect(m_retryPush);
}

void InvoiceDetailModel::onStoreChanged()
{
    m_lines.refresh();
    // Uploaded at last: the note about the skipped upload is done.
    if (const Invoice *invoice = m_invoice.get(); invoice && invoice->supabaseId() && !m_notice.isEmpty())
        m_notice.clear();
    // A failed write that a later pass made good is no longer an error.
    if (const Invoice *invoice = m_invoice.get();
        invoice && m_errorAwaitsSync && m_deps.sync && !m_deps.sync->hasPendingChanges(*invoice)) {
        m_errorAwaitsSync = false;
        m_updateError.clear();
    }
    Q_EMIT changed();
    // A first upload gives the invoice a backend id: its reminder log can be read now.
    if (const Invoice *invoice = m_invoice.get(); invoice && invoice->supabaseId() != m_loadedReminderKey)
        startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
            if (self)
                co_await self->loadReminderLog();
        });
}

QDateTime InvoiceDetailModel::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTimeUtc();
}

QString InvoiceDetailModel::money(const Decimal &value) const
{
    const Invoice *invoice = m_invoice.get();
    return InvoiceDisplay::money(value, invoice ? invoice->currency() : u"USD"_s);
}

QList<Client *> InvoiceDetailModel::allClients() const
{
    std::vector<Client *> clients = m_deps.context->fetch<Client>();
    std::stable_sort(clients.begin(), clients.end(),
        [](const Client *a, const Client *b) { return a->name() < b->name(); });
    return QList<Client *>(clients.begin(), clients.end());
}

Client *InvoiceDetailModel::invoiceClient() const
{
    const Invoice *invoice = m_invoice.get();
    if (!invoice)
        return nullptr;
    return InvoiceDisplay::clientOf(
        *invoice, allClients(), m_deps.workspaceId ? m_deps.workspaceId() : std::nullopt);
}

WorkspaceInvoiceSettings *InvoiceDetailModel::currentSettings() const
{
    const std::optional<QUuid> workspace = m_deps.workspaceId ? m_deps.workspaceId() : std::nullopt;
    if (!workspace)
        return nullptr;
    for (WorkspaceInvoiceSettings *settings : m_deps.context->fetch<WorkspaceInvoiceSettings>()) {
        if (settings->workspaceId() == workspace)
            return settings;
    }
    return nullptr;
}

QString InvoiceDetailModel::displayNumber() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? InvoiceDisplay::displayNumber(*invoice) : QString();
}

bool InvoiceDetailModel::numbered() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice && !invoice->invoiceNumber().isEmpty();
}

InvoiceStatus InvoiceDetailModel::currentStatus() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? invoice->invoiceStatus() : InvoiceStatus::Draft;
}

bool InvoiceDetailModel::isOverdue() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice && invoice->isOverdue(now());
}

QString InvoiceDetailModel::badgeLabel() const
{
    return InvoiceDisplay::badgeLabel(currentStatus(), isOverdue());
}

QString InvoiceDetailModel::badgeTone() const
{
    return InvoiceDisplay::badgeTone(currentStatus(), isOverdue());
}

QString InvoiceDetailModel::clientName() const
{
    return InvoiceDisplay::clientName(invoiceClient());
}

bool InvoiceDetailModel::clientHasEmail() const
{
    return InvoiceDisplay::clientHasEmail(invoiceClient());
}

QString InvoiceDetailModel::issuedText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? InvoicePdfInput::mediumDate(invoice->issuedAt(), m_deps.locale) : QString();
}

QString InvoiceDetailModel::dueText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? InvoicePdfInput::mediumDate(invoice->dueAt(), m_deps.locale) : QString();
}

QString InvoiceDetailModel::notes() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? invoice->notes().value_or(QString()) : QString();
}

void InvoiceDetailModel::setNotes(const QString &notes)
{
    Invoice *invoice = m_invoice.get();
    if (!invoice || !isDraft() || notes == this->notes())
        return;
    // Cleared notes are absent, not an empty text; nothing is saved until Save Changes.
    invoice->setNotes(notes.isEmpty() ? std::nullopt : std::optional<QString>(notes));
    Q_EMIT changed();
}

bool InvoiceDetailModel::showsNotes() const
{
    return isDraft() || !notes().isEmpty();
}

bool InvoiceDetailModel::showsSender() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    if (!settings)
        return false;
    return !settings->companyName().isEmpty() || !settings->companyAddress().isEmpty()
        || !settings->bankDetails().isEmpty() || !settings->logoUrl().value_or(QString()).isEmpty();
}

QString InvoiceDetailModel::logoSource() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    const std::optional<QString> path = settings ? settings->logoPath() : std::nullopt;
    if (!path || !QImageReader(*path).canRead())
        return {};
    return QUrl::fromLocalFile(*path).toString();
}

QString InvoiceDetailModel::companyName() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    return settings ? settings->companyName() : QString();
}

QString InvoiceDetailModel::companyAddress() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    return settings ? settings->companyAddress() : QString();
}

QString InvoiceDetailModel::bankDetails() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    return settings ? settings->bankDetails() : QString();
}

QString InvoiceDetailModel::subtotalText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? money(invoice->subtotal()) : QString();
}

bool InvoiceDetailModel::showsTax() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice && invoice->taxRate() > Decimal(0);
}

QString InvoiceDetailModel::taxLabel() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? InvoiceDisplay::taxLabel(invoice->taxRate()) : QString();
}

QString InvoiceDetailModel::taxAmountText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? money(invoice->taxAmount()) : QString();
}

QString InvoiceDetailModel::totalText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? money(invoice->total()) : QString();
}

bool InvoiceDetailModel::showsPayments() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice && invoice->amountPaid() > Decimal(0);
}

QString InvoiceDetailModel::paymentsText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? u"-"_s + money(invoice->amountPaid()) : QString();
}

QString InvoiceDetailModel::balanceText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? money(invoice->total() - invoice->amountPaid()) : QString();
}

bool InvoiceDetailModel::balanceSettled() const
{
    const Invoice *invoice = m_invoice.get();
    return !invoice || MoneySettlement::isSettled(invoice->total(), invoice->amountPaid());
}

QVariantList InvoiceDetailModel::payments() const
{
    const Invoice *invoice = m_invoice.get();
    if (!invoice)
        return {};
    QList<InvoicePayment *> sorted(invoice->payments().begin(), invoice->payments().end());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const InvoicePayment *a, const InvoicePayment *b) { return a->paidAt() > b->paidAt(); });
    QVariantList rows;
    for (const InvoicePayment *payment : sorted) {
        rows.append(QVariantMap {{u"paymentId"_s, UuidText::lower(payment->id())},
            {u"dateText"_s, InvoicePdfInput::mediumDate(payment->paidAt(), m_deps.locale)},
            {u"method"_s, payment->paymentMethod().value_or(QString())},
            {u"notes"_s, payment->notes().value_or(QString())}, {u"amountText"_s, money(payment->amount())}});
    }
    return rows;
}

QVariantList InvoiceDetailModel::reminders() const
{
    QVariantList rows;
    for (const InvoiceReminderLogService::ReminderEntry &entry : m_reminderLog) {
        rows.append(QVariantMap {{u"reminderId"_s, UuidText::lower(entry.id)},
            {u"sentText"_s,
                DateText::dateAndTime(
                    entry.sentAt.toLocalTime(), DateText::Style::Abbreviated, m_deps.locale)},
            {u"recipientText"_s, u"→ "_s + entry.recipientEmail},
            {u"daysText"_s, u"· %1d past due"_s.arg(entry.daysPastDue)}});
    }
    return rows;
}

QString InvoiceDetailModel::reminderEmptyText() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice && isOverdue() ? m_reminderHistory.emptyText(invoice->supabaseId()) : QString();
}

QString InvoiceDetailModel::deleteMessage() const
{
    const Invoice *invoice = m_invoice.get();
    return invoice ? InvoiceDisplay::deleteMessage(*invoice) : QString();
}

QString InvoiceDetailModel::statusChangeTitle() const
{
    return m_pendingStatus ? u"Change to "_s + InvoiceDisplay::statusLabel(*m_pendingStatus) : QString();
}

QString InvoiceDetailModel::statusChangeMessage() const
{
    return InvoiceDisplay::statusChangeMessage(currentStatus(), m_pendingStatus);
}

void InvoiceDetailModel::setUpdating(bool updating)
{
    if (m_isUpdating == updating)
        return;
    m_isUpdating = updating;
    Q_EMIT changed();
}

void InvoiceDetailModel::setUpdateError(const QString &error)
{
    m_errorAwaitsSync = false;
    if (m_updateError == error)
        return;
    m_updateError = error;
    Q_EMIT changed();
}

QString InvoiceDetailModel::syncWaitingText() const
{
    const Invoice *invoice = m_invoice.get();
    if (!invoice || !m_deps.sync || !m_notice.isEmpty() || !m_deps.sync->hasPendingChanges(*invoice))
        return {};
    return u"Changes waiting to sync: they go up by themselves when the server can be reached."_s;
}

void InvoiceDetailModel::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT changed();
}

std::optional<InvoicePdfInput> InvoiceDetailModel::pdfInput() const
{
    const Invoice *invoice = m_invoice.get();
    if (!invoice)
        return std::nullopt;
    std::shared_ptr<WorkspaceInvoiceSettings> fallback;
    const WorkspaceInvoiceSettings *settings = currentSettings();
    if (!settings) {
        // Printed with defaults that are never stored or pushed.
        fallback = WorkspaceInvoiceSettings::make({.defaultCurrency = invoice->currency()});
        settings = fallback.get();
    }
    const std::optional<QString> link = InvoiceDisplay::paymentLink(
        m_deps.backendUrl, settings->stripeConnectedAccountId(), invoice->supabaseId());
    return InvoicePdfInput::take(*invoice, *settings, invoiceClient(),
        link ? std::optional<QUrl>(QUrl(*link)) : std::nullopt, now(), m_deps.locale);
}
