#include "invoices/views/detail/RecordPaymentModel.h"
#include "money/MoneyRange.h"

#include "invoices/NewInvoiceRules.h"
#include "invoices/views/detail/InvoiceDisplay.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "money/MoneySettlement.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QPointer>

using namespace Qt::StringLiterals;

RecordPaymentModel::RecordPaymentModel(
    Dependencies dependencies, QUuid invoiceId, Decimal outstandingBalance, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_invoiceId(invoiceId)
    , m_outstandingBalance(outstandingBalance)
    , m_paidAt(now())
{
    const Invoice *invoice = m_deps.context->find<Invoice>(invoiceId);
    m_currency = invoice ? invoice->currency() : u"USD"_s;
    m_amountText = InvoiceDisplay::formatAmount(m_outstandingBalance);
}

QDateTime RecordPaymentModel::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTimeUtc();
}

QString RecordPaymentModel::balanceText() const
{
    return InvoiceDisplay::money(m_outstandingBalance, m_currency);
}

void RecordPaymentModel::setAmountText(const QString &text)
{
    if (m_amountText == text)
        return;
    m_amountText = text;
    Q_EMIT changed();
}

QDate RecordPaymentModel::paidDate() const
{
    return m_paidAt.toLocalTime().date();
}

void RecordPaymentModel::setPaidDate(const QDate &date)
{
    if (!date.isValid() || date == paidDate())
        return;
    // The day changes; the time of day the sheet opened at stays.
    const QDateTime local = m_paidAt.toLocalTime();
    m_paidAt = QDateTime(date, local.time(), local.timeZone()).toUTC();
    Q_EMIT changed();
}

void RecordPaymentModel::setPaymentMethod(const QString &text)
{
    if (m_paymentMethod == text)
        return;
    m_paymentMethod = text;
    Q_EMIT changed();
}

void RecordPaymentModel::setNotes(const QString &text)
{
    if (m_notes == text)
        return;
    m_notes = text;
    Q_EMIT changed();
}

void RecordPaymentModel::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT changed();
    if (!saving && m_released)
        deleteLater();
}

std::optional<Decimal> RecordPaymentModel::parsedAmount() const
{
    if (const std::optional<Decimal> local = NewInvoiceRules::parseSheetNumber(m_amountText, m_deps.locale))
        return local;
    QString plain = m_amountText.trimmed();
    for (const QChar c : std::as_const(plain)) {
        if (!c.isDigit() && c != u'.' && c != u'-')
            return std::nullopt;
    }
    return plain.isEmpty() ? std::nullopt : MoneyRange::parse(plain);
}

void RecordPaymentModel::record()
{
    if (!canRecord())
        return;
    BackgroundTask::start(m_deps.sync ? static_cast<QObject *>(m_deps.sync) : static_cast<QObject *>(this),
        [self = QPointer<RecordPaymentModel>(this)](QPointer<QObject>, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->recordTask();
        });
}

void RecordPaymentModel::cancel()
{
    Q_EMIT finished();
}

void RecordPaymentModel::releaseWhenIdle()
{
    m_released = true;
    if (!m_isSaving)
        deleteLater();
}

QCoro::Task<> RecordPaymentModel::recordTask()
{
    QPointer<RecordPaymentModel> self(this);
    m_validationError.clear();
    Q_EMIT changed();
    const std::optional<Decimal> amount = parsedAmount();
    if (!amount || *amount <= Decimal(0)) {
        m_validationError = u"Please enter a valid positive amount."_s;
        Q_EMIT changed();
        co_return;
    }
    // In cents, as the balance shows: the pre-filled 778.42 pays a balance of 778.415.
    if (MoneySettlement::inMinorUnits(m_outstandingBalance) < MoneySettlement::inMinorUnits(*amount)) {
        m_validationError
            = u"Payment amount cannot exceed the outstanding balance ("_s + balanceText() + u")."_s;
        Q_EMIT changed();
        co_return;
    }
    Invoice *invoice = m_deps.context->find<Invoice>(m_invoiceId);
    if (!invoice || !m_deps.sync)
        co_return;
    setSaving(true);
    // A retry after a failure sends the payment already kept, with what the sheet holds now.
    InvoicePayment *payment
        = m_keptPaymentId ? m_deps.context->find<InvoicePayment>(*m_keptPaymentId) : nullptr;
    const auto optionalText
        = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    if (payment && !payment->supabaseId()) {
        payment->setAmount(*amount);
        payment->setPaidAt(m_paidAt);
        payment->setPaymentMethod(optionalText(m_paymentMethod));
        payment->setNotes(optionalText(m_notes));
        payment->setUpdatedAt(now());
    } else {
        payment = m_deps.context->insert(InvoicePayment::make({.invoiceId = invoice->id(),
            .amount = *amount,
            .paidAt = m_paidAt,
            .paymentMethod = optionalText(m_paymentMethod),
            .notes = optionalText(m_notes),
            .invoice = invoice,
            .updatedAt = now()}));
    }
    const QUuid paymentId = payment->id();
    try {
        co_await m_deps.sync->recordPayment(*payment, *invoice);
    } catch (const InvoiceSyncError &error) {
        if (!self)
            co_return;
        const bool kept = m_deps.context->find<InvoicePayment>(paymentId);
        // Offline the payment is recorded all the same: it waits here and goes with the next pass, and
        // the invoice it settles is paid now, not left overdue with nothing outstanding.
        if (!kept || !error.isBackendUnreachable()) {
            m_keptPaymentId = kept ? std::optional<QUuid>(paymentId) : std::nullopt;
            m_validationError = error.message();
            setSaving(false);
            co_return;
        }
    }
    if (!self)
        co_return;
    m_keptPaymentId.reset();
    invoice = m_deps.context->find<Invoice>(m_invoiceId);
    if (invoice && MoneySettlement::isSettled(invoice->total(), invoice->amountPaid())) {
        invoice->setStatus(rawValue(InvoiceStatus::Paid));
        try {
            co_await m_deps.sync->updateInvoice(*invoice);
        } catch (...) {
            // Paid here either way; the invoice stays pending for the next upload.
        }
        if (!self)
            co_return;
        if (Invoice *paid = m_deps.context->find<Invoice>(m_invoiceId))
            co_await m_deps.sync->markTimeEntriesPaid(*paid);
        if (!self)
            co_return;
    }
    setSaving(false);
    Q_EMIT finished();
}
