// What a click on the Clients screen opens, clicked as a person does: a project card opens the
// project's page, a double click the project editor (owners and admins only); the page's Import
// Estimate, then "Choose Estimate File", shows the open panel, and the file chosen there is read.
// Any QML warning fails.
#include "ClientsScreenFixture.h"
#include "EventLoopWaits.h"
#include "KitViewFixture.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/ProjectDetailModel.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "models/ActivityCategory.h"
#include "models/ProjectEstimate.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EstimatesPlugin)

using namespace Qt::StringLiterals;

namespace {

// The screen with the estimates' import sheet, as the app hands it in.
const QByteArray clicksScreenQml = "import Velto.Clients\nimport Velto.Estimates\n"
                                   "ClientsView { id: view; focus: true\n"
                                   "estimateImport: Component {\n"
                                   "  EstimateImportSheetHost { environment: view.screen.estimates } } }\n";

/// The visible button of that text at or under `from`, the open panel's own included.
QQuickItem *buttonTitled(QQuickItem *from, const QString &text)
{
    if (!from->isVisible())
        return nullptr;
    if (from->inherits("QQuickAbstractButton") && from->property("text").toString() == text)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = buttonTitled(child, text))
            return found;
    }
    return nullptr;
}

ClientsViewModel *clicksScreenOf(QQuickView &view)
{
    return view.rootObject()->property("screen").value<ClientsViewModel *>();
}

} // namespace

class ClientsClicksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientsScreenFixture> f;
    std::unique_ptr<EstimatesEnvironment> estimates;
    std::unique_ptr<ClientsEnvironment> clients;
    KitViewFixture kit;
    Client *acme = nullptr;
    Project *site = nullptr;

    std::unique_ptr<QQuickView> showAcme()
    {
        ClientsViewModel::Services services = f->services();
        services.estimates = estimates.get();
        clients = std::make_unique<ClientsEnvironment>(services);
        auto view = kit.show(
            clicksScreenQml, QSize(1100, 720), {{u"environment"_s, QVariant::fromValue(clients.get())}});
        if (!view)
            return nullptr;
        clicksScreenOf(*view)->selectClient(acme->id().toString(QUuid::WithoutBraces));
        return view;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<ClientsScreenFixture>();
        f->openStore(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment,
                WorkspaceInvoiceSettings, ProjectEstimate, ActivityCategory>());
        f->clientsEnvironment = std::make_unique<ClientsEnvironment>(f->services());
        acme = f->addClient(u"Acme Studio"_s, u"#FF9500"_s);
        site = f->addProject(u"Website redesign"_s, acme);
        f->addTask(u"Homepage"_s, site);
        // The program's own open panel, the one a QML view answers.
        estimates = std::make_unique<EstimatesEnvironment>(EstimatesEnvironment::Services {
            &f->context(), &f->auth.controller(), &f->auth.client(), nullptr, nullptr});
    }
    void cleanup()
    {
        clients.reset();
        estimates.reset();
        f.reset();
    }

    void projectCardClicks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("opensPage");
        QTest::addColumn<QString>("editor");
        QTest::addRow("owner clicks") << EditorFixture::annEmail << false << true << QString();
        QTest::addRow("owner double-clicks")
            << EditorFixture::annEmail << true << false << u"project-edit-"_s;
        QTest::addRow("member double-clicks") << EditorFixture::boEmail << true << false << QString();
    }
    void projectCardClicks()
    {
        QFETCH(QString, email);
        QFETCH(bool, doubleClick);
        QFETCH(bool, opensPage);
        QFETCH(QString, editor);
        f->signIn(email);
        auto view = showAcme();
        QVERIFY(view);
        ClientsViewModel *screen = clicksScreenOf(*view);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = KitViewFixture::item(*view, u"projectCard"_s)) && card->isVisible());
        KitViewFixture::waitForSettledPosition(*view, *card);
        const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        if (doubleClick)
            QTest::mouseDClick(view.get(), Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre);
        if (opensPage)
            QTRY_VERIFY(screen->projectDetail());
        if (!editor.isEmpty())
            QTRY_VERIFY2(screen->inspector()->requestId().startsWith(editor),
                qPrintable(screen->inspector()->requestId()));
        // The card's wait for a second click is over (stopped by it, or run out): nothing else opens.
        const QPointer<QQuickItem> shownCard(card);
        QTRY_VERIFY(!shownCard
            || std::ranges::none_of(shownCard->findChildren<QObject *>(), [](const QObject *child) {
                   return child->inherits("QQmlTimer") && child->property("running").toBool();
               }));
        EventLoopWaits::runDueEvents();
        QCOMPARE(bool(screen->projectDetail()), opensPage);
        if (editor.isEmpty())
            QVERIFY(!screen->inspector()->isOpen());
    }

    // A right click on a client's row opens its menu, made the first time and opened again after;
    // its Edit opens the client's editor. A member's right click opens none.
    void rowMenu_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("manages");
        QTest::addRow("owner") << EditorFixture::annEmail << true;
        QTest::addRow("member") << EditorFixture::boEmail << false;
    }
    void rowMenu()
    {
        QFETCH(QString, email);
        QFETCH(bool, manages);
        f->signIn(email);
        clients = std::make_unique<ClientsEnvironment>(f->services());
        auto view = kit.show(
            clicksScreenQml, QSize(1100, 720), {{u"environment"_s, QVariant::fromValue(clients.get())}});
        QVERIFY(view);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = KitViewFixture::item(*view, u"clientRow"_s)) && row->isVisible());
        KitViewFixture::waitForSettledPosition(*view, *row);
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        const auto menu = [row] { return row->findChild<QObject *>(u"clientMenu"_s); };
        for (int time = 0; time < 2; ++time) {
            QTest::mouseClick(view.get(), Qt::RightButton, {}, centre);
            if (!manages)
                break;
            QTRY_VERIFY(menu() && menu()->property("opened").toBool());
            if (time == 0) {
                QTest::keyClick(view.get(), Qt::Key_Escape);
                QTRY_VERIFY(!menu()->property("visible").toBool());
            }
        }
        if (!manages) {
            EventLoopWaits::runDueEvents();
            QVERIFY(!menu() || !menu()->property("visible").toBool());
            return;
        }
        QQuickItem *edit = KitViewFixture::find(view->contentItem(), u"editClientItem"_s);
        QVERIFY(edit);
        KitViewFixture::click(*view, edit);
        ClientsViewModel *screen = clicksScreenOf(*view);
        QTRY_VERIFY(screen->inspector()->isOpen() && screen->inspector()->showsClientEditor());
    }

    void chooseEstimateFileOpensThePanel()
    {
        f->signIn();
        QTemporaryDir files;
        const QString path = files.filePath(u"estimate.md"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# Website estimate\n\nDesign: 40 h $4,000\nQA: 8 hours $720\n");
        }
        auto view = showAcme();
        QVERIFY(view);
        ClientsViewModel *screen = clicksScreenOf(*view);
        screen->openProject(site->id().toString(QUuid::WithoutBraces));
        QQuickItem *import = nullptr;
        QTRY_VERIFY((import = KitViewFixture::item(*view, u"importEstimateButton"_s)) && import->isVisible());
        KitViewFixture::click(*view, import);
        QQuickItem *choose = nullptr;
        QTRY_VERIFY((choose = KitViewFixture::find(view->contentItem(), u"chooseFileButton"_s))
            && choose->isVisible());
        KitViewFixture::click(*view, choose);

        QQuickItem *pane = KitViewFixture::item(*view, u"projectDetailPane"_s);
        QVERIFY(pane);
        auto *panel = pane->findChild<QObject *>(u"estimateFileDialog"_s);
        QVERIFY(panel);
        QTRY_VERIFY(panel->property("visible").toBool());
        QCOMPARE(panel->property("title").toString(), u"Choose Estimate Document"_s);
        // The person opens the folder, picks the file and presses the panel's Choose.
        panel->property("chooser").value<QObject *>()->setProperty(
            "folder", QUrl::fromLocalFile(files.path()));
        QQuickItem *fileRow = nullptr;
        QTRY_VERIFY((fileRow = KitViewFixture::find(view->contentItem(), u"openEntry-estimate.md"_s))
            && fileRow->isVisible());
        KitViewFixture::click(*view, fileRow);
        QQuickItem *choosePanelButton = nullptr;
        QTRY_VERIFY((choosePanelButton = buttonTitled(view->contentItem(), u"Choose"_s)));
        KitViewFixture::click(*view, choosePanelButton);
        QQuickItem *sheet = KitViewFixture::find(view->contentItem(), u"estimateIngestSheet"_s);
        QVERIFY(sheet);
        auto *model = sheet->property("model").value<EstimateIngestSheetModel *>();
        QTRY_VERIFY2_WITH_TIMEOUT(
            model->step() == 1, qPrintable(model->fileName() + u" / "_s + model->processingError()), 10000);
        QCOMPARE(model->fileName(), u"estimate.md"_s);
    }
};

QTEST_MAIN(ClientsClicksTest)
#include "tst_clientsclicks.moc"
