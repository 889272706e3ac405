// The task column as a person meets it, offscreen, light and dark: the cards, rows, a search,
// both empty states, the placeholder, the keyboard and the delete question. Screenshots land in
// the build folder for a look by eye; any QML warning fails.
#include "EventLoopWaits.h"
#include "KitViewFixture.h"
#include "TaskListFixture.h"

#include "app/shell/menubar/ActiveTimerModel.h"
#include "clients/views/EditorEnvironment.h"
#include "estimates/EstimateSource.h"
#include "sync/TaxonomySyncService.h"

#include <QClipboard>
#include <QFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskCardsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskListPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

// The list with the clients' task and project list sheets, as the app hands them in when there are
// editors.
const QByteArray listQml
    = "import Velto.TaskList\nimport Velto.Clients\n"
      "FocusScope {\n"
      "id: root\n"
      "required property TaskListModel model\n"
      "property EditorEnvironment env: null\n"
      "property int passedKeys: 0\n"
      "Keys.onEscapePressed: root.passedKeys += 1\n"
      "TaskListView { objectName: \"taskList\"; anchors.fill: parent; model: root.model;"
      " taskSheet: root.env ? sheet : null; projectListSheet: root.env ? projects : null; focus: true }\n"
      "Component { id: sheet; EditTaskSheetHost {\n"
      "  objectName: \"editTaskSheetHost\"; environment: root.env } }\n"
      "Component { id: projects; ProjectManagementSheetHost { environment: root.env } }\n"
      "}\n";

// A sheet already open over the window when the list is made, as when the shell comes up late.
const QByteArray listUnderSheetQml = "import QtQuick\nimport QtQuick.Controls\nimport Velto.TaskList\n"
                                     "FocusScope {\n"
                                     "id: root\n"
                                     "required property TaskListModel model\n"
                                     "property QtObject env: null\n"
                                     "property alias listShown: loader.active\n"
                                     "property alias sheet: sheet\n"
                                     "Loader { id: loader; anchors.fill: parent; active: false; focus: true\n"
                                     "  sourceComponent: TaskListView { model: root.model; focus: true } }\n"
                                     "Popup { id: sheet; modal: true; focus: true; visible: true\n"
                                     "  TextField { objectName: \"sheetField\"; focus: true } }\n"
                                     "}\n";

} // namespace

class TestTaskListView : public QObject {
    Q_OBJECT

    struct Scene {
        TaskListFixture f;
        KitViewFixture kit;
        std::unique_ptr<QQuickView> view;

        explicit Scene(bool dark) { KitViewFixture::applyScheme(dark); }

        void addTasks()
        {
            Client::Values harborValues;
            harborValues.name = u"Harbor"_s;
            Client *harbor = f.timer.context().insert(Client::make(harborValues));
            Project::Values siteValues;
            siteValues.name = u"Website"_s;
            siteValues.client = harbor;
            siteValues.workspaceId = f.workspaceId();
            siteValues.colorHex = u"#AF52DE"_s;
            Project *site = f.timer.context().insert(Project::make(siteValues));
            f.timer.context().save(u"test project"_s);
            TaskItem *design = f.addTask({u"Design review"_s, 5, true, std::nullopt, std::nullopt, {}, site});
            f.addEntry(design, 300, 5400);
            f.addTask({u"Copy for the spring campaign landing page"_s, 20, true, std::nullopt, std::nullopt,
                {}, site});
            TaskItem *invoices = f.addTask({u"Invoices"_s, 40});
            invoices->setColorHex(u"#FFCC00"_s);
            f.addTask({u"Research"_s, 60});
            f.timer.context().save(u"test colours"_s);
        }

        bool show(int width = 320, EditorEnvironment *environment = nullptr)
        {
            view = kit.show(listQml, QSize(width, 560),
                {{u"model"_s, QVariant::fromValue(f.model.get())},
                    {u"env"_s, QVariant::fromValue(static_cast<QObject *>(environment))}});
            if (!view)
                return false;
            view->requestActivate();
            return QTest::qWaitForWindowActive(view.get());
        }

        /// Signed in with the tasks, the list shown at `width`, the first row's timer started: its
        /// entry, or none when the window did not show.
        TimeEntry *showRunning(int width = 320)
        {
            f.signIn();
            addTasks();
            if (!show(width))
                return nullptr;
            f.model->toggleTimerFromRow(1);
            return f.timer.engine->currentEntry();
        }

        // From the window's content item, so the popups' overlay is searched too.
        QQuickItem *item(const QString &name) { return KitViewFixture::find(view->contentItem(), name); }
        QString text(const QString &name) { return item(name)->property("text").toString(); }
        /// The placeholders are made only while they show: a missing one is not shown.
        bool shows(const QString &name)
        {
            QQuickItem *found = item(name);
            return found && found->isVisible();
        }
        /// Right-clicks the row's name and answers its open menu.
        QObject *openRowMenu(int row)
        {
            auto *list = qobject_cast<QQuickItem *>(item(u"taskRows"_s));
            QQuickItem *delegate = nullptr;
            QMetaObject::invokeMethod(
                list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, row));
            QQuickItem *name = KitViewFixture::find(delegate, u"rowName"_s);
            QTest::mouseClick(view.get(), Qt::RightButton, {}, name->mapToScene(QPointF(4, 4)).toPoint());
            QObject *menu = delegate->findChild<QObject *>(u"taskRowMenu"_s);
            return menu && QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }) ? menu
                                                                                                 : nullptr;
        }
        void save(const QString &name, bool dark)
        {
            KitViewFixture::save(*view, u"tasklist-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
        }
    };

    static void collectWidths(QQuickItem *from, QList<qreal> &primary, QList<qreal> &secondary)
    {
        if (from->objectName() == u"skeletonPrimaryBar"_s)
            primary.append(from->implicitWidth());
        if (from->objectName() == u"skeletonSecondaryBar"_s)
            secondary.append(qRound(from->implicitWidth() * 10) / 10.0);
        for (QQuickItem *child : from->childItems())
            collectWidths(child, primary, secondary);
    }

    static void collectNamed(QQuickItem *from, const QString &name, QList<QQuickItem *> &found)
    {
        if (from->objectName() == name)
            found.append(from);
        for (QQuickItem *child : from->childItems())
            collectNamed(child, name, found);
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void statesLightAndDark()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            // Signed in after the window shows: the skeleton's grace runs on the wall clock, and a
            // slow first show could outlast it.
            QVERIFY(s.show());
            s.f.signIn();
            QVERIFY(s.item(u"taskListSkeleton"_s)->isVisible());
            QList<qreal> primary;
            QList<qreal> secondary;
            collectWidths(s.item(u"taskListSkeleton"_s), primary, secondary);
            QCOMPARE(primary, (QList<qreal> {150, 190, 120, 168, 134, 176, 150, 190}));
            QCOMPARE(secondary, (QList<qreal> {82.5, 104.5, 66, 92.4, 73.7, 96.8, 82.5, 104.5}));
            s.save(u"skeleton"_s, dark);
            QTRY_VERIFY_WITH_TIMEOUT(s.shows(u"taskListEmptyState"_s), 3000);
            QCOMPARE(s.text(u"emptyText"_s), u"No active tasks yet."_s);
            QCOMPARE(s.item(u"emptyIcon"_s)->property("icon").toString(), u"clock"_s);
            s.save(u"empty"_s, dark);

            s.addTasks();
            QVERIFY(s.item(u"taskRows"_s)->isVisible());
            QCOMPARE(s.f.model->rows()->rowCount(), 4);
            s.save(u"rows"_s, dark);

            // Started from its row, the task moves into the running card.
            s.f.model->toggleTimerFromRow(1);
            s.f.timer.advance(3725);
            QTRY_VERIFY(s.item(u"runningTaskCard"_s));
            QTRY_COMPARE(s.item(u"runningTaskCard"_s)->opacity(), 1.0);
            QCOMPARE(s.f.model->rows()->rowCount(), 3);
            s.save(u"running"_s, dark);

            s.f.timer.engine->stop();
            QTRY_VERIFY(s.item(u"stoppedTaskCard"_s));
            QTRY_COMPARE(s.item(u"stoppedTaskCard"_s)->opacity(), 1.0);
            QCOMPARE(s.f.model->rows()->rowCount(), 4);
            s.save(u"stopped"_s, dark);

            s.f.model->setLocalSearchText(u"des"_s);
            QTRY_COMPARE(s.f.model->rows()->rowCount(), 1);
            s.save(u"search"_s, dark);

            s.f.model->setSearchText(u"zzz"_s);
            s.f.model->setLocalSearchText(QString());
            QTRY_VERIFY(s.shows(u"taskListEmptyState"_s));
            QCOMPARE(s.text(u"emptyText"_s), u"No tasks match your search."_s);
            QCOMPARE(s.item(u"emptyIcon"_s)->property("icon").toString(), u"magnifying-glass"_s);
            s.save(u"no-match"_s, dark);
        }
    }

    // The running card's note keeps every keystroke, a line break and a paste: the editor keeps
    // its focus while its own changes come back from the card.
    void aNoteTypedIntoTheRunningCardIsKeptWhole()
    {
        Scene s(false);
        TimeEntry *entry = s.showRunning();
        QVERIFY(entry);
        QTRY_VERIFY(s.item(u"runningTaskCard"_s));
        QTRY_COMPARE(s.item(u"runningTaskCard"_s)->opacity(), 1.0);
        QQuickItem *editor = s.item(u"noteEditor"_s);
        KitViewFixture::click(*s.view, s.item(u"noteRow"_s));
        QTRY_VERIFY(editor->hasActiveFocus());

        KitViewFixture::type(*s.view, u"Reviewed logo files"_s);
        QTest::keyClick(s.view.get(), Qt::Key_Return);
        QGuiApplication::clipboard()->setText(u"and icons"_s);
        QTest::keyClick(s.view.get(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(editor->hasActiveFocus());
        QCOMPARE(entry->note(), u"Reviewed logo files\nand icons"_s);
        QVERIFY(entry->needsSync());

        s.f.timer.engine->stop();
        QCOMPARE(entry->note(), u"Reviewed logo files\nand icons"_s);
    }

    // The running card follows the entry's task as stored: an entry that runs before it is linked
    // to its task (a server row adopted before its task arrived) shows the card once it is.
    void theRunningCardFollowsItsEntrysTask()
    {
        Scene s(false);
        TimeEntry *entry = s.showRunning();
        QVERIFY(entry);
        TaskItem *task = entry->task();
        QTRY_VERIFY(s.shows(u"runningTaskCard"_s));
        entry->setTask(nullptr);
        s.f.timer.context().save(u"unlinked"_s);
        QTRY_VERIFY(!s.shows(u"runningTaskCard"_s));
        entry->setTask(task);
        s.f.timer.context().save(u"linked after the taxonomy pull"_s);
        QTRY_VERIFY(s.shows(u"runningTaskCard"_s));
        QCOMPARE(s.item(u"runningTaskCard"_s)->property("taskName").toString(), task->name());
        QCOMPARE(s.f.model->displayedCount(), 3);
    }

    // The popover's note and the running card's are one note: what either types shows in the
    // other as soon as it is stored, and the other's next keystroke builds on it.
    void theRunningNoteIsOneAcrossViews()
    {
        Scene s(false);
        s.f.signIn();
        s.addTasks();
        QVERIFY(s.show());
        ActiveTimerModel panelModel(s.f.timer.engine.get());
        auto panel = s.kit.show("import Velto.MenuBar\nActiveTimerView { }\n", QSize(320, 200),
            {{u"model"_s, QVariant::fromValue(&panelModel)}});
        QVERIFY(panel);
        s.f.model->toggleTimerFromRow(1);
        TimeEntry *entry = s.f.timer.engine->currentEntry();
        QTRY_VERIFY(s.item(u"noteEditor"_s));
        QQuickItem *cardEditor = s.item(u"noteEditor"_s);
        QQuickItem *panelEditor = KitViewFixture::item(*panel, u"noteEditor"_s);
        QVERIFY(panelEditor);

        panel->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        KitViewFixture::click(*panel, KitViewFixture::item(*panel, u"noteRow"_s));
        QTRY_VERIFY(panelEditor->hasActiveFocus());
        KitViewFixture::type(*panel, u"Review with Northwind"_s);
        QTRY_COMPARE(cardEditor->property("text").toString(), u"Review with Northwind"_s);
        QVERIFY(!s.shows(u"notePlaceholder"_s));

        s.view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        KitViewFixture::click(*s.view, s.item(u"noteRow"_s));
        QTRY_VERIFY(cardEditor->hasActiveFocus());
        QTest::keyClick(s.view.get(), Qt::Key_End);
        KitViewFixture::type(*s.view, u" team"_s);
        QTRY_COMPARE(panelEditor->property("text").toString(), u"Review with Northwind team"_s);
        QCOMPARE(entry->note(), u"Review with Northwind team"_s);
        // Stored, not only shown.
        QTRY_VERIFY(!entry->hasChanges());
        panel.reset();
    }

    // Where the column is narrow the running clock steps its font down to fit, and keeps that
    // size while the seconds change; an hour's extra digit fits it again.
    void runningClockFitsANarrowColumnAndHoldsItsSize()
    {
        Scene s(true);
        QVERIFY(s.showRunning(248));
        s.f.timer.advance(99 * 3600 + 59 * 60 + 58);
        QTRY_VERIFY(s.item(u"cardClock"_s));
        QQuickItem *clock = s.item(u"cardClock"_s);
        const auto pixelSize = [clock] { return clock->property("font").value<QFont>().pixelSize(); };
        const auto fits
            = [clock] { return clock->property("contentWidth").toReal() <= clock->width() + 0.5; };

        QTRY_COMPARE(clock->property("text").toString(), u"99:59:58"_s);
        const int twoDigitHours = pixelSize();
        QVERIFY2(twoDigitHours < 38 && twoDigitHours >= 20, qPrintable(QString::number(twoDigitHours)));
        QVERIFY(fits());
        s.f.timer.advance(1);
        QTRY_COMPARE(clock->property("text").toString(), u"99:59:59"_s);
        QCOMPARE(pixelSize(), twoDigitHours);

        s.f.timer.advance(1);
        QTRY_COMPARE(clock->property("text").toString(), u"100:00:00"_s);
        QTRY_VERIFY(pixelSize() < twoDigitHours);
        QVERIFY2(fits(),
            qPrintable(u"%1 in %2"_s.arg(clock->property("contentWidth").toReal()).arg(clock->width())));
        s.save(u"running-narrow"_s, true);
    }

    // The clock sits on a square of the card's own colour, so each second repaints only it: the
    // card looks the same with it as without, light and dark.
    void theClocksBackingIsTheCardItself_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void theClocksBackingIsTheCardItself()
    {
        QFETCH(bool, dark);
        Scene s(dark);
        QVERIFY(s.showRunning());
        QTRY_VERIFY(s.item(u"runningTaskCard"_s) && s.item(u"runningTaskCard"_s)->opacity() == 1);
        QQuickItem *backing = s.item(u"clockBacking"_s);
        QVERIFY(backing && backing->isVisible());
        QVERIFY(FrameWaits::waitForSettledFrame(*s.view));
        const QImage with = s.view->grabWindow();
        backing->setVisible(false);
        QVERIFY(FrameWaits::waitForSettledFrame(*s.view));
        const QImage without = s.view->grabWindow();
        QCOMPARE(with.size(), without.size());
        QVERIFY(with == without);
    }

    // Nobody sees a closed window's clock: it stops ticking, and shows the time at once when the
    // window shows again, without waiting for the next tick.
    void theClockStopsWhileItsWindowIsClosed()
    {
        Scene s(false);
        QVERIFY(s.showRunning());
        QTRY_VERIFY(s.item(u"cardClock"_s));
        QQuickItem *clock = s.item(u"cardClock"_s);
        QTRY_COMPARE(clock->property("text").toString(), u"00:00:00"_s);

        QSignalSpy ticks(s.f.model->card(), &TaskListTimerCard::clockChanged);
        s.view->hide();
        s.f.timer.advance(5);
        // The second's tick is what would move it: off while hidden, and nothing else was due.
        QTRY_VERIFY(!s.f.model->card()->liveTicksEnabled());
        EventLoopWaits::runDueEvents();
        QCOMPARE(ticks.count(), 0);

        s.view->show();
        QCOMPARE(clock->property("text").toString(), u"00:00:05"_s);
        s.f.timer.advance(1);
        QTRY_COMPARE(clock->property("text").toString(), u"00:00:06"_s);
    }

    void narrowPaneStillReadsEachRow()
    {
        Scene s(false);
        s.f.signIn();
        s.addTasks();
        QVERIFY(s.show(248));
        QVERIFY(s.item(u"taskRows"_s)->isVisible());
        QQuickItem *name = s.item(u"rowName"_s);
        QVERIFY(name->width() > 60);
        s.save(u"narrow"_s, false);
    }

    // The window walks every row it holds on each frame, shown or not: a long list holds only the
    // rows in view, and scrolling makes the others as they come in.
    void aLongListHoldsOnlyTheRowsInView()
    {
        Scene s(false);
        s.f.signIn();
        for (int i = 1; i <= 40; ++i)
            s.f.addTask({u"Task %1"_s.arg(i, 2, 10, QChar(u'0')), i});
        s.f.timer.context().save(u"test tasks"_s);
        QVERIFY(s.show());
        auto *list = s.item(u"taskRows"_s);
        QTRY_VERIFY(list->isVisible());
        const auto names = [list] {
            QList<QQuickItem *> found;
            collectNamed(list, u"rowName"_s, found);
            return found;
        };
        const int rowsInView = qCeil(list->height() / 47) + 1;
        QTRY_VERIFY(names().size() > 3);
        QVERIFY2(names().size() <= rowsInView, qPrintable(QString::number(names().size())));

        // The list shows more tasks as its end comes into view: scrolled on until the last one shows.
        const auto lastShows = [&names] {
            const QList<QQuickItem *> held = names();
            return std::any_of(held.begin(), held.end(), [](QQuickItem *name) {
                return name->property("text").toString() == u"Task 40"_s && name->isVisible();
            });
        };
        QTRY_VERIFY((QMetaObject::invokeMethod(list, "positionViewAtEnd"), lastShows()));
        const QList<QQuickItem *> held = names();
        QVERIFY2(held.size() <= rowsInView, qPrintable(QString::number(held.size())));
    }

    void keyboard()
    {
        Scene s(false);
        s.f.signIn();
        s.addTasks();
        QVERIFY(s.show());
        QQuickItem *input = s.item(u"searchInput"_s);
        QTRY_VERIFY(input->hasActiveFocus());

        KitViewFixture::type(*s.view, u"invo"_s);
        QTRY_COMPARE(s.f.model->rows()->rowCount(), 1);
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QCOMPARE(s.f.model->localSearchText(), QString());
        QCOMPARE(s.view->rootObject()->property("passedKeys").toInt(), 0);
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QCOMPARE(s.view->rootObject()->property("passedKeys").toInt(), 1);
    }

    // Keys typed into an open sheet stay there when the list comes up under it; the search holds the
    // list's focus, so it takes the keyboard when the window's content gets it back.
    void aListMadeUnderAnOpenSheetLeavesItTheKeyboard()
    {
        Scene s(false);
        s.f.signIn();
        s.addTasks();
        s.view = s.kit.show(listUnderSheetQml, QSize(320, 560),
            {{u"model"_s, QVariant::fromValue(s.f.model.get())}, {u"env"_s, QVariant()}});
        QVERIFY(s.view);
        s.view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QTRY_COMPARE(s.view->activeFocusItem()->objectName(), u"sheetField"_s);

        s.view->rootObject()->setProperty("listShown", true);
        QVERIFY(s.item(u"searchInput"_s));
        QCOMPARE(s.view->activeFocusItem()->objectName(), u"sheetField"_s);
        KitViewFixture::type(*s.view, u"abc"_s);
        QCOMPARE(s.view->activeFocusItem()->property("text").toString(), u"abc"_s);

        QMetaObject::invokeMethod(s.view->rootObject()->property("sheet").value<QObject *>(), "close");
        s.view->rootObject()->forceActiveFocus();
        QTRY_COMPARE(s.view->activeFocusItem(), s.item(u"searchInput"_s));
    }

    // Edit opens the sheet for the row's own task; Escape closes it without a write, and a task
    // deleted under the open sheet closes it with a notice in the list.
    void projectListFromItsFlag()
    {
        Scene s(false);
        s.addTasks();
        NotificationCenter notifications;
        TaxonomySyncService sync(s.f.auth.client(), s.f.timer.context(), notifications, s.f.timer.clock);
        NoEstimates estimates;
        EditorEnvironment environment({&s.f.timer.context(), &s.f.auth.controller(), &sync, &notifications,
            &s.f.timer.clock, &estimates});
        QVERIFY(s.show(440, &environment));
        QQuickItem *list = s.item(u"taskList"_s);
        list->setProperty("showProjectManagement", true);
        QTRY_VERIFY(s.item(u"projectManagementView"_s) && s.item(u"projectManagementView"_s)->isVisible());
        QVERIFY(s.item(u"projectListRow"_s));
        KitViewFixture::click(*s.view, s.item(u"projectListDone"_s));
        QTRY_VERIFY(!list->property("showProjectManagement").toBool());
        // The flag opens it again.
        list->setProperty("showProjectManagement", true);
        QTRY_VERIFY(s.item(u"projectManagementView"_s) && s.item(u"projectManagementView"_s)->isVisible());
    }

    void editFromTheRowMenu()
    {
        Scene s(false);
        s.f.signIn();
        s.addTasks();
        NotificationCenter notifications;
        TaxonomySyncService sync(s.f.auth.client(), s.f.timer.context(), notifications, s.f.timer.clock);
        NoEstimates estimates;
        EditorEnvironment environment({&s.f.timer.context(), &s.f.auth.controller(), &sync, &notifications,
            &s.f.timer.clock, &estimates});
        QVERIFY(s.show(440, &environment));
        QTRY_VERIFY(s.item(u"taskRows"_s)->isVisible());

        PopoverTaskListModel *rows = s.f.model->rows();
        TaskItem *task = s.f.timer.context().find<TaskItem>(
            QUuid::fromString(rows->data(rows->index(1), PopoverTaskListModel::TaskIdRole).toString()));
        QVERIFY(task);
        const QString name = task->name();
        const QDateTime updatedAt = task->updatedAt();
        QObject *menu = s.openRowMenu(1);
        QVERIFY(menu);
        // Signed in: Edit alone.
        QVERIFY(menu->findChild<QObject *>(u"editItem"_s)->property("visible").toBool());
        QVERIFY(!menu->findChild<QObject *>(u"archiveItem"_s)->property("visible").toBool());
        QVERIFY(!menu->findChild<QObject *>(u"deleteItem"_s)->property("visible").toBool());
        QMetaObject::invokeMethod(menu->findChild<QObject *>(u"editItem"_s), "triggered");

        QObject *host = s.view->rootObject()->findChild<QObject *>(u"editTaskSheetHost"_s);
        QObject *sheet = host->findChild<QObject *>(u"editTaskSheet"_s);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(QUuid::fromString(sheet->property("taskId").toString()), task->id());
        QCOMPARE(s.text(u"nameField"_s), name);
        QTRY_VERIFY(s.item(u"nameField"_s)->hasActiveFocus());
        s.save(u"edit-sheet"_s, false);

        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(host->property("taskId").toString(), QString());
        QCOMPARE(task->name(), name);
        QCOMPARE(task->updatedAt(), updatedAt);
        QVERIFY(!s.f.timer.context().hasChanges());
        QCOMPARE(s.f.model->localSearchText(), QString());
        QCOMPARE(s.view->rootObject()->property("passedKeys").toInt(), 0);

        // Deleted elsewhere while the sheet is open.
        QMetaObject::invokeMethod(s.openRowMenu(1)->findChild<QObject *>(u"editItem"_s), "triggered");
        QTRY_VERIFY(sheet->property("opened").toBool());
        s.f.timer.context().remove(task);
        s.f.timer.context().save(u"test delete"_s);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QQuickItem *notice = nullptr;
        QTRY_VERIFY((notice = s.item(u"editTaskSheetMessageText"_s)) && notice->isVisible());
        QCOMPARE(notice->property("text").toString(),
            u"This task was deleted in another window or on another device."_s);
        s.save(u"edit-sheet-gone"_s, false);
    }

    void deleteQuestionFromTheKeyboard()
    {
        Scene s(false);
        TaskItem *kept = s.f.addTask({u"Kept"_s, 10, false});
        TaskItem *doomed = s.f.addTask({u"Design"_s, 10, false});
        s.f.addEntry(doomed, 100);
        QVERIFY(s.show());

        s.f.model->requestDelete(*kept);
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = s.item(u"deleteMessage"_s)) && message->isVisible());
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s.f.model->showDeleteConfirm());
        QVERIFY(s.f.timer.context().find<TaskItem>(kept->id()));

        const QUuid doomedId = doomed->id();
        s.f.model->requestDelete(*doomed);
        QTRY_VERIFY(s.item(u"deleteMessage"_s)->isVisible());
        QCOMPARE(s.text(u"deleteMessage"_s),
            u"\"Design\" has 1 time entry/entries. Deleting it will remove all associated time entries."_s);
        s.save(u"delete-question"_s, false);
        QTRY_VERIFY(s.item(u"confirmDeleteButton"_s)->hasActiveFocus());
        QTest::keyClick(s.view.get(), Qt::Key_Return);
        QTRY_VERIFY(!s.f.timer.context().find<TaskItem>(doomedId));
    }
};

QTEST_MAIN(TestTaskListView)
#include "tst_tasklistview.moc"
