// The ledger as a person sees it, offscreen, light and dark, narrow and normal: a day with entries,
// a running timer with its associations and two meetings, the picker, the tracking sheet in both
// modes, a day over its target, the empty states; and its keys, buttons and row menus. Any QML
// warning fails; screenshots land in the build folder for a look by eye.
#include "ControllableWorkManagementService.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "LedgerFixture.h"
#include "backend/AuthTestHarness.h"

#include "calendar/CalendarMatcher.h"
#include "clients/views/EditTaskModel.h"
#include "clients/views/EditorEnvironment.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "estimates/EstimateSource.h"
#include "models/Client.h"
#include "models/Project.h"
#include "sync/TaxonomySyncService.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/sheets/SheetFactory.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_LedgerPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Tracking_LedgerRowsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EntryRowsPlugin)

namespace {

// The ledger with the clients' task sheet, as the app hands it in when there are editors.
const QByteArray ledgerQml = "import Velto.Ledger\nimport Velto.Clients\n"
                             "TrackingLedgerView {\n"
                             "id: root\n"
                             "property EditorEnvironment editorEnvironment: null\n"
                             "taskSheet: editorEnvironment ? sheet : null\n"
                             "Component { id: sheet; EditTaskSheetHost {\n"
                             "  objectName: \"editTaskSheetHost\"; environment: root.editorEnvironment } }\n"
                             "}\n";

} // namespace

class LedgerViewsTest : public QObject {
    Q_OBJECT

    struct Scene {
        LedgerFixture f;
        KitViewFixture kit;
        ControllableWorkManagementService work;
        std::unique_ptr<TrackingLedgerViewModel> viewModel;
        std::unique_ptr<SheetFactory> sheets;
        std::unique_ptr<QQuickView> view;
        TaskItem *design = nullptr;
        TaskItem *build = nullptr;
        TimeEntry *designEntry = nullptr;

        explicit Scene(bool dark)
        {
            KitViewFixture::applyScheme(dark);
            f.make();
            TaskAssociationServices associations;
            associations.workManagement = &work;
            associations.timer = f.timer.engine.get();
            associations.context = &f.context();
            associations.clock = &f.timer.clock;
            associations.openUrl = [](const QUrl &) {};
            viewModel = std::make_unique<TrackingLedgerViewModel>(*f.model, nullptr, associations);
            sheets = std::make_unique<SheetFactory>(SheetFactory::Dependencies {.context = &f.context(),
                .clock = &f.timer.clock,
                .settings = &f.timer.settings,
                .notifications = &f.timer.notifications,
                .timer = f.timer.engine.get()});
        }

        /// Entries this morning and a 9-hour yesterday, Build running, a meeting on now and one ahead.
        void fillDay()
        {
            Client *harbor = f.context().insert(Client::make({.name = u"Harbor"_s}));
            Project *site = f.context().insert(Project::make({.name = u"Website"_s, .client = harbor}));
            design = f.task(u"Design review"_s, site);
            design->setColorHex(u"#AF52DE"_s);
            build = f.task(u"Build"_s);
            build->setColorHex(u"#34C759"_s);
            f.context().save(u"colours"_s);
            designEntry
                = f.entry({.start = f.at(7, 30), .seconds = 3600, .task = design, .note = u"Hero section"_s});
            f.entry({.start = f.at(8, 40), .seconds = 1500, .task = build});
            f.entry({.start = f.at(9, 0, -1), .seconds = 9 * 3600, .task = build});
            f.timer.engine->start(*build, u"<b>not bold</b>"_s);
            f.calendar->setEvents({LedgerFixture::event(u"now"_s, u"Design <i>sync</i>"_s,
                                       f.now().addSecs(-300), 45, u"Room 4"_s),
                LedgerFixture::event(u"later"_s, u"Harbor weekly"_s, f.now().addSecs(3600), 30)});
        }

        bool show(int width = 480, EditorEnvironment *editors = nullptr)
        {
            QSignalSpy indexed(&f.model->matcher(), &CalendarMatcher::indexChanged);
            view = kit.show(ledgerQml, QSize(width, 640),
                {{u"ledger"_s, QVariant::fromValue(viewModel.get())},
                    {u"sheets"_s, QVariant::fromValue(sheets.get())},
                    {u"editorEnvironment"_s, QVariant::fromValue(editors)}});
            if (!view)
                return false;
            if (f.model->matcher().isBuildingIndex())
                indexed.wait(2000);
            f.model->reloadDisplayedEntries();
            TimerFixture::settle();
            return true;
        }

        /// The first visible item of that name, popups' contents included.
        QQuickItem *item(const QString &name) { return findVisible(view->contentItem(), name); }
        static QQuickItem *findVisible(QQuickItem *from, const QString &name)
        {
            if (!from->isVisible())
                return nullptr;
            if (from->objectName() == name)
                return from;
            for (QQuickItem *child : from->childItems()) {
                if (QQuickItem *found = findVisible(child, name))
                    return found;
            }
            return nullptr;
        }
        /// An item, or a popup (which is no item), of that name is on screen.
        bool visible(const QString &name)
        {
            if (item(name))
                return true;
            for (QObject *popup : view->rootObject()->findChildren<QObject *>(name)) {
                if (popup->property("visible").toBool() && popup->property("opened").toBool())
                    return true;
            }
            return false;
        }

        /// The drawn row of that entry.
        QQuickItem *rowOf(const TimeEntry *entry) { return rowOf(view->contentItem(), entry->id()); }
        static QQuickItem *rowOf(QQuickItem *from, const QUuid &entryId)
        {
            const auto *model = qobject_cast<LedgerEntryRowModel *>(from->property("row").value<QObject *>());
            if (from->objectName().endsWith(u"Row"_s) && model
                && QUuid::fromString(model->entryId()) == entryId)
                return from;
            for (QQuickItem *child : from->childItems()) {
                if (QQuickItem *found = rowOf(child, entryId))
                    return found;
            }
            return nullptr;
        }

        /// Opens the context menu of the first visible row of that name.
        void openRowMenu(const QString &rowName) { openRowMenu(item(rowName)); }
        void openRowMenu(QQuickItem *row)
        {
            QVERIFY(row);
            QTest::mouseClick(
                view.get(), Qt::RightButton, {}, row->mapToScene(QPointF(row->width() / 2, 12)).toPoint());
            QObject *menu = row->findChild<QObject *>(u"contextMenu"_s);
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());
            // Its items are placed at the next frame; a click before that lands outside the menu.
            QVERIFY(FrameWaits::waitForSettledFrame(*view));
        }
    };

    static QString shot(const QString &name, bool dark, int width = 480)
    {
        return u"ledger-%1-%2-%3.png"_s.arg(name, dark ? u"dark"_s : u"light"_s).arg(width);
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void aDayWithEntriesRunningTimerAndMeetings_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addRow("light narrow") << false << 300;
        QTest::addRow("light normal") << false << 480;
        QTest::addRow("dark narrow") << true << 300;
        QTest::addRow("dark normal") << true << 480;
    }

    void aDayWithEntriesRunningTimerAndMeetings()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        Scene s(dark);
        s.fillDay();
        QVERIFY(s.show(width));
        QVERIFY(s.visible(u"dayStrip"_s));
        QVERIFY(s.visible(u"runningRow"_s));
        QVERIFY(s.visible(u"proposalRow"_s));
        QVERIFY(s.visible(u"nowBadge"_s));
        QVERIFY(!s.visible(u"emptyState"_s));
        KitViewFixture::save(*s.view, shot(u"day"_s, dark, width));

        // Expanded: the running row offers its associations, a finished one its timeline.
        TimeEntry *running = s.f.timer.engine->currentEntry();
        s.viewModel->rows()->rowFor(running->id())->tap();
        s.viewModel->rows()
            ->rowFor(s.f.model->snapshot().combinedLedgerItems.back().timeEntry()->id())
            ->tap();
        TimerFixture::settle();
        QVERIFY(s.visible(u"expansionPicker"_s));
        QVERIFY(s.visible(u"noTimeline"_s));
        KitViewFixture::click(*s.view, s.item(u"taskAssociationsTab"_s));
        QTRY_VERIFY(s.visible(u"associationsPane"_s));
        KitViewFixture::save(*s.view, shot(u"day-expanded"_s, dark, width));

        // Yesterday: nine hours against an eight-hour day.
        s.viewModel->days()->select(s.viewModel->days()->selectedIndex() - 1);
        TimerFixture::settle();
        KitViewFixture::save(*s.view, shot(u"over-target"_s, dark, width));
    }

    void pickerAndSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void pickerAndSheet()
    {
        QFETCH(bool, dark);
        Scene s(dark);
        s.fillDay();
        QVERIFY(s.show(600));

        KitViewFixture::click(*s.view, s.item(u"changeTask"_s));
        QTRY_VERIFY(s.visible(u"pickerSearch"_s));
        KitViewFixture::save(*s.view, shot(u"picker"_s, dark, 600));
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s.visible(u"pickerSearch"_s));

        s.viewModel->openProposal(u"now"_s);
        QTRY_VERIFY(s.visible(u"trackingSheet"_s));
        QVERIFY(s.visible(u"runningWarning"_s));
        KitViewFixture::save(*s.view, shot(u"sheet-existing-task"_s, dark, 600));
        s.viewModel->sheet()->setNewTaskMode(true);
        TimerFixture::settle();
        QVERIFY(s.visible(u"taskName"_s));
        KitViewFixture::save(*s.view, shot(u"sheet-new-task"_s, dark, 600));
    }

    void sheetKeys()
    {
        Scene s(false);
        s.fillDay();
        QVERIFY(s.show());
        s.viewModel->openProposal(u"later"_s);
        QTRY_VERIFY(s.visible(u"trackingSheet"_s));
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s.viewModel->sheet()->isOpen());
        QCOMPARE(s.f.model->snapshot().selectedDayCalendarEvents.size(), 2); // cancel keeps the proposal

        s.viewModel->openProposal(u"later"_s);
        QTRY_VERIFY(s.visible(u"trackingSheet"_s));
        s.viewModel->sheet()->setNewTaskMode(true);
        s.viewModel->sheet()->setTaskName(u" "_s);
        QTest::keyClick(s.view.get(), Qt::Key_Return); // off while nothing can be submitted
        QVERIFY(s.viewModel->sheet()->isOpen());
        s.viewModel->sheet()->setTaskName(u"Weekly"_s);
        QTest::keyClick(s.view.get(), Qt::Key_Return);
        QTRY_VERIFY(!s.viewModel->sheet()->isOpen());
        QCOMPARE(s.f.timer.engine->currentTaskName(), u"Weekly"_s);
    }

    void addEntryPresentsTheSheet()
    {
        Scene s(false);
        s.fillDay();
        QVERIFY(s.show());
        KitViewFixture::click(*s.view, s.item(u"addEntry"_s));
        QVERIFY(s.viewModel->showNewEntrySheet());
        QTRY_VERIFY(s.visible(u"newTimeEntrySheet"_s));
        KitViewFixture::save(*s.view, shot(u"new-entry-sheet"_s, false));
        auto form = [&s] {
            return s.view->rootObject()->property("newEntrySheet").value<NewTimeEntrySheetModel *>();
        };
        QVERIFY(form());
        form()->setNote(u"draft"_s);

        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s.viewModel->showNewEntrySheet());
        QTRY_VERIFY(!s.visible(u"newTimeEntrySheet"_s));

        // Each presentation starts from a fresh form.
        s.viewModel->setShowNewEntrySheet(true);
        QTRY_VERIFY(s.visible(u"newTimeEntrySheet"_s));
        QVERIFY(form());
        QCOMPARE(form()->note(), QString());
    }

    void deletingFromTheRow()
    {
        Scene s(false);
        s.fillDay();
        QVERIFY(s.show());
        const qsizetype before = qsizetype(s.f.timer.entries().size());
        s.openRowMenu(u"runningRow"_s);
        QVERIFY(!s.visible(u"menuDelete"_s)); // the running entry is not deleted here
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!s.item(u"menuEditEntry"_s));
        s.openRowMenu(u"entryRow"_s);
        KitViewFixture::click(*s.view, s.item(u"menuDelete"_s));
        QTRY_VERIFY(s.visible(u"deleteAlert"_s));
        KitViewFixture::save(*s.view, shot(u"delete-alert"_s, false));
        KitViewFixture::click(*s.view, s.item(u"confirmDelete"_s));
        QTRY_COMPARE(qsizetype(s.f.timer.entries().size()), before - 1);
        QTRY_VERIFY(!s.visible(u"deleteAlert"_s));
    }

    // "Edit Task" opens the sheet for the row's own task; after a save the rows of that task show
    // its new name and colour.
    void editTaskFromTheRow()
    {
        Scene s(false);
        s.fillDay();
        AuthTestHarness auth;
        TaxonomySyncService sync(auth.client(), s.f.context(), s.f.timer.notifications, s.f.timer.clock);
        NoEstimates estimates;
        EditorEnvironment editors({&s.f.context(), &auth.controller(), &sync, &s.f.timer.notifications,
            &s.f.timer.clock, &estimates});
        QVERIFY(s.show(480, &editors));

        s.openRowMenu(s.rowOf(s.designEntry));
        KitViewFixture::click(*s.view, s.item(u"menuEditTask"_s));
        QObject *host = s.view->rootObject()->findChild<QObject *>(u"editTaskSheetHost"_s);
        QObject *sheet = host->findChild<QObject *>(u"editTaskSheet"_s);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(QUuid::fromString(sheet->property("taskId").toString()), s.design->id());
        KitViewFixture::save(*s.view, shot(u"edit-task-sheet"_s, false));

        auto *editor = sheet->property("model").value<EditTaskModel *>();
        QVERIFY(editor);
        editor->setName(u"Design & review"_s);
        editor->chooseColor(u"#FF2D55"_s);
        editor->save();
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(s.viewModel->editingTaskId(), QString());
        QQuickItem *row = s.rowOf(s.designEntry);
        QVERIFY(row);
        QCOMPARE(KitViewFixture::find(row, u"taskName"_s)->property("text").toString(), u"Design & review"_s);
        QCOMPARE(KitViewFixture::find(row, u"colorBar"_s)->property("color").value<QColor>(),
            QColor(u"#FF2D55"_s));
        QCOMPARE(KitViewFixture::find(row, u"clientProjectLine"_s)->property("text").toString(),
            u"Harbor - Website"_s);

        // The same row opens it again once it has closed; Escape writes nothing.
        s.openRowMenu(row);
        KitViewFixture::click(*s.view, s.item(u"menuEditTask"_s));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(s.view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("opened").toBool());
        QCOMPARE(s.design->name(), u"Design & review"_s);
    }

    void emptyStates_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void emptyStates()
    {
        QFETCH(bool, dark);
        Scene s(dark);
        QVERIFY(s.show());
        QVERIFY(s.visible(u"loadingPlaceholder"_s));
        s.f.timer.advance(2);
        QTRY_VERIFY(s.visible(u"emptyState"_s));
        QCOMPARE(s.item(u"emptyStateEditHint"_s)->property("text").toString(),
            u"Use Edit day to add entries for any day."_s);
        KitViewFixture::save(*s.view, shot(u"empty"_s, dark));

        // Entries elsewhere, none on the selected day.
        s.f.entry({.start = s.f.at(9, 0, -3)});
        s.f.model->reloadDisplayedEntries();
        TimerFixture::settle();
        QVERIFY(s.visible(u"noRunsOnDay"_s));
        KitViewFixture::save(*s.view, shot(u"no-runs"_s, dark));
    }
};

QTEST_MAIN(LedgerViewsTest)
#include "tst_ledgerviews.moc"
