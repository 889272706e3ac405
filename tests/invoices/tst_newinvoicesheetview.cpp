// The new-invoice sheet as a person meets it, offscreen, light and dark: no client; ten entries,
// three ticked and combined; a client without unbilled time; manual lines with tax; a save error.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "KitViewFixture.h"
#include "invoices/NewInvoiceSheetModel.h"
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

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_InvoicesPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetQml
    = "import Velto.Invoices\n"
      "Rectangle { required property var sheetModel; color: AppColorScheme.window\n"
      "NewInvoiceSheet { objectName: \"sheet\"; anchors.centerIn: parent; model: sheetModel;"
      " focus: true } }\n";
const QTimeZone zone("Europe/Berlin");

} // namespace

class NewInvoiceSheetViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<ManualClock> m_clock;
    const QUuid m_workspace = QUuid::createUuid();
    const QUuid m_user = QUuid::createUuid();
    Client *m_acme = nullptr;
    Client *m_globex = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<NewInvoiceSheetModel> sheet(Client *client)
    {
        NewInvoiceSheetModel::Dependencies deps;
        deps.context = &context();
        deps.settings = &kit.settings;
        deps.clock = m_clock.get();
        deps.session = [this] { return InvoiceSheetSession {m_workspace, m_user}; };
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        deps.zone = zone;
        return std::make_unique<NewInvoiceSheetModel>(deps, client);
    }

    void shoot(NewInvoiceSheetModel &model, bool dark, const QString &name)
    {
        KitViewFixture::applyScheme(dark);
        auto view = kit.show(sheetQml, QSize(700, 720), {{u"sheetModel"_s, QVariant::fromValue(&model)}});
        QVERIFY(view);
        KitViewFixture::save(*view, u"new-invoice-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
        // And its foot: the details and the totals.
        for (QQuickItem *scroller : view->rootObject()->findChildren<QQuickItem *>()) {
            if (!scroller->inherits("QQuickFlickable") || scroller->objectName() == u"entryList"_s)
                continue;
            const qreal overflow = scroller->property("contentHeight").toReal() - scroller->height();
            if (overflow > 0)
                scroller->setProperty("contentY", overflow);
        }
        KitViewFixture::save(*view, u"new-invoice-%1-%2-foot.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 20), QTime(14, 0), zone));
        m_acme = context().insert(Client::make(
            {.supabaseId = QUuid::createUuid(), .workspaceId = m_workspace, .name = u"Acme Studio"_s}));
        m_globex = context().insert(Client::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = m_workspace,
            .name = u"Globex <b>Corp</b>"_s}));
        Project *site = context().insert(Project::make({.workspaceId = m_workspace,
            .name = u"Site redesign"_s,
            .defaultRate = Decimal(90),
            .client = m_acme}));
        const QStringList tasks {u"Wireframes"_s, u"Design review"_s, u"Copywriting for the landing page"_s};
        for (int i = 0; i < 10; ++i) {
            TaskItem *task = context().insert(TaskItem::make({.name = tasks.at(i % 3), .project = site}));
            const QDateTime start(QDate(2026, 3, 2 + i), QTime(9, 0), zone);
            context().insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(20 * 60 + i * 900),
                .task = task,
                .userId = m_user,
                .workspaceId = m_workspace}));
        }
        context().insert(WorkspaceInvoiceSettings::make(
            {.workspaceId = m_workspace, .defaultCurrency = u"EUR"_s, .nextInvoiceNumber = 42}));
        context().save(u"fixture"_s);
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        m_store.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void screenshots_data() { schemes_data(); }
    void screenshots()
    {
        QFETCH(bool, dark);
        auto empty = sheet(nullptr);
        shoot(*empty, dark, u"no-client"_s);

        auto ticked = sheet(m_acme);
        const QList<QUuid> ids = ticked->unbilledEntryIds();
        QCOMPARE(ids.size(), 10);
        for (int i : {1, 4, 7})
            ticked->setEntryIncluded(ids.at(i).toString(), true);
        ticked->setCombine(true);
        shoot(*ticked, dark, u"three-combined"_s);

        auto none = sheet(m_globex);
        shoot(*none, dark, u"none-unbilled"_s);

        auto manual = sheet(m_globex);
        manual->addManualLine();
        manual->addManualLine();
        const QString first = manual->manualLines().at(0).id.toString();
        manual->setManualDescription(first, u"Hosting, <i>annual</i>"_s);
        manual->commitManualQuantity(first, u"1"_s);
        manual->commitManualRate(first, u"1,200"_s);
        manual->commitTaxRate(u"8.5"_s);
        manual->setNotes(u"Thank you!"_s);
        shoot(*manual, dark, u"manual-tax"_s);

        auto failing = sheet(nullptr);
        failing->save();
        shoot(*failing, dark, u"error"_s);
    }

    // Every key typed into a manual line reaches it, not only the first, and removing a line
    // leaves the other as it was.
    void typingInAManualLineKeepsEveryKey()
    {
        auto model = sheet(m_globex);
        model->addManualLine();
        model->addManualLine();
        auto view
            = kit.show(sheetQml, QSize(700, 720), {{u"sheetModel"_s, QVariant::fromValue(model.get())}});
        QVERIFY(view);
        const auto descriptions = [&view] {
            QList<QQuickItem *> found;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == u"lineDescription"_s)
                    found.append(item);
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(view->rootObject());
            std::ranges::sort(found, {}, [](const QQuickItem *item) { return item->mapToScene({}).y(); });
            return found;
        };
        QCOMPARE(descriptions().size(), 2);
        QQuickItem *second = descriptions().at(1);
        KitViewFixture::click(*view, second);
        KitViewFixture::type(*view, u"Hosting, annual"_s);
        QCOMPARE(model->manualLines().at(1).lineItemDescription, u"Hosting, annual"_s);
        QVERIFY(second->hasActiveFocus());

        model->removeManualLine(model->manualLines().at(0).id.toString());
        QTRY_COMPARE(descriptions().size(), 1);
        QCOMPARE(descriptions().at(0)->property("text"), QVariant(u"Hosting, annual"_s));
    }

    void keyboardReachesEveryControlAndEscapeCancels()
    {
        auto model = sheet(m_acme);
        model->addManualLine();
        auto view
            = kit.show(sheetQml, QSize(700, 720), {{u"sheetModel"_s, QVariant::fromValue(model.get())}});
        QVERIFY(view);
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QSet<QString> reached;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            if (QQuickItem *focused = view->activeFocusItem()) {
                for (QQuickItem *at = focused; at; at = at->parentItem()) {
                    if (!at->objectName().isEmpty()) {
                        reached.insert(at->objectName());
                        break;
                    }
                }
            }
        }
        for (const QString &name : {u"clientPicker"_s, u"selectAllButton"_s, u"thisMonthButton"_s,
                 u"combineToggle"_s, u"entryCheck"_s, u"addItemButton"_s, u"lineDescription"_s,
                 u"lineQuantity"_s, u"taxRateField"_s, u"notesField"_s, u"saveDraftButton"_s})
            QVERIFY2(reached.contains(name), qPrintable(name));
        QSignalSpy finished(model.get(), &NewInvoiceSheetModel::finished);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(NewInvoiceSheetViewTest)
#include "tst_newinvoicesheetview.moc"
