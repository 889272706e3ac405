// The popover as a person meets it, offscreen, light and dark: the panel's three faces, the task
// rows, searching and starting with the keyboard, the banners, the grip and the tray icon.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "KitViewFixture.h"
#include "MenuBarFixture.h"
#include "app/shell/IdlePromptModel.h"
#include "app/shell/menubar/MenuBarChipIcon.h"
#include "app/shell/menubar/MenuBarExtra.h"
#include "app/shell/menubar/PopoverModel.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskCardsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray popoverQml = "import Velto.MenuBar\n"
                              "Item {\n"
                              "id: root\n"
                              "required property MenuBarExtra extra\n"
                              "required property QtObject idle\n"
                              "property bool signedIn: true\n"
                              "property alias sync: syncService\n"
                              "property int dashboardRequests: 0\n"
                              "property int closeRequests: 0\n"
                              "implicitWidth: popover.implicitWidth\n"
                              "implicitHeight: popover.implicitHeight\n"
                              "QtObject { id: syncService; property bool isSyncing: false\n"
                              "property string lastErrorMessage: \"\" }\n"
                              "PopoverView {\n"
                              "id: popover; objectName: \"popover\"; anchors.fill: parent\n"
                              "extra: root.extra; signedIn: root.signedIn; idlePromptModel: root.idle\n"
                              "syncService: syncService\n"
                              "onOpenDashboard: root.dashboardRequests += 1\n"
                              "onCloseRequested: root.closeRequests += 1\n"
                              "signInView: Component { Rectangle { objectName: \"signInPlaceholder\"\n"
                              "implicitHeight: 420; color: \"#6E5A8A\" } }\n"
                              "}\n"
                              "}\n";

} // namespace

class PopoverViewsTest : public QObject {
    Q_OBJECT

    struct Scene {
        MenuBarFixture f;
        KitViewFixture kit;
        TimerEngine *engine = nullptr;
        std::unique_ptr<MenuBarExtra> extra;
        std::unique_ptr<IdlePromptModel> idle;
        std::unique_ptr<QQuickView> view;

        explicit Scene(bool dark)
        {
            KitViewFixture::applyScheme(dark);
            engine = &f.signedInEngine();
            extra = std::make_unique<MenuBarExtra>(engine, &f.settings, nullptr);
            idle = std::make_unique<IdlePromptModel>(engine);
        }

        void addTasks()
        {
            Project *site = f.addProject(u"Website"_s, f.addClient(u"Harbor"_s));
            TaskItem *design = f.addScopedTask(
                {.name = u"Design review"_s, .project = site, .usedMinutesAgo = 5, .colorHex = u"#AF52DE"_s});
            f.addFinishedEntry(design, 5400);
            f.addScopedTask(
                {.name = u"Copy"_s, .project = site, .usedMinutesAgo = 20, .colorHex = u"#FFCC00"_s});
            f.addScopedTask({.name = u"Invoices"_s, .usedMinutesAgo = 40, .colorHex = u"#34C759"_s});
            f.addScopedTask(
                {.name = u"Research"_s, .project = f.addProject(u"Onboarding"_s), .usedMinutesAgo = 60});
        }

        bool show()
        {
            view = kit.show(popoverQml, QSize(320, 460),
                {{u"extra"_s, QVariant::fromValue(extra.get())},
                    {u"idle"_s, QVariant::fromValue(idle.get())}});
            if (!view)
                return false;
            view->setResizeMode(QQuickView::SizeViewToRootObject);
            extra->popoverState()->setOpen(true);
            view->requestActivate();
            return QTest::qWaitForWindowActive(view.get());
        }

        QQuickItem *item(const QString &name) { return KitViewFixture::item(*view, name); }
        void save(const QString &name, bool dark)
        {
            KitViewFixture::save(*view, u"popover-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
        }
    };

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void statesLightAndDark()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            QVERIFY(s.show());
            QVERIFY(s.item(u"noTimerPanel"_s)->isVisible());
            QCOMPARE(s.item(u"emptyText"_s)->property("text").toString(), u"No tasks yet."_s);
            s.save(u"empty-no-timer"_s, dark);

            s.addTasks();
            QVERIFY(s.item(u"stoppedPanel"_s)->isVisible());
            QCOMPARE(s.item(u"stoppedTaskName"_s)->property("text").toString(), u"Design review"_s);
            QCOMPARE(s.view->size(), QSize(320, 460));
            s.save(u"tasks-stopped"_s, dark);

            s.engine->start(*s.extra->popover()->tasks()->taskAt(1));
            s.f.advance(3725);
            QVERIFY(s.item(u"runningPanel"_s)->isVisible());
            QTRY_COMPARE(s.item(u"runningClock"_s)->property("text").toString(), u"01:02:05"_s);
            s.save(u"tasks-running"_s, dark);

            s.extra->popover()->setSearchText(u"zzz"_s);
            QCOMPARE(s.item(u"emptyText"_s)->property("text").toString(), u"No results."_s);
            QCOMPARE(s.item(u"sectionHeader"_s)->property("text").toString(), u"MATCHING TASKS"_s);
            QObject *sync = s.view->rootObject()->property("sync").value<QObject *>();
            sync->setProperty("isSyncing", true);
            sync->setProperty("lastErrorMessage",
                u"We couldn’t load your workspace data. Please check your connection and try again."_s);
            QVERIFY(s.item(u"syncIndicator"_s)->isVisible());
            QVERIFY(s.item(u"errorBanner"_s)->isVisible());
            s.save(u"no-results-syncing-error"_s, dark);

            s.view->rootObject()->setProperty("signedIn", false);
            QVERIFY(!s.item(u"signedInContent"_s)->isVisible());
            QTRY_COMPARE(s.view->width(), 320);
            s.save(u"signed-out"_s, dark);
        }
    }

    void searchAndStartWithTheKeyboard()
    {
        Scene s(false);
        s.addTasks();
        QVERIFY(s.show());
        QQuickItem *search = s.item(u"searchInput"_s);
        QTRY_VERIFY(search->hasActiveFocus());

        KitViewFixture::type(*s.view, u"harbor"_s);
        QCOMPARE(s.extra->popover()->count(), 2);
        QTest::keyClick(s.view.get(), Qt::Key_Down);
        QTest::keyClick(s.view.get(), Qt::Key_Down);
        QCOMPARE(s.extra->popover()->selectedIndex(), 1);
        QTest::keyClick(s.view.get(), Qt::Key_Return);
        QCOMPARE(s.engine->currentTaskName(), u"Copy"_s);
        QCOMPARE(s.extra->popover()->selectedIndex(), -1);

        // Escape empties the search, and the list shows the running task on top.
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QCOMPARE(search->property("text").toString(), QString());
        QCOMPARE(s.extra->popover()->sectionTitle(), u"RECENT TASKS"_s);
        s.f.advance(90);
        QTest::keyClick(s.view.get(), Qt::Key_Down);
        QTest::keyClick(s.view.get(), Qt::Key_Return);
        QVERIFY(!s.engine->isRunning());

        // Up on a fresh selection takes the last row; Escape with an empty field goes on.
        QTest::keyClick(s.view.get(), Qt::Key_Up);
        QCOMPARE(s.extra->popover()->selectedIndex(), 3);

        // Escape with an empty search asks to close the popover; with text it only empties it.
        KitViewFixture::type(*s.view, u"x"_s);
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QCOMPARE(s.view->rootObject()->property("closeRequests").toInt(), 0);
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QCOMPARE(s.view->rootObject()->property("closeRequests").toInt(), 1);
    }

    void panelNoteDashboardAndGrip()
    {
        Scene s(true);
        s.addTasks();
        QVERIFY(s.show());
        s.engine->start(*s.extra->popover()->tasks()->taskAt(0), u""_s);
        TimeEntry *entry = s.engine->currentEntry();
        entry->setNeedsSync(false);
        QVERIFY(s.item(u"notePlaceholder"_s)->isVisible());

        // A click beside the editor focuses it; the first keystroke marks the entry.
        KitViewFixture::click(*s.view, s.item(u"noteRow"_s));
        QTRY_VERIFY(s.item(u"noteEditor"_s)->hasActiveFocus());
        QVERIFY(!s.item(u"notePlaceholder"_s)->isVisible());
        QVERIFY(!entry->needsSync());
        KitViewFixture::type(*s.view, u"h"_s);
        QCOMPARE(entry->note(), u"h"_s);
        QVERIFY(entry->needsSync());
        KitViewFixture::type(*s.view, u"eader"_s);
        QCOMPARE(entry->note(), u"header"_s);
        s.save(u"note"_s, true);

        KitViewFixture::click(*s.view, s.item(u"dashboardButton"_s));
        QCOMPARE(s.view->rootObject()->property("dashboardRequests").toInt(), 1);

        // Dragging the grip up and left shrinks the popover and stores its size.
        QQuickItem *grip = s.item(u"resizeGrip"_s);
        const QPoint from = grip->mapToScene(QPointF(12, 12)).toPoint();
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(s.view.get(), from - QPoint(5 * step, 10 * step));
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, from - QPoint(20, 40));
        QTRY_COMPARE(s.view->size(), QSize(300, 420));
        QCOMPARE(s.f.settings.real(u"popoverWidth"_s), std::optional(300.0));
    }

    void trayIcons()
    {
        const QColor dark(0xEC, 0xEC, 0xEE);
        const struct {
            QString name;
            MenuBarChipIcon::Look look;
        } cases[] = {
            {u"idle"_s, {u"#8E8E93"_s, u"play"_s, Qt::white, false, dark}},
            {u"running-dark-task"_s, {u"#5856D6"_s, u"pause"_s, Qt::white, false, dark}},
            {u"running-light-task"_s, {u"#FFCC00"_s, u"pause"_s, Qt::black, false, dark}},
            {u"highlighted"_s, {u"#FFCC00"_s, u"pause"_s, Qt::black, true, dark}},
        };
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        for (const auto &c : cases) {
            const QImage image = MenuBarChipIcon::image(c.look, 64);
            QVERIFY(image.save(
                QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(u"tray-%1.png"_s.arg(c.name))));
            // The chip's colour fills its left edge; the glyph in the readable colour sits in the middle.
            QCOMPARE(image.pixelColor(8, 32).rgb(), QColor::fromString(c.look.chipColorHex).rgb());
            int glyphPixels = 0;
            for (int y = 24; y < 40; ++y) {
                for (int x = 24; x < 40; ++x)
                    glyphPixels += image.pixelColor(x, y).rgb() == c.look.iconColor.rgb() ? 1 : 0;
            }
            QVERIFY(glyphPixels > 10);
            QCOMPARE(image.pixelColor(32, 13).alpha() > 0, c.look.highlighted);
        }
    }
};

QTEST_MAIN(PopoverViewsTest)
#include "tst_popoverviews.moc"
