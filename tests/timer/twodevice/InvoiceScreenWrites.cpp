// The invoice screens' stream: what a person does on an invoice's detail, on either device, drawn
// from a random stream of its own. Both devices number an invoice at once (Send Invoice and Mark as
// Sent number before anything else); an invoice is e-mailed through the send sheet (the backend's
// send function answers at once), marked paid, paid off by payments in cents, and deleted. At every
// quiet point, after the invoice stream has pushed and pulled: each store holds each server invoice
// with the server's number, status, totals and payments, to the last digit; no two invoices share a
// number, here or there; and a deleted invoice never returns (the invoice stream's check).
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "LabelOrder.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/sending/SendInvoiceService.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "invoices/views/sending/SendInvoiceSheetModel.h"
#include "localbackend/FunctionRegistry.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "platform/foundation/Iso8601.h"
#include "platform/supabase/PostgrestQuery.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

constexpr int invoiceScreenPercent = 20;

/// A detail screen of one invoice on one device, with the services the window gives it.
struct InvoiceScreen {
    WorkspaceInvoiceSettingsSyncService &settingsSync;
    InvoiceDetailModel model;

    InvoiceScreen(SyncDevice &device, const QUuid &invoiceId, const QUuid &workspaceId)
        : settingsSync(device.invoiceSettings())
        , model(dependencies(device, workspaceId), invoiceId)
    {
    }

    InvoiceDetailModel::Dependencies dependencies(SyncDevice &device, const QUuid &workspaceId)
    {
        InvoiceDetailModel::Dependencies deps;
        deps.context = &device.context();
        deps.sync = &device.invoices();
        deps.settingsSync = &device.invoiceSettings();
        deps.clock = &device.clock();
        deps.workspaceId = [workspaceId]() -> std::optional<QUuid> { return workspaceId; };
        deps.backendUrl = device.client().url().toString();
        deps.locale = QLocale::c();
        return deps;
    }

    /// The counter's upload, started in the background by numbering, ends before the screen goes.
    ~InvoiceScreen()
    {
        (void)QTest::qWaitFor([this] { return !settingsSync.isSyncing(); }, 10000);
    }
};

QCoro::Task<std::optional<QByteArray>> screenStreamPdf(InvoicePdfInput input)
{
    co_return u"%PDF-1.4 %1%2\n%%EOF\n"_s.arg(input.invoicePrefix, input.invoiceNumber).toLatin1();
}

std::vector<Invoice *> screenInvoicesOf(
    std::vector<Invoice *> invoices, const std::function<bool(const Invoice &)> &keep)
{
    std::erase_if(invoices, [&](const Invoice *invoice) { return !keep(*invoice); });
    return invoices;
}

QString screenErrorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

void TwoDeviceRun::invoiceScreenSometimes()
{
    const DrawingFrom own(m_draws, m_invoiceScreenRandom);
    if (!chance(invoiceScreenPercent))
        return;
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 20 || !device(d).isLaunched()) {
        numberOnBothDevices();
    } else if (op < 80) {
        // What the invoice needs first when it is not that far yet: a payment needs it sent, a send
        // needs a number.
        const bool done = (op < 55 && payOnScreen(d)) || sendFromSheet(d);
        if (!done)
            numberOnBothDevices();
    } else if (op < 90) {
        markPaidOnScreen(d);
    } else {
        deleteOnScreen(d);
    }
    settle();
}

Invoice *TwoDeviceRun::pickInvoice(int d, const std::function<bool(const Invoice &)> &keep)
{
    const std::vector<Invoice *> invoices = screenInvoicesOf(heldInvoices(device(d).context()), keep);
    return invoices.empty() ? nullptr : invoices[size_t(pick(int(invoices.size())))];
}

void TwoDeviceRun::numberOnBothDevices()
{
    // Send Invoice's first half on each device at the same moment, online or not, on invoices it has
    // not numbered; no two invoices may end with one number.
    std::array<std::unique_ptr<InvoiceScreen>, SyncModel::devices> screens;
    std::array<std::optional<QCoro::Task<>>, SyncModel::devices> running;
    std::array<QMap<QUuid, QJsonObject>, SyncModel::devices> before;
    std::array<QString, SyncModel::devices> names;
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (!device(d).isLaunched())
            continue;
        Invoice *invoice
            = pickInvoice(d, [](const Invoice &i) { return i.invoiceNumber().trimmed().isEmpty(); });
        if (!invoice)
            continue;
        names[d] = invoiceLabel(invoice->supabaseId().value_or(invoice->id()));
        before[d] = entriesSeen(d);
        screens[d] = std::make_unique<InvoiceScreen>(device(d), invoice->id(), m_scope.workspaceId);
    }
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (screens[d])
            running[d] = screens[d]->model.ensureInvoiceNumber();
    }
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (!running[d])
            continue;
        try {
            awaitBlocking(std::move(*running[d]));
            const Invoice *numbered = screens[d]->model.invoice();
            log(d,
                u"numbers invoice %1 as %2"_s.arg(names[d],
                    numbered ? numbered->invoicePrefix() + numbered->invoiceNumber() : u"(gone)"_s));
        } catch (const std::exception &error) {
            log(d, u"cannot number invoice %1: %2"_s.arg(names[d], screenErrorText(error)));
        }
        screens[d].reset();
        learnBilling(d, before[d]);
    }
    if (!running[0] && !running[1])
        log(0, u"finds no invoice to number"_s);
}

bool TwoDeviceRun::sendFromSheet(int d)
{
    Invoice *invoice = pickInvoice(d, [](const Invoice &i) {
        return i.supabaseId() && !i.invoiceNumber().trimmed().isEmpty() && i.status() != u"paid"_s;
    });
    if (!invoice)
        return false;
    const QString name = invoiceLabel(*invoice->supabaseId());
    // The e-mail goes out at once: what matters here is what the sheet does with the invoice after.
    m_backend.backend().functions().add(
        u"send-invoice"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder respond) {
            respond.send(
                {200, {{"Content-Type", "application/json"}}, R"({"success":true,"message_id":"s"})"});
        });
    SendInvoiceService sender(device(d).client());
    SendInvoiceSheetModel sheet({&device(d).context(), &sender, &device(d).invoices(),
                                    [this]() -> std::optional<QUuid> { return m_scope.workspaceId; },
                                    device(d).client().url(), screenStreamPdf},
        invoice);
    sheet.setRecipientEmail(u"ap@example.com"_s);
    const bool resend = sheet.isAlreadySent();
    QSignalSpy finished(&sheet, &SendInvoiceSheetModel::sendFinished);
    sheet.handleSendTapped();
    if (sheet.showResendConfirmation())
        sheet.confirmResend();
    if (finished.isEmpty() && !finished.wait(10000)) {
        log(d, u"sends invoice %1 from the sheet: no end"_s.arg(name));
        return true;
    }
    log(d,
        u"%1 invoice %2 from the sheet: %3"_s.arg(resend ? u"re-sends"_s : u"sends"_s, name,
            sheet.showSuccessMessage() ? (sheet.successNote().isEmpty() ? u"sent"_s : sheet.successNote())
                                       : sheet.errorMessage()));
    return true;
}

bool TwoDeviceRun::payOnScreen(int d)
{
    Invoice *invoice
        = pickInvoice(d, [](const Invoice &i) { return i.supabaseId() && i.status() == u"sent"_s; });
    if (!invoice)
        return false;
    const QString name = invoiceLabel(*invoice->supabaseId());
    const Decimal balance = invoice->total() - invoice->amountPaid();
    // Cents that add up exactly only in decimal: a third of the balance, or all of it.
    const QString amount
        = chance(50) || balance <= Decimal(1) ? balance.toString(2) : (balance / Decimal(3)).toString(2);
    InvoiceScreen screen(device(d), invoice->id(), m_scope.workspaceId);
    screen.model.requestRecordPayment();
    // The screen closes the sheet once the payment is recorded.
    const QPointer<RecordPaymentModel> sheet = screen.model.paymentSheet();
    if (!sheet) {
        log(d, u"cannot open the payment sheet of %1"_s.arg(name));
        return true;
    }
    sheet->setAmountText(amount);
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    const QList<QUuid> billed = billedWithServer(*invoice);
    const QUuid invoiceId = invoice->id();
    const std::optional<QUuid> row = invoice->supabaseId();
    const std::optional<int> deleter = deleteUnheardOf(d, row);
    const QList<QUuid> paidVoid = paidMarksVoid(d, row, deleter, billed);
    const QHash<QUuid, SyncModel::Record> beforeTheMarks = modelRecords(billed);
    try {
        awaitBlocking(sheet->recordTask());
    } catch (const std::exception &error) {
        learnBilling(d, before, paidVoid);
        log(d, u"records %1 on %2, fails: %3"_s.arg(amount, name, screenErrorText(error)));
        return true;
    }
    learnBilling(d, before, paidVoid);
    // Paid off: the sheet marked the invoice's time paid.
    if (const Invoice *after = device(d).context().find<Invoice>(invoiceId);
        after && after->status() == u"paid"_s) {
        learnPaidOnADeletedInvoice(deleter, row, billed, d, before, beforeTheMarks);
    }
    log(d,
        u"records %1 on %2%3"_s.arg(amount, name,
            !sheet || sheet->validationError().isEmpty() ? QString() : u": "_s + sheet->validationError()));
    return true;
}

void TwoDeviceRun::markPaidOnScreen(int d)
{
    Invoice *invoice = pickInvoice(d, [](const Invoice &i) { return i.status() != u"paid"_s; });
    if (!invoice)
        return log(d, u"has no invoice to mark paid"_s);
    const QString name = invoiceLabel(invoice->supabaseId().value_or(invoice->id()));
    InvoiceScreen screen(device(d), invoice->id(), m_scope.workspaceId);
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    const QList<QUuid> billed = billedWithServer(*invoice);
    const std::optional<QUuid> row = invoice->supabaseId();
    const std::optional<int> deleter = deleteUnheardOf(d, row);
    const QHash<QUuid, SyncModel::Record> beforeTheMarks = modelRecords(billed);
    awaitBlocking(screen.model.changeStatus(InvoiceStatus::Paid));
    learnBilling(d, before, paidMarksVoid(d, row, deleter, billed));
    if (screen.model.updateError().isEmpty()) {
        learnPaidOnADeletedInvoice(deleter, row, billed, d, before, beforeTheMarks);
    }
    log(d,
        u"marks invoice %1 paid%2"_s.arg(
            name, screen.model.updateError().isEmpty() ? QString() : u": "_s + screen.model.updateError()));
}

void TwoDeviceRun::removeInvoiceLine(int d)
{
    Invoice *invoice = syncedInvoice(d);
    if (!invoice || invoice->lineItems().size() < 2)
        return log(d, u"has no invoice line to remove"_s);
    // By what the lines say, not by their ids: the same seed removes the same line.
    std::vector<InvoiceLineItem *> lines(invoice->lineItems().begin(), invoice->lineItems().end());
    std::stable_sort(lines.begin(), lines.end(), [](const InvoiceLineItem *a, const InvoiceLineItem *b) {
        return std::tie(a->lineItemDescription(), a->amount())
            < std::tie(b->lineItemDescription(), b->amount());
    });
    const QUuid lineId = lines.at(size_t(pick(int(lines.size()))))->id();
    const QString name = invoiceLabel(invoice->supabaseId().value_or(invoice->id()));
    InvoiceScreen screen(device(d), invoice->id(), m_scope.workspaceId);
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    const InvoiceLineItem *removed = device(d).context().find<InvoiceLineItem>(lineId);
    QList<CombinedLineGone> elsewhere;
    const QList<QUuid> billed = removed ? freedByRemoving(d, *removed, elsewhere) : QList<QUuid>();
    const std::optional<QUuid> lineRow = removed ? removed->supabaseId() : std::nullopt;
    const QSet<QUuid> billedThere = billedOnServerBy(lineRow ? invoice->supabaseId() : std::nullopt, billed);
    awaitBlocking(screen.model.completeLineItemRemoval(lineId));
    learnBilling(d, before);
    if (!device(d).context().find<InvoiceLineItem>(lineId)) {
        learnFreed(d, billed, before, billedThere);
        if (lineRow)
            m_freedByDelete.insert(*lineRow, billed);
        m_combinedLinesGone.append(elsewhere);
    }
    const QString error = screen.model.updateError();
    log(d,
        u"removes a line of %1 on its screen%2"_s.arg(name, error.isEmpty() ? QString() : u": "_s + error));
}

void TwoDeviceRun::deleteOnScreen(int d)
{
    Invoice *invoice = pickInvoice(d, [](const Invoice &) { return true; });
    if (!invoice)
        return log(d, u"has no invoice to delete on its screen"_s);
    const std::optional<QUuid> row = invoice->supabaseId();
    const QString name = invoiceLabel(row.value_or(invoice->id()));
    InvoiceScreen screen(device(d), invoice->id(), m_scope.workspaceId);
    const QMap<QUuid, QJsonObject> before = entriesSeen(d);
    QList<CombinedLineGone> elsewhere;
    const QList<QUuid> billed = freedByDeleting(d, *invoice, elsewhere);
    const QSet<QUuid> billedThere = billedOnServerBy(row, billed);
    const QList<QUuid> deletedElsewhere = billedWhenDeletedElsewhere(d, row);
    const QUuid localId = invoice->id();
    awaitBlocking(screen.model.performDelete());
    learnBilling(d, before);
    if (!screen.model.deleted())
        return log(d, u"cannot delete invoice %1 on its screen: %2"_s.arg(name, screen.model.updateError()));
    learnFreed(d, billed, before, billedThere);
    learnFreedWhenBack(d, deletedElsewhere);
    m_combinedLinesGone.append(elsewhere);
    if (!row)
        withdrawUnsentDraft(d, localId, before);
    if (row)
        learnInvoiceDeleted(d, *row, billed);
    log(d, u"deletes invoice %1 on its screen"_s.arg(name));
}

void TwoDeviceRun::settleInvoiceScreens(QList<SyncViolation> &violations)
{
    const QJsonArray rows = awaitBlocking(m_observer->from(u"invoices"_s)
                                              .select(u"id,invoice_prefix,invoice_number,status,subtotal,"
                                                      u"tax_amount,total,notes,issued_at,due_at"_s)
                                              .eq(u"workspace_id"_s, m_scope.workspaceId)
                                              .executeArray());
    QHash<QUuid, QJsonObject> server;
    QHash<QString, QUuid> numbers;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
        server.insert(id, row);
        const QString number = row.value(u"invoice_number"_s).toString();
        if (number.isEmpty())
            continue;
        const QString full = row.value(u"invoice_prefix"_s).toString() + number;
        if (numbers.contains(full))
            violations.append({u"invoice number given twice"_s,
                full + u" is on "_s + invoiceLabel(numbers.value(full)) + u" and "_s + invoiceLabel(id)});
        numbers.insert(full, id);
    }
    QHash<QUuid, QMap<QUuid, Decimal>> serverPayments;
    if (!server.isEmpty()) {
        QList<PostgrestValue> ids;
        for (auto it = server.cbegin(); it != server.cend(); ++it)
            ids.append(PostgrestValue(it.key()));
        const QJsonArray payments = awaitBlocking(m_observer->from(u"invoice_payments"_s)
                                                      .select(u"id,invoice_id,amount"_s)
                                                      .in(u"invoice_id"_s, ids)
                                                      .executeArray());
        for (const QJsonValue &value : payments) {
            const QJsonObject payment = value.toObject();
            serverPayments[QUuid::fromString(payment.value(u"invoice_id"_s).toString())].insert(
                QUuid::fromString(payment.value(u"id"_s).toString()),
                Decimal::fromJson(payment.value(u"amount"_s)).value_or(Decimal(-1)));
        }
    }
    const auto money = [](const QJsonObject &row, const QString &column) {
        return Decimal::fromJson(row.value(column)).value_or(Decimal(-1));
    };
    for (int d = 0; d < SyncModel::devices; ++d) {
        QHash<QString, QString> heldNumbers;
        for (const Invoice *invoice : heldInvoices(device(d).context())) {
            const QString label = invoiceLabel(invoice->supabaseId().value_or(invoice->id()));
            const QString full = invoice->invoicePrefix() + invoice->invoiceNumber();
            if (!invoice->invoiceNumber().isEmpty()) {
                if (heldNumbers.contains(full))
                    violations.append({u"invoice number held twice"_s,
                        device(d).name() + u" numbers "_s + heldNumbers.value(full) + u" and "_s + label
                            + u" "_s + full});
                heldNumbers.insert(full, label);
            }
            if (!invoice->supabaseId() || !server.contains(*invoice->supabaseId()))
                continue;
            const QJsonObject row = server.value(*invoice->supabaseId());
            QStringList differ;
            if (full != row.value(u"invoice_prefix"_s).toString() + row.value(u"invoice_number"_s).toString())
                differ.append(u"number "_s + full);
            if (invoice->status() != row.value(u"status"_s).toString())
                differ.append(u"status "_s + invoice->status());
            // Decimal to the last digit: no binary rounding on the way there or back.
            if (invoice->total() != money(row, u"total"_s) || invoice->subtotal() != money(row, u"subtotal"_s)
                || invoice->taxAmount() != money(row, u"tax_amount"_s))
                differ.append(u"totals "_s + invoice->total().toString());
            QMap<QUuid, Decimal> payments;
            for (const InvoicePayment *payment : invoice->payments())
                payments.insert(payment->supabaseId().value_or(payment->id()), payment->amount());
            if (payments != serverPayments.value(*invoice->supabaseId()))
                differ.append(
                    u"%1 payments of %2"_s.arg(payments.size()).arg(invoice->amountPaid().toString()));
            if (invoice->notes().value_or(QString()) != row.value(u"notes"_s).toString())
                differ.append(u"notes \"%1\""_s.arg(invoice->notes().value_or(QString())));
            for (const auto &[column, held] : {std::pair {u"issued_at"_s, invoice->issuedAt()},
                     std::pair {u"due_at"_s, invoice->dueAt()}}) {
                if (Iso8601::parse(row.value(column).toString()) != std::optional(held))
                    differ.append(column + u" "_s + Iso8601::withMilliseconds(held));
            }
            if (!differ.isEmpty())
                violations.append({u"invoice differs from the server"_s,
                    device(d).name() + u" holds "_s + label + u" with "_s + differ.join(u", "_s)});
        }
    }
    // A field both devices edited ends with the later edit.
    for (auto it = m_invoiceEdits.cbegin(); it != m_invoiceEdits.cend(); ++it) {
        if (!server.contains(it.key()))
            continue;
        const QJsonObject row = server.value(it.key());
        for (auto field = it->cbegin(); field != it->cend(); ++field) {
            std::optional<InvoiceEdit> latest;
            for (const std::optional<InvoiceEdit> &edit : field.value()) {
                if (edit && (!latest || edit->at > latest->at))
                    latest = edit;
            }
            if (!latest)
                continue;
            QList<QJsonValue> allowed;
            for (const std::optional<InvoiceEdit> &edit : field.value()) {
                if (edit && SyncModel::sameMoment(edit->at, latest->at))
                    allowed.append(edit->value);
            }
            const QJsonValue held = row.value(field.key());
            const bool kept = std::ranges::any_of(
                allowed, [&](const QJsonValue &value) { return holdsInvoiceEdit(field.key(), value, held); });
            if (!kept)
                violations.append({u"invoice edit lost"_s,
                    u"%1.%2 is %3 on the server, not the later edit %4"_s.arg(invoiceLabel(it.key()),
                        field.key(), held.toVariant().toString(), latest->value.toString())});
        }
    }
    m_invoiceEdits.clear();
}
