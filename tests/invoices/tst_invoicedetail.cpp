// The invoice detail screen's rules without a backend: money text, titles, the client lookup, the
// status helpers and texts, numbering, the payment amount, line edits and the PDF input.
#include "invoices/pdf/InvoicePDFGenerator.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
#include "invoices/views/detail/InvoiceDisplay.h"
#include "invoices/views/detail/InvoiceLineItemsModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceNumbering.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

Decimal detailDec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QUuid idStarting(char digit)
{
    return QUuid(QString(8, QChar::fromLatin1(digit)) + u"-0000-4000-8000-000000000000"_s);
}

/// The descriptions as the detail screen lists them and as its PDF prints them, top to bottom.
std::pair<QStringList, QStringList> shownAndPrinted(
    InvoiceDetailModel &screen, const QStringList &descriptions)
{
    auto *model = static_cast<InvoiceLineItemsModel *>(screen.lineItems());
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(model->data(model->index(row), InvoiceLineItemsModel::DescriptionRole).toString());
    const std::optional<InvoicePdfInput> input = screen.pdfInput();
    const std::optional<QByteArray> pdf = input ? InvoicePDFGenerator::generatePDFData(*input) : std::nullopt;
    if (!pdf)
        return {shown, {}};
    QBuffer buffer;
    buffer.setData(*pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    const QString text = document.getAllText(0).text();
    QList<std::pair<qsizetype, QString>> found;
    for (const QString &description : descriptions)
        found.append({text.indexOf(description), description});
    std::sort(found.begin(), found.end());
    QStringList printed;
    for (const auto &[at, description] : found) {
        if (at >= 0)
            printed.append(description);
    }
    return {shown, printed};
}

} // namespace

class InvoiceDetailTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;
    const QUuid m_workspace = QUuid::createUuid();

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<InvoiceDetailModel> detail(
        Invoice *invoice, QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        InvoiceDetailModel::Dependencies deps;
        deps.context = &context();
        deps.workspaceId = [this] { return std::optional<QUuid>(m_workspace); };
        deps.backendUrl = u"http://127.0.0.1:54321/"_s;
        deps.locale = locale;
        return std::make_unique<InvoiceDetailModel>(deps, invoice->id());
    }

    Invoice *stored(Invoice::Values values)
    {
        Invoice *made = context().insert(Invoice::make(std::move(values)));
        context().save(u"test invoice"_s);
        return made;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        m_store.reset();
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("no grouping") << u"1234.5"_s << u"1234.50"_s;
        QTest::addRow("zero") << u"0"_s << u"0.00"_s;
        QTest::addRow("whole") << u"3"_s << u"3.00"_s;
        QTest::addRow("negative") << u"-5"_s << u"-5.00"_s;
        QTest::addRow("half even down") << u"0.125"_s << u"0.12"_s;
        QTest::addRow("half even down again") << u"0.625"_s << u"0.62"_s;
        QTest::addRow("half even up") << u"0.135"_s << u"0.14"_s;
    }
    void amounts()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        // The person's locale never changes the text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(InvoiceDisplay::formatAmount(*Decimal::fromString(value)), text);
        QCOMPARE(InvoiceDisplay::money(*Decimal::fromString(value), u"EUR"_s), u"€"_s + text);
    }

    void titlesAndStatus_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QString>("deleteMessage");
        QTest::addRow("unnumbered draft")
            << u"INV-"_s << QString() << u"draft"_s << u"Draft — unnumbered"_s << true
            << u"Are you sure you want to delete this draft? This cannot be undone."_s;
        QTest::addRow("unnumbered, sent elsewhere")
            << u"INV-"_s << u" "_s << u"sent"_s << u"INV- "_s << false
            << u"This invoice has already been sent to the client via email. Deleting it will "
               "remove it from your records. Are you sure you want to delete it?"_s;
        QTest::addRow("unnumbered, paid")
            << u"INV-"_s << QString() << u"paid"_s << u"Draft — unnumbered"_s << false
            << u"Are you sure you want to delete this invoice? This cannot be undone."_s;
        QTest::addRow("bare number")
            << QString() << u"7"_s << u"paid"_s << u"7"_s << false
            << u"Are you sure you want to delete invoice 7? This cannot be undone."_s;
        QTest::addRow("sent")
            << u"INV-"_s << u"7"_s << u"sent"_s << u"INV-7"_s << false
            << u"This invoice has already been sent to the client via email. Deleting it will "
               "remove it from your records. Are you sure you want to delete 7?"_s;
        QTest::addRow("unknown status reads as draft")
            << u"INV-"_s << u"8"_s << u"Sent"_s << u"INV-8"_s << true
            << u"Are you sure you want to delete invoice 8? This cannot be undone."_s;
    }
    void titlesAndStatus()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(bool, draft);
        QFETCH(QString, deleteMessage);
        Invoice *invoice = stored({.invoiceNumber = number, .status = status, .invoicePrefix = prefix});
        auto screen = detail(invoice);
        QCOMPARE(screen->displayNumber(), title);
        QCOMPARE(screen->isDraft(), draft);
        QCOMPARE(screen->deleteMessage(), deleteMessage);
        QCOMPARE(screen->showsNotes(), draft);
    }

    void clientLookup()
    {
        const QUuid backendId = QUuid::createUuid();
        // The first by name is in another workspace: the second is the client.
        context().insert(
            Client::make({.supabaseId = backendId, .workspaceId = QUuid::createUuid(), .name = u"Alpha"_s}));
        context().insert(Client::make(
            {.supabaseId = backendId, .workspaceId = m_workspace, .name = u"Beta"_s, .email = u" \n "_s}));
        context().save(u"clients"_s);
        Invoice *invoice = stored({.clientSupabaseId = backendId});
        auto screen = detail(invoice);
        QCOMPARE(screen->clientName(), u"Beta"_s);
        QVERIFY(!screen->clientHasEmail());
        QVERIFY(screen->showsEmailBanner());
        Invoice *without = stored({});
        QCOMPARE(detail(without)->clientName(), u"Unknown Client"_s);
        // No workspace selected: nobody's client.
        InvoiceDetailModel::Dependencies deps;
        deps.context = &context();
        QCOMPARE(InvoiceDetailModel(deps, invoice->id()).clientName(), u"Unknown Client"_s);
    }

    void badgesAndStatusTexts()
    {
        QCOMPARE(InvoiceDisplay::badgeLabel(InvoiceStatus::Paid, true), u"Overdue"_s);
        QCOMPARE(InvoiceDisplay::badgeTone(InvoiceStatus::Draft, false), u"draft"_s);
        QCOMPARE(InvoiceDisplay::statusChangeMessage(InvoiceStatus::Draft, std::nullopt),
            u"Confirm status change?"_s);
        QCOMPARE(InvoiceDisplay::taxLabel(detailDec("0.08")), u"Tax (8.00%)"_s);
        QCOMPARE(InvoiceDisplay::taxLabel(detailDec("0.0825")), u"Tax (8.25%)"_s);
    }

    void paymentLink_data()
    {
        QTest::addColumn<std::optional<QString>>("account");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<bool>("linked");
        QTest::addRow("account and upload") << std::optional<QString>(u"acct_1"_s) << true << true;
        QTest::addRow("never uploaded") << std::optional<QString>(u"acct_1"_s) << false << false;
        QTest::addRow("blank account") << std::optional<QString>(u"  \n"_s) << true << false;
        QTest::addRow("no account") << std::optional<QString>() << true << false;
    }
    void paymentLink()
    {
        QFETCH(std::optional<QString>, account);
        QFETCH(bool, uploaded);
        QFETCH(bool, linked);
        const QUuid row = QUuid(u"0F0E0D0C-0B0A-4000-8000-00000000ABCD"_s);
        const std::optional<QString> link = InvoiceDisplay::paymentLink(
            u"http://127.0.0.1:54321/"_s, account, uploaded ? std::optional<QUuid>(row) : std::nullopt);
        QCOMPARE(link.has_value(), linked);
        if (linked)
            QCOMPARE(*link,
                u"http://127.0.0.1:54321/functions/v1/invoice-pay/0f0e0d0c-0b0a-4000-8000-00000000abcd"_s);
    }

    void pdfInputFallsBackToDefaults()
    {
        Invoice *invoice = stored({.supabaseId = QUuid::createUuid(), .currency = u"EUR"_s});
        auto screen = detail(invoice);
        // No settings row: printed with empty company data and no pay link.
        std::optional<InvoicePdfInput> input = screen->pdfInput();
        QVERIFY(input);
        QVERIFY(input->companyName.isEmpty());
        QVERIFY(!input->paymentLink);
        context().insert(WorkspaceInvoiceSettings::make({.workspaceId = m_workspace,
            .companyName = u"Fernlake"_s,
            .stripeConnectedAccountId = u"acct_9"_s}));
        context().save(u"settings"_s);
        input = screen->pdfInput();
        QCOMPARE(input->companyName, u"Fernlake"_s);
        QVERIFY(input->paymentLink);
        QVERIFY(input->paymentLink->toString().endsWith(u"/functions/v1/invoice-pay/"_s
            + invoice->supabaseId()->toString(QUuid::WithoutBraces).toLower()));
    }

    // Lines are listed and printed by their ids, the 16 bytes from the first: after a relaunch, and
    // on a device that pulled them, whose local ids are new random ones, by the ids the server and
    // every device know them by.
    void linesAreListedByTheIdsEveryDeviceKnows()
    {
        const QStringList byId {
            u"Discovery workshop"_s, u"Wireframes"_s, u"Hosting"_s, u"Support"_s, u"Travel"_s};
        const QList<char> digits {'a', 'b', 'c', 'd', 'e'};
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(u"lines.store"_s);
        const auto types = modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice,
            InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings>();
        m_store = ModelContainer::open(StoreConfiguration::file(path), types);
        Invoice *invoice = stored({.id = idStarting('5'), .workspaceId = m_workspace});
        // Added in an order their ids sort differently from.
        for (const qsizetype i : {2, 0, 4, 1, 3}) {
            context().insert(InvoiceLineItem::make({.id = idStarting(digits[i]),
                .invoiceId = invoice->id(),
                .lineItemDescription = byId[i],
                .quantity = Decimal(1),
                .rate = Decimal(10),
                .amount = Decimal(10),
                .invoice = invoice}));
        }
        context().save(u"lines"_s);
        m_store.reset();
        m_store = ModelContainer::open(StoreConfiguration::file(path), types);
        invoice = context().find<Invoice>(idStarting('5'));
        QVERIFY(invoice);
        const auto [shown, printed] = shownAndPrinted(*detail(invoice), byId);
        QCOMPARE(shown, byId);
        QCOMPARE(printed, byId);

        // Pulled, in another order than their server ids sort.
        m_store = ModelContainer::open(StoreConfiguration::memory(), types);
        RemoteInvoice row;
        row.id = idStarting('7');
        row.workspaceId = m_workspace;
        row.status = u"draft"_s;
        row.currency = u"USD"_s;
        row.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
        row.updatedAt = row.createdAt;
        PulledInvoices pulled;
        pulled.invoices.append(row);
        for (const qsizetype i : {3, 1, 4, 0, 2}) {
            RemoteInvoiceLineItem line;
            line.id = idStarting(digits[i]);
            line.invoiceId = row.id;
            line.description = byId[i];
            line.quantity = Decimal(1);
            line.rate = Decimal(10);
            line.amount = Decimal(10);
            line.createdAt = row.createdAt;
            line.updatedAt = line.createdAt;
            pulled.lines.append(line);
        }
        InvoiceMerge::mergePulled(context(), pulled, m_workspace, {}, row.createdAt.addDays(1));
        context().save(u"pulled"_s);
        Invoice *pulledInvoice = nullptr;
        for (Invoice *candidate : context().fetch<Invoice>()) {
            if (candidate->supabaseId() == row.id)
                pulledInvoice = candidate;
        }
        QVERIFY(pulledInvoice);
        const auto [pulledShown, pulledPrinted] = shownAndPrinted(*detail(pulledInvoice), byId);
        QCOMPARE(pulledShown, byId);
        QCOMPARE(pulledPrinted, byId);
    }

    void numbering_data()
    {
        QTest::addColumn<qint64>("candidate");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<qint64>("number");
        QTest::addRow("bare and prefixed skipped")
            << qint64(5) << QStringList {u"5"_s, u"INV-6"_s} << qint64(7);
        QTest::addRow("gaps below stay") << qint64(3) << QStringList {u"1"_s, u"2"_s, u"10"_s} << qint64(3);
        QTest::addRow("other prefix not taken") << qint64(1) << QStringList {u"X-1"_s} << qint64(1);
        QTest::addRow("largest refused") << std::numeric_limits<qint64>::max() << QStringList() << qint64(-1);
        QTest::addRow("run into the largest")
            << std::numeric_limits<qint64>::max() - 1
            << QStringList {QString::number(std::numeric_limits<qint64>::max() - 1)} << qint64(-1);
    }
    void numbering()
    {
        QFETCH(qint64, candidate);
        QFETCH(QStringList, taken);
        QFETCH(qint64, number);
        const std::optional<qint64> free
            = InvoiceNumbering::firstFree(candidate, u"INV-"_s, QSet<QString>(taken.begin(), taken.end()));
        QCOMPARE(free.value_or(-1), number);
    }

    void numberingPrefix()
    {
        auto blank = WorkspaceInvoiceSettings::make({.invoicePrefix = u"  "_s});
        auto spaced = WorkspaceInvoiceSettings::make({.invoicePrefix = u" X-"_s});
        QCOMPARE(InvoiceNumbering::prefixFor(nullptr), u"INV-"_s);
        QCOMPARE(InvoiceNumbering::prefixFor(blank.get()), u"INV-"_s);
        QCOMPARE(InvoiceNumbering::prefixFor(spaced.get()), u" X-"_s);
    }

    void paymentAmounts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::addRow("grouped english") << english << u"1,234.50"_s << u"1234.5"_s;
        QTest::addRow("german decimal comma") << german << u"1.234,50"_s << u"1234.5"_s;
        QTest::addRow("german comma") << german << u"60,5"_s << u"60.5"_s;
        QTest::addRow("letters") << english << u"abc"_s << QString();
        QTest::addRow("spaces") << english << u"   "_s << QString();
    }
    void paymentAmounts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Invoice *invoice = stored({.total = Decimal(100)});
        RecordPaymentModel sheet({&context(), nullptr, nullptr, locale}, invoice->id(), Decimal(100));
        sheet.setAmountText(text);
        const std::optional<Decimal> amount = sheet.parsedAmount();
        QCOMPARE(amount ? amount->toString() : QString(), expected);
    }

    void paymentValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addRow("zero") << u"0"_s << u"Please enter a valid positive amount."_s;
        QTest::addRow("negative") << u"-5"_s << u"Please enter a valid positive amount."_s;
        QTest::addRow("no number") << u"abc"_s << u"Please enter a valid positive amount."_s;
        QTest::addRow("over the balance")
            << u"60.01"_s << u"Payment amount cannot exceed the outstanding balance ($60.00)."_s;
    }
    void paymentValidation()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        Invoice *invoice = stored({.total = Decimal(100)});
        RecordPaymentModel sheet(
            {&context(), nullptr, nullptr, QLocale(QLocale::English, QLocale::UnitedStates)}, invoice->id(),
            Decimal(60));
        QCOMPARE(sheet.amountText(), u"60.00"_s);
        sheet.setAmountText(text);
        auto task = sheet.recordTask();
        QVERIFY(task.isReady());
        QCOMPARE(sheet.validationError(), error);
        QVERIFY(invoice->payments().isEmpty());
    }

    void lineEditsAndTotals()
    {
        Invoice *invoice = stored({.status = u"draft"_s, .taxRate = detailDec("0.1")});
        for (const char *amount : {"10", "20.5"}) {
            context().insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
                .quantity = Decimal(1),
                .rate = detailDec(amount),
                .amount = detailDec(amount),
                .invoice = invoice}));
        }
        // A stored amount that disagrees with quantity × rate stays until one of them is edited.
        InvoiceLineItem *odd = context().insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
            .quantity = Decimal(2),
            .rate = Decimal(10),
            .amount = Decimal(5),
            .invoice = invoice}));
        context().save(u"lines"_s);
        auto screen = detail(invoice, QLocale(QLocale::German, QLocale::Germany));
        screen->recalculateTotals();
        QCOMPARE(invoice->subtotal(), detailDec("35.5"));
        QCOMPARE(invoice->taxAmount(), detailDec("3.55"));
        QCOMPARE(invoice->total(), detailDec("39.05"));

        auto *lines = static_cast<InvoiceLineItemsModel *>(screen->lineItems());
        const QString oddId = odd->id().toString(QUuid::WithoutBraces);
        lines->setDescription(oddId, u"Layout"_s);
        QCOMPARE(odd->amount(), Decimal(5));
        lines->commitQuantity(oddId, u"0,333"_s);
        lines->commitRate(oddId, u"3"_s);
        QCOMPARE(odd->amount(), detailDec("0.999"));
        QVERIFY(odd->needsSync());
        lines->commitRate(oddId, u"drei"_s);
        QCOMPARE(odd->rate(), Decimal(3));
        // The German quantity text for editing, the fixed text for reading.
        for (int row = 0; row < lines->rowCount(); ++row) {
            if (lines->data(lines->index(row), InvoiceLineItemsModel::LineIdRole).toString() == oddId) {
                QCOMPARE(lines->data(lines->index(row), InvoiceLineItemsModel::QuantityTextRole).toString(),
                    u"0,333"_s);
                QCOMPARE(lines->data(lines->index(row), InvoiceLineItemsModel::QuantityFixedRole).toString(),
                    u"0.33"_s);
                QCOMPARE(lines->data(lines->index(row), InvoiceLineItemsModel::AmountMoneyRole).toString(),
                    u"$1.00"_s);
            }
        }

        // Two minutes (0.0333… h) read as the locale writes a number, three decimals at most, and
        // leaving the field as shown keeps the exact quantity; 1234.5 is grouped.
        const QList<std::pair<Decimal, QString>> shown {
            {detailDec("0.033333333333333333"), u"0,033"_s}, {detailDec("1234.5"), u"1.234,5"_s}};
        for (const auto &[quantity, text] : shown) {
            odd->setQuantity(quantity);
            lines->refresh();
            QModelIndex at;
            for (int row = 0; row < lines->rowCount(); ++row) {
                if (lines->data(lines->index(row), InvoiceLineItemsModel::LineIdRole).toString() == oddId)
                    at = lines->index(row);
            }
            QCOMPARE(lines->data(at, InvoiceLineItemsModel::QuantityTextRole).toString(), text);
            lines->commitQuantity(oddId, text);
            QCOMPARE(odd->quantity(), quantity);
        }

        // Notes: cleared notes are absent.
        screen->setNotes(u"Hello"_s);
        screen->setNotes(QString());
        QVERIFY(!invoice->notes());
    }
};

QTEST_MAIN(InvoiceDetailTest)
#include "tst_invoicedetail.moc"
