// The editors as a person meets them, offscreen, light and dark: the client and project panels,
// the drawer over a small host and the task sheet, with the keyboard. Screenshots land in the
// build folder for a look by eye; any QML warning fails.
#include "EditorFixture.h"
#include "KitViewFixture.h"

#include "clients/views/ClientEditorModel.h"
#include "clients/views/EditTaskModel.h"
#include "clients/views/ProjectEditorDrawerModel.h"
#include "clients/views/ProjectEditorModel.h"
#include "platform/foundation/UuidText.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray clientQml = "import Velto.Clients\n"
                             "ClientEditorView { required property var editor; model: editor; focus: true\n"
                             "property int cancels: 0; onCancelled: cancels += 1 }\n";
const QByteArray projectQml = "import Velto.Clients\n"
                              "ProjectEditorView { required property var editor; model: editor; focus: true\n"
                              "property int cancels: 0; onCancelled: cancels += 1 }\n";
const QByteArray drawerQml = "import Velto.Clients\n"
                             "Rectangle { required property var drawerModel; color: AppColorScheme.window\n"
                             "Column { x: 20; y: 20; spacing: 8\n"
                             "Repeater { model: [\"Site redesign\", \"Mobile app\", \"Brand refresh\"]\n"
                             "delegate: Text { required property string modelData; text: modelData\n"
                             "font.pixelSize: 13; color: AppColorScheme.primary } } }\n"
                             "ProjectEditorDrawer { drawer: drawerModel } }\n";
const QByteArray sheetQml = "import Velto.Clients\n"
                            "Rectangle { id: host; required property var env; property alias sheet: sheet\n"
                            "color: AppColorScheme.window\n"
                            "EditTaskSheet { id: sheet; objectName: \"sheet\"; environment: host.env } }\n";

/// The named item anywhere in the window, popups and dialogs included.
QQuickItem *found(QQuickView &view, const QString &name)
{
    return KitViewFixture::find(view.contentItem(), name);
}

/// Gives the window the keyboard, as a person's click would.
bool activate(QQuickView &view)
{
    view.requestActivate();
    return QTest::qWaitForWindowActive(&view);
}

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

} // namespace

class EditorViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    KitViewFixture kit;

    Client *acme()
    {
        Client *client = f->addClient(u"Acme Studio"_s, u"#FF9500"_s);
        client->setEmail(u"billing@acme.test"_s);
        client->setDefaultRate(Decimal::fromString(u"95.5"));
        f->context().save(u"fixture"_s);
        return client;
    }

    TaskItem *wireframes(bool withEstimate)
    {
        Client *client = acme();
        f->addClient(u"Globex"_s, u"#5856D6"_s);
        Project *site = f->addProject(u"Site redesign"_s, client, u"#34C759"_s);
        f->addProject(u"Mobile app"_s, client, u"#FF2D55"_s);
        if (withEstimate) {
            f->estimates.latest[site->id()] = {{EstimateCategory::Design, {16.0, std::nullopt}},
                {EstimateCategory::Qa, {6.0, std::nullopt}}};
        }
        return f->addTask(u"Wireframes"_s, site);
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<EditorFixture>();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void clientEditorScreenshots_data() { schemes_data(); }
    void clientEditorScreenshots()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        ClientEditorModel creator(f->environment.get(), nullptr);
        auto view = kit.show(clientQml, QSize(408, 640), {{u"editor"_s, QVariant::fromValue(&creator)}});
        QVERIFY(view);
        QVERIFY(!found(*view, u"archivedSwitch"_s)->isVisible());
        KitViewFixture::save(*view, u"client-editor-new-%1.png"_s.arg(scheme(dark)));

        f->signIn();
        Client *client = acme();
        awaitBlocking(f->sync->updateClient(*client));
        f->auth.backend().stop();
        ClientEditorModel editor(f->environment.get(), client);
        editor.setDefaultRateText(u"85,50"_s);
        auto edit = kit.show(clientQml, QSize(408, 760), {{u"editor"_s, QVariant::fromValue(&editor)}});
        QVERIFY(edit);
        QVERIFY(found(*edit, u"rateError"_s)->isVisible());
        editor.setDefaultRateText(u"120"_s);
        awaitBlocking(editor.saveClient());
        QVERIFY(!editor.syncErrorMessage().isEmpty());
        QVERIFY(found(*edit, u"syncErrorText"_s)->isVisible());
        editor.setDefaultRateText(u"85,50"_s);
        KitViewFixture::save(*edit, u"client-editor-edit-error-%1.png"_s.arg(scheme(dark)));
    }

    void projectEditorScreenshots_data() { schemes_data(); }
    void projectEditorScreenshots()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        Client *client = acme();
        ProjectEditorModel creator(f->environment.get(), nullptr, nullptr);
        auto view = kit.show(projectQml, QSize(408, 720), {{u"editor"_s, QVariant::fromValue(&creator)}});
        QVERIFY(view);
        QVERIFY(!found(*view, u"deleteButton"_s)->isVisible());
        QVERIFY(!found(*view, u"saveButton"_s)->isEnabled());
        KitViewFixture::save(*view, u"project-editor-new-%1.png"_s.arg(scheme(dark)));

        Project *project = f->addProject(u"Site redesign"_s, client, u"#34C759"_s);
        TaskItem *task = f->addTask(u"Wireframes"_s, project);
        f->context().insert(TimeEntry::make({.startedAt = f->auth.clock().now(), .task = task}));
        f->context().save(u"fixture"_s);
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        auto edit = kit.show(projectQml, QSize(408, 1040), {{u"editor"_s, QVariant::fromValue(&editor)}});
        QVERIFY(edit);
        QQuickItem *deleteButton = found(*edit, u"deleteButton"_s);
        QVERIFY(deleteButton->isVisible());
        KitViewFixture::click(*edit, deleteButton);
        QTRY_VERIFY(found(*edit, u"deleteConfirmationMessage"_s));
        KitViewFixture::save(*edit, u"project-editor-edit-alert-%1.png"_s.arg(scheme(dark)));
    }

    void drawerOverASmallHost_data() { schemes_data(); }
    void drawerOverASmallHost()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        Project *project = f->addProject(u"Site redesign"_s, acme(), u"#34C759"_s);
        ProjectEditorDrawerModel drawer(f->environment.get());
        auto view = kit.show(drawerQml, QSize(640, 560), {{u"drawerModel"_s, QVariant::fromValue(&drawer)}});
        QVERIFY(view);
        QVERIFY(!found(*view, u"drawerPanel"_s)->isVisible());
        drawer.presentEdit(UuidText::upper(project->id()));
        QQuickItem *panel = found(*view, u"drawerPanel"_s);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->width(), 390.0);
        KitViewFixture::save(*view, u"project-editor-drawer-%1.png"_s.arg(scheme(dark)));

        // Escape in the editor closes the drawer.
        QTRY_VERIFY(found(*view, u"projectEditor"_s));
        QVERIFY(activate(*view));
        found(*view, u"projectEditor"_s)->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QVERIFY(!drawer.isOpen());
        QTRY_VERIFY(!found(*view, u"projectEditor"_s));
    }

    void taskSheetScreenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("owner");
        QTest::addRow("member, light") << false << false;
        QTest::addRow("member, dark") << true << false;
        QTest::addRow("owner, light") << false << true;
        QTest::addRow("owner, dark") << true << true;
    }
    void taskSheetScreenshots()
    {
        QFETCH(bool, dark);
        QFETCH(bool, owner);
        KitViewFixture::applyScheme(dark);
        TaskItem *task = wireframes(owner);
        f->signIn(owner ? EditorFixture::annEmail : EditorFixture::boEmail);
        auto view
            = kit.show(sheetQml, QSize(460, 820), {{u"env"_s, QVariant::fromValue(f->environment.get())}});
        QVERIFY(view);
        QObject *sheet = view->rootObject()->property("sheet").value<QObject *>();
        sheet->setProperty("taskId", UuidText::upper(task->id()));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *model = sheet->property("model").value<EditTaskModel *>();
        QVERIFY(model);
        QCOMPARE(model->showsStageBox(), owner);
        if (owner) {
            f->auth.backend().stop();
            model->setEstimatedHoursText(u"9.0"_s);
            awaitBlocking(model->saveTask());
            QCOMPARE(model->syncErrorMessage(),
                u"We couldn’t save that change to your workspace. Please refresh and try again."_s);
            model->setEstimatedHoursText(u"8,5"_s);
        }
        KitViewFixture::save(
            *view, u"edit-task-sheet-%1-%2.png"_s.arg(owner ? u"owner"_s : u"member"_s, scheme(dark)));
    }

    void clientEditorKeyboard()
    {
        f->signIn();
        ClientEditorModel editor(f->environment.get(), nullptr);
        auto view = kit.show(clientQml, QSize(408, 640), {{u"editor"_s, QVariant::fromValue(&editor)}});
        QVERIFY(view);
        QVERIFY(activate(*view));
        QQuickItem *name = found(*view, u"nameField"_s);
        QTRY_VERIFY(name->hasActiveFocus());

        // Return with an empty name does nothing.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(!editor.isSaving());
        QCOMPARE(f->context().fetchCount<Client>(), 0);

        // Tab reaches the e-mail, the swatches and the rate.
        KitViewFixture::type(*view, u"Acme"_s);
        QCOMPARE(editor.name(), u"Acme"_s);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(found(*view, u"emailField"_s)->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(found(*view, u"swatch0"_s)->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(editor.selectedColorHex(), u"#34C759"_s);

        // Return saves once; Escape during the save closes and the save still finishes.
        name->forceActiveFocus();
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(editor.isSaving());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(view->rootObject()->property("cancels").toInt(), 1);
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(f->context().fetchCount<Client>(), 1);
        QCOMPARE(f->backendCount(u"clients"_s), 1);
    }

    void taskSheetKeyboard()
    {
        TaskItem *task = wireframes(false);
        f->signIn();
        auto view
            = kit.show(sheetQml, QSize(460, 820), {{u"env"_s, QVariant::fromValue(f->environment.get())}});
        QVERIFY(view);
        QObject *sheet = view->rootObject()->property("sheet").value<QObject *>();
        sheet->setProperty("taskId", UuidText::upper(task->id()));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *model = sheet->property("model").value<EditTaskModel *>();
        QVERIFY(activate(*view));
        QQuickItem *name = found(*view, u"nameField"_s);
        QTRY_VERIFY(name->hasActiveFocus());

        // The pickers work from the keyboard: Tab to the project picker and step down a row.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(found(*view, u"clientPicker"_s)->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(found(*view, u"projectPicker"_s)->hasActiveFocus());
        QCOMPARE(model->selectedProjectRow(), 2);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(model->selectedProjectRow(), 1);
        QCOMPARE(model->selectedColorHex(), u"#FF2D55"_s);

        // Escape closes and writes nothing.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(sheet->property("taskId").toString(), QString());
        QCOMPARE(task->project()->name(), u"Site redesign"_s);

        // Return saves while Save is enabled, and the sheet closes when the write is done.
        sheet->setProperty("taskId", UuidText::upper(task->id()));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(found(*view, u"nameField"_s)->hasActiveFocus());
        KitViewFixture::type(*view, u" v2"_s);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(task->name(), u"Wireframes v2"_s);
        QVERIFY(task->supabaseId());
    }
};

QTEST_MAIN(EditorViewsTest)
#include "tst_editorviews.moc"
