// The estimate screens as a person meets them, offscreen, light and dark: the list empty and
// filled, the builder untouched, with a milestone and a message, and blank, and each step of the
// ingest sheet with the fallback notice. Screenshots land in the build folder; any QML warning fails.
#include "AuthTestHarness.h"
#include "KitViewFixture.h"
#include "estimates/EstimateBudgets.h"
#include "estimates/views/EstimateIngestSheetModel.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "estimates/views/EstimatesListModel.h"
#include "estimates/views/NewEstimateSheetModel.h"
#include "localbackend/HttpServer.h"
#include "models/ActivityCategory.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/documents/FilePicker.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EstimatesPlugin)

using namespace Qt::StringLiterals;

namespace {

/// Answers every open panel with one file, as a person choosing it would.
class ChosenFile final : public FilePicker {
public:
    QUrl file;
    int asked = 0;
    void pickFile(const FilePickerRequest &, Answer answer) override
    {
        ++asked;
        answer(file.isEmpty() ? std::nullopt : std::optional(file));
    }
};

const QByteArray listQml = "import Velto.Estimates\nEstimatesView { }\n";
const QByteArray builderQml = "import Velto.Estimates\nNewEstimateSheet { property int dismissals: 0;"
                              " onDismissed: dismissals += 1 }\n";
const QByteArray ingestQml = "import Velto.Estimates\nEstimateIngestSheet { property int dismissals: 0;"
                             " onDismissed: dismissals += 1 }\n";

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

QString writePdf(const QString &path)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(300, 400), u"Design: 40 h $4,000"_s);
    painter.drawText(QPointF(300, 800), u"QA: 8 hours $720"_s);
    painter.drawText(QPointF(300, 1200), u"- Homepage design 12 h $1,200"_s);
    painter.drawText(QPointF(300, 1600), u"- Launch checklist 2 h"_s);
    return path;
}

} // namespace

class EstimateViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<AuthTestHarness> auth;
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<EstimatesEnvironment> environment;
    ChosenFile picker;
    QUuid studio;
    Project *site = nullptr;

    QQuickItem *item(QQuickView &view, const QString &name) { return KitViewFixture::item(view, name); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        picker.asked = 0;
        auth = std::make_unique<AuthTestHarness>();
        const QString ann = auth->createUser(u"ann@example.com"_s);
        studio = QUuid::fromString(auth->createWorkspace(ann, u"Studio"_s));
        auth->signIn(u"ann@example.com"_s);
        store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory>());
        Client *acme = store->mainContext().insert(Client::make({.workspaceId = studio, .name = u"Acme"_s}));
        site = store->mainContext().insert(Project::make(
            {.workspaceId = studio, .name = u"Site redesign"_s, .colorHex = u"#5856D6"_s, .client = acme}));
        store->mainContext().save(u"fixture"_s);
        environment = std::make_unique<EstimatesEnvironment>(EstimatesEnvironment::Services {
            &store->mainContext(), &auth->controller(), &auth->client(), &picker, nullptr});
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        environment.reset();
        store.reset();
        auth.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void listAndBuilder_data() { schemes_data(); }
    void listAndBuilder()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto list = kit.show(
            listQml, QSize(900, 640), {{u"environment"_s, QVariant::fromValue(environment.get())}});
        QVERIFY(list);
        QVERIFY(item(*list, u"emptyCard"_s)->isVisible());
        QVERIFY(item(*list, u"newEstimateButton"_s)->isVisible());
        KitViewFixture::save(*list, u"estimates-list-empty-%1.png"_s.arg(scheme(dark)));

        auto *model = environment->newEstimateSheet(this);
        auto builder = kit.show(builderQml, QSize(920, 760), {{u"model"_s, QVariant::fromValue(model)}});
        QVERIFY(builder);
        KitViewFixture::save(*builder, u"estimate-builder-untouched-%1.png"_s.arg(scheme(dark)));
        model->addMilestone(1);
        model->setHours(5, u"1,5"_s);
        QTRY_VERIFY(item(*builder, u"footerMessage"_s)->isVisible());
        KitViewFixture::save(*builder, u"estimate-builder-milestone-%1.png"_s.arg(scheme(dark)));
        builder->resize(920, 1640); // the figures below the stages, in one picture
        KitViewFixture::save(*builder, u"estimate-builder-figures-%1.png"_s.arg(scheme(dark)));
        builder->resize(920, 760);
        model->setHours(5, u"12"_s);
        QVERIFY(model->canSave());

        // Return saves; the untouched estimate heads the list.
        builder->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(builder.get()));
        builder->rootObject()->forceActiveFocus();
        QTest::keyClick(builder.get(), Qt::Key_Return);
        QTRY_COMPARE(builder->rootObject()->property("dismissals").toInt(), 1);
        QCOMPARE(store->mainContext().fetchCount<ProjectEstimate>(), 1);
        const QVariantMap row = environment->estimatesList()->documents()->rows().value(0);
        QCOMPARE(row.value(u"amountText"_s), u"$14,352.00"_s);
        QVERIFY(row.value(u"detailText"_s).toString().startsWith(u"116h • "_s));
        QTRY_VERIFY(!item(*list, u"emptyCard"_s)->isVisible());
        KitViewFixture::save(*list, u"estimates-list-filled-%1.png"_s.arg(scheme(dark)));

        auto *blank = environment->newEstimateSheet(this);
        blank->selectTemplate(u"custom"_s);
        auto blankView = kit.show(builderQml, QSize(920, 760), {{u"model"_s, QVariant::fromValue(blank)}});
        QVERIFY(blankView);
        QVERIFY(!item(*blankView, u"saveButton"_s)->isEnabled());
        KitViewFixture::save(*blankView, u"estimate-builder-blank-%1.png"_s.arg(scheme(dark)));
        blankView->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(blankView.get()));
        blankView->rootObject()->forceActiveFocus();
        QTest::keyClick(blankView.get(), Qt::Key_Escape);
        QCOMPARE(blankView->rootObject()->property("dismissals").toInt(), 1);
        QCOMPARE(store->mainContext().fetchCount<ProjectEstimate>(), 1);
    }

    void ingestSteps_data() { schemes_data(); }
    void ingestSteps()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        QTemporaryDir dir;
        picker.file = QUrl::fromLocalFile(writePdf(dir.filePath(u"Site estimate.pdf"_s)));
        EstimateIngestSheetModel *model = environment->ingestSheet(site->id().toString(), this);
        QVERIFY(model);
        auto view = kit.show(ingestQml, QSize(860, 640), {{u"model"_s, QVariant::fromValue(model)}});
        QVERIFY(view);
        QVERIFY(!item(*view, u"backButton"_s)->isVisible());
        QVERIFY(!item(*view, u"continueButton"_s)->isEnabled());
        KitViewFixture::save(*view, u"estimate-ingest-import-%1.png"_s.arg(scheme(dark)));

        KitViewFixture::click(*view, item(*view, u"chooseFileButton"_s));
        QCOMPARE(picker.asked, 1);
        QTRY_COMPARE_WITH_TIMEOUT(model->step(), 1, 10000);
        QVERIFY2(model->processingError().isEmpty(), qPrintable(model->processingError()));
        QCOMPARE(model->currency(), u"USD"_s);
        QCOMPARE(model->state().budgetDrafts().size(), size_t(2)); // Design and QA from the digest
        QTRY_VERIFY(item(*view, u"categoryHours_0"_s));
        KitViewFixture::save(*view, u"estimate-ingest-digest-%1.png"_s.arg(scheme(dark)));

        model->goForward();
        QCOMPARE(model->state().draftTasks().size(), size_t(2));
        KitViewFixture::save(*view, u"estimate-ingest-review-%1.png"_s.arg(scheme(dark)));
        model->goForward();
        QTRY_VERIFY(item(*view, u"saveButton"_s)->isVisible());
        KitViewFixture::save(*view, u"estimate-ingest-save-%1.png"_s.arg(scheme(dark)));
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        view->rootObject()->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(view->rootObject()->property("dismissals").toInt(), 1);
        const auto saved = store->mainContext().fetch<ProjectEstimate>();
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved.front()->sourceFileName(), u"Site estimate.pdf"_s);
        QCOMPARE(saved.front()->totalAmount(), Decimal(4720));
        QCOMPARE(EstimateBudgets::totalEstimatedHours(*saved.front()), 48.0);
        const QVariantMap row = environment->estimatesList()->documents()->rows().value(0);
        QCOMPARE(row.value(u"title"_s), u"Site redesign"_s);
        QCOMPARE(row.value(u"isLinked"_s), true);
        QCOMPARE(row.value(u"amountText"_s), u"$4,720.00"_s);
    }

    void ingestFallbackNotice_data() { schemes_data(); }
    void ingestFallbackNotice()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auth->backend().functions().add(
            u"digest-estimate"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(
                    localbackend::HttpResponse::json(503, "Service unavailable <b>now</b>\nsecond line"));
            });
        QTemporaryDir dir;
        EstimateIngestSheetModel *model = environment->ingestSheet(site->id().toString(), this);
        auto view = kit.show(ingestQml, QSize(860, 640), {{u"model"_s, QVariant::fromValue(model)}});
        QVERIFY(view);
        model->processDocument(QUrl::fromLocalFile(writePdf(dir.filePath(u"estimate.pdf"_s))));
        QTRY_COMPARE_WITH_TIMEOUT(model->step(), 1, 10000);
        QCOMPARE(model->processingError(),
            u"AI digest unavailable; using local extraction. Service unavailable <b>now</b>"_s);
        QVERIFY(model->state().budgetDrafts().size() >= 2);
        model->goBack();
        QTRY_VERIFY(item(*view, u"processingError"_s)->isVisible());
        KitViewFixture::save(*view, u"estimate-ingest-fallback-%1.png"_s.arg(scheme(dark)));
    }
};

QTEST_MAIN(EstimateViewsTest)
#include "tst_estimateviews.moc"
