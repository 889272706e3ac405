// The invoice detail screen as a person meets it, offscreen, light and dark: a draft with a logo
// and three lines; a sent, overdue invoice with the banner and its notification history; a paid one
// with two payments; the payment sheet's cap message; both dialogs; the deleted placeholder;
// "Generating PDF…". Screenshots land in the build folder; any QML warning fails.
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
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
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseError.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_InvoicesPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray detailQml
    = "import Velto.Invoices\n"
      "Rectangle { required property var detailModel; color: AppColorScheme.window\n"
      "InvoiceDetailView { objectName: \"detail\"; anchors.fill: parent; model: detailModel;"
      " showsBack: true } }\n";

Decimal viewDec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class InvoiceDetailViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<ManualClock> m_clock;
    const QUuid m_workspace = QUuid::createUuid();
    Client *m_client = nullptr;
    QTemporaryDir m_exports;
    QList<QUuid> m_sheetsOpened;
    /// Set: every read of the reminder log fails with it.
    std::optional<SupabaseError> m_reminderFailure;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<InvoiceDetailModel> detail(Invoice *invoice)
    {
        InvoiceDetailModel::Dependencies deps;
        deps.context = &context();
        deps.clock = m_clock.get();
        deps.workspaceId = [this] { return std::optional<QUuid>(m_workspace); };
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        deps.fetchReminders
            = [this](QUuid, int limit) -> QCoro::Task<QList<InvoiceReminderLogService::ReminderEntry>> {
            if (m_reminderFailure)
                throw *m_reminderFailure;
            QList<InvoiceReminderLogService::ReminderEntry> entries;
            for (int i = 0; i < 2; ++i) {
                InvoiceReminderLogService::ReminderEntry entry;
                entry.id = QUuid::createUuid();
                entry.sentAt = m_clock->now().addDays(-1 - 7 * i);
                entry.recipientEmail = u"billing@acme.test"_s;
                entry.daysPastDue = 12 - 7 * i;
                entries.append(entry);
            }
            co_return entries.mid(0, limit);
        };
        deps.openPreview = [](const QString &) {};
        deps.presentSendSheet = [this](QUuid id) { m_sheetsOpened.append(id); };
        deps.exportFolder = [this] { return std::optional<QString>(m_exports.path()); };
        return std::make_unique<InvoiceDetailModel>(deps, invoice->id());
    }

    Invoice *invoice(const QString &status, int lines, const QString &number = {})
    {
        Invoice *made = context().insert(Invoice::make({.workspaceId = m_workspace,
            .invoiceNumber = number,
            .status = status,
            .issuedAt = m_clock->now().addDays(-40),
            .dueAt = m_clock->now().addDays(-10),
            .notes = u"Thank you! Payment within 30 days, please."_s,
            .taxRate = viewDec("0.08"),
            .currency = u"USD"_s,
            .clientSupabaseId = m_client->supabaseId()}));
        const QStringList texts {u"Brand workshop"_s, u"Homepage design, two rounds of revisions"_s,
            u"Illustrations <b>set</b>"_s};
        Decimal subtotal;
        for (int i = 0; i < lines; ++i) {
            const Decimal amount = Decimal(450 + 275 * i);
            context().insert(InvoiceLineItem::make({.invoiceId = made->id(),
                .lineItemDescription = texts.at(i % 3),
                .quantity = Decimal(1 + i),
                .rate = amount,
                .amount = amount * Decimal(1 + i),
                .invoice = made}));
            subtotal += amount * Decimal(1 + i);
        }
        made->setSubtotal(subtotal);
        made->setTaxAmount(subtotal * made->taxRate());
        made->setTotal(subtotal + made->taxAmount());
        context().save(u"fixture invoice"_s);
        return made;
    }

    std::unique_ptr<QQuickView> show(InvoiceDetailModel &model, bool dark)
    {
        KitViewFixture::applyScheme(dark);
        return kit.show(detailQml, QSize(760, 980), {{u"detailModel"_s, QVariant::fromValue(&model)}});
    }

    static void scrollToFoot(QQuickView &view)
    {
        auto *scroll = KitViewFixture::item(view, u"invoiceDetailScroll"_s);
        QVERIFY(scroll);
        QQuickItem *flick = scroll->property("contentItem").value<QQuickItem *>();
        if (flick) {
            const qreal overflow = flick->property("contentHeight").toReal() - flick->height();
            if (overflow > 0)
                flick->setProperty("contentY", overflow);
        }
    }

    /// An item anywhere in the window, popups included.
    static QQuickItem *anywhere(QQuickView &view, const QString &name)
    {
        return KitViewFixture::find(view.contentItem(), name);
    }

    /// The item of that name that is on screen now, popups included; closed dialogs are skipped.
    static QQuickItem *shownNamed(QQuickItem *from, const QString &name)
    {
        if (!from->isVisible())
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = shownNamed(child, name))
                return found;
        }
        return nullptr;
    }

    /// WCAG contrast of two opaque colours, 1 to 21.
    static double contrast(const QColor &a, const QColor &b)
    {
        const auto luminance = [](const QColor &c) {
            const auto channel
                = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    /// How far the item's drawing stands out from the surface under it (its corner pixel), as the
    /// strongest contrast of any pixel drawn inside it.
    static double standOut(QQuickView &view, QQuickItem *item)
    {
        const QImage shot = view.grabWindow();
        const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
        const QColor surface = shot.pixelColor(area.topLeft());
        double strongest = 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                strongest = std::max(strongest, contrast(shot.pixelColor(x, y), surface));
        }
        return strongest;
    }

    void shoot(QQuickView &view, const QString &name, bool dark, bool foot = false)
    {
        if (foot)
            scrollToFoot(view);
        KitViewFixture::save(view, u"invoice-detail-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        m_clock
            = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone::utc()));
        m_client = context().insert(Client::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = m_workspace,
            .name = u"Acme <i>Studio</i>"_s}));
        // A logo in the folder logos are read from.
        QDir().mkpath(WorkspaceInvoiceSettings::logoFolder());
        const QString logo = WorkspaceInvoiceSettings::logoFolder() + u"/logo.png"_s;
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(QColor(u"#635BFF"_s));
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        painter.drawEllipse(30, 30, 60, 60);
        painter.end();
        QVERIFY(image.save(logo));
        context().insert(WorkspaceInvoiceSettings::make({.workspaceId = m_workspace,
            .companyName = u"Fernlake Studio"_s,
            .companyAddress = u"12 Harbour Road\nBristol BS1 4QA"_s,
            .bankDetails = u"IBAN GB00 0000 0000 0000"_s,
            .logoUrl = logo}));
        context().save(u"fixture"_s);
    }
    void cleanup()
    {
        m_reminderFailure.reset();
        KitViewFixture::applyScheme(false);
        m_store.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void draftWithLogoAndLines_data() { schemes_data(); }
    void draftWithLogoAndLines()
    {
        QFETCH(bool, dark);
        auto model = detail(invoice(u"draft"_s, 3));
        auto view = show(*model, dark);
        QVERIFY(view);
        QCOMPARE(KitViewFixture::item(*view, u"headerTitle"_s)->property("text").toString(),
            u"Draft — unnumbered"_s);
        QVERIFY(KitViewFixture::item(*view, u"senderLogo"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"emailBanner"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"saveChangesButton"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"markAsSentButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"recordPaymentButton"_s)->isVisible());
        // A line's remove icon must be findable on the card: 3:1 is the floor for a control's glyph.
        const double removeIcon = standOut(*view, KitViewFixture::item(*view, u"removeLineButton"_s));
        QVERIFY2(removeIcon >= 3.0, qPrintable(QString::number(removeIcon)));
        shoot(*view, u"draft"_s, dark);
        shoot(*view, u"draft-foot"_s, dark, true);
    }

    // A log that could not be read is not an empty one: the history says why it shows nothing.
    void anUnreadHistorySaysWhy_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        const QString offline = u"Customer notifications can’t be read while offline."_s;
        const QString refused = u"Customer notifications can’t be read right now."_s;
        QTest::addRow("backend out of reach, light") << false << int(SupabaseError::Kind::Network) << offline;
        QTest::addRow("backend out of reach, dark") << true << int(SupabaseError::Kind::Network) << offline;
        QTest::addRow("no answer in time") << false << int(SupabaseError::Kind::Timeout) << offline;
        QTest::addRow("backend refusing") << false << int(SupabaseError::Kind::Http) << refused;
    }
    void anUnreadHistorySaysWhy()
    {
        QFETCH(bool, dark);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        m_reminderFailure.emplace(SupabaseError::Kind(kind), u"no answer"_s, QUrl(), 503);
        Invoice *sent = invoice(u"sent"_s, 1, u"1"_s);
        sent->setSupabaseId(QUuid::createUuid());
        context().save(u"uploaded"_s);
        auto model = detail(sent);
        QTRY_COMPARE(model->reminderEmptyText(), shown);
        auto view = show(*model, dark);
        QVERIFY(view);
        QQuickItem *empty = anywhere(*view, u"reminderEmptyText"_s);
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->property("text").toString(), shown);
        shoot(*view, u"unread-history"_s, dark, true);
    }

    void sentOverdueWithHistory_data() { schemes_data(); }
    void sentOverdueWithHistory()
    {
        QFETCH(bool, dark);
        Invoice *sent = invoice(u"sent"_s, 2, u"12"_s);
        sent->setSupabaseId(QUuid::createUuid());
        context().save(u"uploaded"_s);
        auto model = detail(sent);
        QTRY_COMPARE(model->reminders().size(), 2);
        auto view = show(*model, dark);
        QVERIFY(view);
        QCOMPARE(
            KitViewFixture::item(*view, u"statusBadgeText"_s)->property("text").toString(), u"Overdue"_s);
        QVERIFY(KitViewFixture::item(*view, u"recordPaymentButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"markAsSentButton"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"notificationHistoryCard"_s)->isVisible());
        shoot(*view, u"overdue"_s, dark);
        shoot(*view, u"overdue-foot"_s, dark, true);

        // The payment sheet refusing more than is owed.
        model->requestRecordPayment();
        model->paymentSheet()->setAmountText(u"99999"_s);
        awaitPayment(*model->paymentSheet());
        QTRY_VERIFY(
            anywhere(*view, u"validationError"_s) && anywhere(*view, u"validationError"_s)->isVisible());
        QVERIFY(model->paymentSheet()->validationError().startsWith(u"Payment amount cannot exceed"_s));
        shoot(*view, u"payment-sheet-cap"_s, dark);
        model->closePaymentSheet();

        // "Generating PDF…" while the worker renders.
        model->exportPdf();
        QVERIFY(model->isGeneratingPDF());
        shoot(*view, u"generating-pdf"_s, dark, true);
        QTRY_VERIFY(!model->isGeneratingPDF());
    }

    void paidWithPayments_data() { schemes_data(); }
    void paidWithPayments()
    {
        QFETCH(bool, dark);
        Invoice *paid = invoice(u"paid"_s, 1, u"7"_s);
        for (const auto &[amount, days, method] : {std::tuple {Decimal(200), 5, u"Bank Transfer"_s},
                 std::tuple {paid->total() - Decimal(200), 2, QString()}}) {
            context().insert(InvoicePayment::make({.invoiceId = paid->id(),
                .amount = amount,
                .paidAt = m_clock->now().addDays(-days),
                .paymentMethod = method.isEmpty() ? std::nullopt : std::optional<QString>(method),
                .invoice = paid}));
        }
        context().save(u"payments"_s);
        auto model = detail(paid);
        auto view = show(*model, dark);
        QVERIFY(view);
        QCOMPARE(model->balanceText(), u"$0.00"_s);
        QVERIFY(!KitViewFixture::item(*view, u"emailBanner"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"markAsSentButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"recordPaymentButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"saveChangesButton"_s)->isVisible());
        shoot(*view, u"paid"_s, dark, true);
    }

    void dialogsAndDeletedPlaceholder_data() { schemes_data(); }
    void dialogsAndDeletedPlaceholder()
    {
        QFETCH(bool, dark);
        Invoice *draft = invoice(u"draft"_s, 2);
        auto model = detail(draft);
        auto view = show(*model, dark);
        QVERIFY(view);
        scrollToFoot(*view);
        QVERIFY(FrameWaits::waitForSettledFrame(*view)); // the button is where it was scrolled to
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"deleteButton"_s));
        QTRY_VERIFY(model->showDeleteConfirmation());
        shoot(*view, u"delete-dialog"_s, dark);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!model->showDeleteConfirmation());

        model->requestMarkAsSent();
        QTRY_VERIFY(anywhere(*view, u"dialogConfirm"_s) && anywhere(*view, u"dialogConfirm"_s)->isVisible());
        shoot(*view, u"status-dialog"_s, dark);
        model->cancelStatusChange();
        QVERIFY(!model->hasPendingStatus());

        // Send Invoice for a client without e-mail: the alert, closed by Return on its one button.
        m_client->setEmail(std::nullopt);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"sendInvoiceButton"_s));
        QTRY_VERIFY(model->showNoEmailAlert());
        QTRY_VERIFY(shownNamed(view->contentItem(), u"dialogCancel"_s));
        QCOMPARE(shownNamed(view->contentItem(), u"dialogCancel"_s)->property("text").toString(), u"OK"_s);
        shoot(*view, u"no-email-dialog"_s, dark);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!model->showNoEmailAlert());
        QVERIFY(draft->invoiceNumber().isEmpty());
        QVERIFY(m_sheetsOpened.isEmpty());

        // Deleted here (by a fetch, say): only the placeholder.
        context().remove(draft);
        context().save(u"deleted elsewhere"_s);
        QTRY_VERIFY(KitViewFixture::item(*view, u"deletedPlaceholder"_s)->isVisible());
        shoot(*view, u"deleted"_s, dark);
        // The placeholder leads back to the list, the one way out of it.
        QSignalSpy back(KitViewFixture::item(*view, u"detail"_s), SIGNAL(back()));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"deletedBackButton"_s));
        QCOMPARE(back.count(), 1);
    }

private:
    static void awaitPayment(RecordPaymentModel &sheet)
    {
        auto task = sheet.recordTask();
        QTRY_VERIFY(task.isReady());
    }
};

QTEST_MAIN(InvoiceDetailViewTest)
#include "tst_invoicedetailview.moc"
