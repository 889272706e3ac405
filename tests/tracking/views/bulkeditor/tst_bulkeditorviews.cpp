// The day editor as a person sees and drives it, offscreen, light and dark: an empty day, a day
// with a running row and rows without task or project, the open popover, a validation message,
// "Saved" and a window narrower than the grid; and the keys that must never lose typed text.
// Any QML warning fails; screenshots land in the build folder for a look by eye.
#include "BulkEditorFixture.h"
#include "KitViewFixture.h"
#include "VisibleItems.h"

#include "models/Client.h"
#include "models/Project.h"
#include "tracking/views/bulkeditor/BulkGridColumns.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_DECLARE_METATYPE(BulkGridColumns::Widths)

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)

namespace {

// A window shortcut on the same keys as the editor's, as the main window's "New Task" has.
const QByteArray editorQml = "import Velto.BulkEditor\n"
                             "Item {\n"
                             "    id: host\n"
                             "    required property BulkTimeEntryEditorViewModel editor\n"
                             "    property int newTasks: 0\n"
                             "    Shortcut { sequence: \"Ctrl+N\"; onActivated: host.newTasks++ }\n"
                             "    BulkTimeEntryEditorView {\n"
                             "        objectName: \"editorView\"\n"
                             "        anchors.fill: parent\n"
                             "        focus: true\n"
                             "        editor: host.editor\n"
                             "    }\n"
                             "}\n";

} // namespace

class BulkEditorViewsTest : public QObject {
    Q_OBJECT

    struct Scene {
        BulkEditorFixture f;
        KitViewFixture kit;
        std::unique_ptr<BulkTimeEntryEditorViewModel> viewModel;
        std::unique_ptr<QQuickView> view;
        std::vector<TimeEntry *> entries;

        explicit Scene(bool dark = false)
        {
            KitViewFixture::applyScheme(dark);
            f.make();
        }

        /// A running row, a row with client and project, one without a task, one whose task has no
        /// project.
        void fillDay()
        {
            Client *harbor = f.context().insert(Client::make({.name = u"Harbor"_s}));
            harbor->setWorkspaceId(f.workspace);
            Project *site = f.context().insert(Project::make({.name = u"Website"_s, .client = harbor}));
            site->setWorkspaceId(f.workspace);
            TaskItem *design = f.task(u"Design review"_s, true, site);
            design->setColorHex(u"#AF52DE"_s);
            TaskItem *admin = f.task(u"Admin"_s);
            admin->setColorHex(u"#34C759"_s);
            f.context().save(u"test colours"_s);
            entries = {f.entry({.start = f.at(9, 15), .seconds = std::nullopt, .task = design}),
                f.entry({.start = f.at(8, 0), .seconds = 2700, .task = design, .note = u"Hero section"_s}),
                f.entry({.start = f.at(7, 10), .seconds = 1500, .note = u"Inbox"_s}),
                f.entry({.start = f.at(6, 30), .seconds = 1800, .task = admin})};
        }

        bool show(int width = 1000)
        {
            f.open(entries, f.at(12));
            viewModel = std::make_unique<BulkTimeEntryEditorViewModel>(*f.model);
            view = kit.show(
                editorQml, QSize(width, 420), {{u"editor"_s, QVariant::fromValue(viewModel.get())}});
            if (!view)
                return false;
            view->requestActivate();
            TimerFixture::settle();
            return true;
        }

        QQuickItem *item(const QString &name) const { return visibleItem(view->contentItem(), name); }
        QQuickItem *row(int index) const
        {
            return visibleItem(view->contentItem(), u"bulkTimeEntry.spreadsheetRow"_s, index);
        }
        QQuickItem *cellOf(int rowIndex, const QString &name, int nth = 0) const
        {
            return visibleItem(row(rowIndex), name, nth);
        }
        void click(const QString &name)
        {
            QQuickItem *target = item(name);
            QVERIFY2(target, qPrintable(name));
            KitViewFixture::click(*view, target);
            TimerFixture::settle();
        }
        void focus(QQuickItem *cell)
        {
            QVERIFY(cell);
            KitViewFixture::click(*view, cell);
            QTRY_VERIFY(cell->hasActiveFocus());
        }
        void key(int key, Qt::KeyboardModifiers modifiers = {})
        {
            QTest::keyClick(view.get(), Qt::Key(key), modifiers);
            TimerFixture::settle();
        }
        QString text(const QString &name) const { return item(name)->property("text").toString(); }
    };

    static QString shot(const QString &name, bool dark)
    {
        return u"bulkeditor-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s);
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void looks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void looks()
    {
        QFETCH(bool, dark);
        {
            Scene s(dark);
            QVERIFY(s.show());
            QVERIFY(s.item(u"emptyText"_s));
            QCOMPARE(s.text(u"totalText"_s), u"Total: 0m"_s);
            QVERIFY(s.item(u"bulkTimeEntry.done"_s));
            QVERIFY(!s.item(u"bulkTimeEntry.saveChanges"_s));
            KitViewFixture::save(*s.view, shot(u"empty"_s, dark));
        }
        Scene s(dark);
        s.fillDay();
        QVERIFY(s.show());
        QVERIFY(!s.item(u"emptyText"_s));
        QVERIFY(s.cellOf(0, u"nowText"_s));
        QVERIFY(s.cellOf(0, u"runningMarker"_s));
        QVERIFY(!s.cellOf(0, u"deleteRow"_s));
        QCOMPARE(s.cellOf(1, u"assignmentPath"_s)->property("text").toString(), u"Harbor / Website"_s);
        QCOMPARE(s.cellOf(2, u"taskTitle"_s)->property("text").toString(), u"Select task…"_s);
        QVERIFY(!s.cellOf(3, u"assignmentPath"_s)); // a task without project has no path line
        QCOMPARE(s.cellOf(1, u"durationText"_s)->property("text").toString(), u"0:45"_s);
        KitViewFixture::save(*s.view, shot(u"day"_s, dark));

        QVERIFY(s.cellOf(1, u"assignmentButton"_s));
        KitViewFixture::click(*s.view, s.cellOf(1, u"assignmentButton"_s));
        QTRY_VERIFY(s.item(u"clientPicker"_s));
        KitViewFixture::save(*s.view, shot(u"popover"_s, dark));
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(!s.item(u"clientPicker"_s));
        QVERIFY(!s.viewModel->popover());

        // A row without a task cannot be saved.
        s.focus(s.cellOf(2, u"noteCell"_s));
        KitViewFixture::type(*s.view, u" later"_s);
        s.key(Qt::Key_Return);
        s.click(u"bulkTimeEntry.saveChanges"_s);
        QTRY_COMPARE(s.text(u"validationMessage"_s), u"Row 3 (07:10): Every row needs a task."_s);
        KitViewFixture::save(*s.view, shot(u"validation"_s, dark));

        s.click(u"bulkTimeEntry.discardChanges"_s);
        s.focus(s.cellOf(1, u"noteCell"_s));
        QTest::keyClick(s.view.get(), Qt::Key_End);
        KitViewFixture::type(*s.view, u" done"_s);
        s.key(Qt::Key_Return);
        s.click(u"bulkTimeEntry.saveChanges"_s);
        QTRY_VERIFY(s.item(u"savedLabel"_s));
        QCOMPARE(s.f.model->rows()[1].note, u"Hero section done"_s);
        KitViewFixture::save(*s.view, shot(u"saved"_s, dark));
    }

    void columnsShareTheWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<BulkGridColumns::Widths>("expected");
        QTest::addRow("wider than needed: the note takes the rest")
            << 1100.0 << BulkGridColumns::Widths {96, 96, 360, 392, 84, 72};
        QTest::addRow("exactly the width needed") << 928.0 << BulkGridColumns::Widths {};
        QTest::addRow("a little less: the note gives way first")
            << 878.0 << BulkGridColumns::Widths {96, 96, 360, 170, 84, 72};
        QTest::addRow("half way: the others shrink in proportion")
            << 687.0 << BulkGridColumns::Widths {80, 80, 255, 120, 80, 72};
        QTest::addRow("at the minimums") << 546.0 << BulkGridColumns::Widths {64, 64, 150, 120, 76, 72};
        QTest::addRow("narrower still: the minimums hold")
            << 300.0 << BulkGridColumns::Widths {64, 64, 150, 120, 76, 72};
    }
    void columnsShareTheWidth()
    {
        QFETCH(double, available);
        QFETCH(BulkGridColumns::Widths, expected);
        const BulkGridColumns::Widths widths = BulkGridColumns::forWidth(available);
        const auto text = [](const BulkGridColumns::Widths &w) {
            return u"%1 %2 %3 %4 %5 %6"_s.arg(w.start)
                .arg(w.end)
                .arg(w.task)
                .arg(w.note)
                .arg(w.duration)
                .arg(w.actions);
        };
        QCOMPARE(text(widths), text(expected));
        QCOMPARE(widths.total(), std::max(available, expected.total()));
    }

    void aWindowOfTheDefaultPaneWidthShowsEveryColumn()
    {
        Scene s;
        s.fillDay();
        QVERIFY(s.show(720));
        QQuickItem *scroll = s.item(u"gridScroll"_s);
        QCOMPARE(scroll->property("contentWidth").toReal(), scroll->width());
        // The titles stand over their cells.
        QQuickItem *note = s.cellOf(1, u"noteCell"_s);
        QVERIFY(note->mapToScene({note->width(), 0}).x() <= s.view->width());
        KitViewFixture::save(*s.view, shot(u"default-width"_s, false));
    }

    void aWindowNarrowerThanTheGridScrollsSideways()
    {
        Scene s;
        s.fillDay();
        QVERIFY(s.show(480));
        QQuickItem *scroll = s.item(u"gridScroll"_s);
        QVERIFY(scroll->property("contentWidth").toReal() > scroll->width());
        KitViewFixture::save(*s.view, shot(u"narrow"_s, false));
        scroll->setProperty("contentX", 300);
        TimerFixture::settle();
        // The column titles move sideways with the rows.
        QCOMPARE(s.item(u"columnTitles"_s)->mapToScene({0, 0}).x(), s.row(0)->mapToScene({0, 0}).x());
        KitViewFixture::save(*s.view, shot(u"narrow-scrolled"_s, false));
    }

    void tabbingThroughCellsWithSecondsWritesNothing()
    {
        Scene s;
        TaskItem *admin = s.f.task(u"Admin"_s);
        // Seconds, and an end past midnight: neither survives a commit of the shown text.
        s.entries = {s.f.entry({.start = s.f.at(23, 10, -1, 42), .seconds = 3000, .task = admin}),
            s.f.entry({.start = s.f.at(8, 0, 0, 15), .seconds = 1230, .task = admin})};
        QVERIFY(s.show());
        s.focus(s.cellOf(0, u"bulkTimeEntry.timeCell"_s, 0));
        for (int i = 0; i < 11; ++i)
            s.key(Qt::Key_Tab);
        // Through row 1 (its edit-task button too) and on into row 2.
        QVERIFY(s.cellOf(1, u"noteCell"_s)->hasActiveFocus());
        s.key(Qt::Key_Backtab);
        QVERIFY(!s.viewModel->hasUnsavedChanges());
        QCOMPARE(s.f.model->rows()[0].start, s.f.at(23, 10, -1, 42));
        QCOMPARE(s.f.model->rows()[0].end, s.f.at(0, 0, 0, 42));
    }

    void keysCommitWhatIsBeingTyped()
    {
        Scene s;
        s.fillDay();
        QVERIFY(s.show());
        QSignalSpy done(s.viewModel.get(), &BulkTimeEntryEditorViewModel::doneRequested);

        // Escape with an edited cell commits it and stays, now with something to save.
        s.focus(s.cellOf(3, u"bulkTimeEntry.timeCell"_s, 1));
        KitViewFixture::type(*s.view, u"715"_s);
        s.key(Qt::Key_Escape);
        QCOMPARE(done.count(), 0);
        QVERIFY(s.viewModel->hasUnsavedChanges());
        QCOMPARE(s.f.model->rows()[3].end, s.f.at(7, 15));

        // Ctrl+Return while typing a note saves the note with the rest.
        s.focus(s.cellOf(1, u"noteCell"_s));
        QTest::keyClick(s.view.get(), Qt::Key_End);
        KitViewFixture::type(*s.view, u" v2"_s);
        s.key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(s.viewModel->didSave());
        QCOMPARE(s.entries[1]->note(), u"Hero section v2"_s);
        QCOMPARE(*s.entries[3]->endedAt(), s.f.at(7, 15));

        // Clean again: Escape leaves.
        s.key(Qt::Key_Escape);
        QCOMPARE(done.count(), 1);
    }

    void ctrlNAddsARowOverTheWindowsShortcut()
    {
        Scene s;
        s.fillDay();
        QVERIFY(s.show());
        s.focus(s.cellOf(1, u"noteCell"_s));
        s.key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(s.f.model->visibleRows().size(), size_t(5));
        QCOMPARE(s.view->rootObject()->property("newTasks").toInt(), 0);
    }

    void thePopoverWorksFromTheKeyboard()
    {
        Scene s;
        s.fillDay();
        Client *other = s.f.context().insert(Client::make({.name = u"Acme"_s}));
        other->setWorkspaceId(s.f.workspace);
        s.f.context().save(u"test client"_s);
        QVERIFY(s.show());
        QSignalSpy done(s.viewModel.get(), &BulkTimeEntryEditorViewModel::doneRequested);

        // Row 3 has no task: Harbor, then Website, then its one task.
        s.focus(s.cellOf(2, u"noteCell"_s));
        s.key(Qt::Key_Backtab);
        QVERIFY(s.cellOf(2, u"assignmentButton"_s)->hasActiveFocus());
        s.key(Qt::Key_Return);
        QTRY_VERIFY(s.item(u"clientPicker"_s) && s.item(u"clientPicker"_s)->hasActiveFocus());
        s.key(Qt::Key_Down); // Acme
        s.key(Qt::Key_Down); // Harbor
        QCOMPARE(s.viewModel->popover()->clientText(), u"Harbor"_s);
        s.key(Qt::Key_Tab);
        s.key(Qt::Key_Down);
        QCOMPARE(s.viewModel->popover()->projectText(), u"Website"_s);
        s.key(Qt::Key_Tab);
        s.key(Qt::Key_Down);
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(!s.item(u"clientPicker"_s));
        QCOMPARE(done.count(), 0); // Escape closed the popover, not the editor
        QCOMPARE(s.cellOf(2, u"taskTitle"_s)->property("text").toString(), u"Design review"_s);
        QCOMPARE(s.cellOf(2, u"assignmentPath"_s)->property("text").toString(), u"Harbor / Website"_s);
    }
};

QTEST_MAIN(BulkEditorViewsTest)
#include "tst_bulkeditorviews.moc"
