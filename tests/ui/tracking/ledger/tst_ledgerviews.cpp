// The ledger as a person sees it, offscreen, light and dark, narrow and normal: a day with entries,
// a running timer and two meetings, the picker, the tracking sheet in both modes, a day over its
// target, the empty states; and its keys and buttons. Any QML warning fails; screenshots land in
// the build folder for a look by eye.
#include "KitViewFixture.h"
#include "LedgerFixture.h"

#include "models/Client.h"
#include "models/Project.h"
#include "ui/tracking/ledger/CalendarMatcher.h"
#include "ui/tracking/ledger/TrackingLedgerViewModel.h"
#include "ui/tracking/sheets/SheetFactory.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_LedgerPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)

namespace {

const QByteArray ledgerQml = "import Velto.Ledger\n"
                             "TrackingLedgerView {}\n";

} // namespace

class LedgerViewsTest : public QObject {
    Q_OBJECT

    struct Scene {
        LedgerFixture f;
        KitViewFixture kit;
        std::unique_ptr<TrackingLedgerViewModel> viewModel;
        std::unique_ptr<SheetFactory> sheets;
        std::unique_ptr<QQuickView> view;
        TaskItem *design = nullptr;
        TaskItem *build = nullptr;

        explicit Scene(bool dark)
        {
            KitViewFixture::applyScheme(dark);
            f.make();
            viewModel = std::make_unique<TrackingLedgerViewModel>(*f.model);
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
            f.entry({.start = f.at(7, 30), .seconds = 3600, .task = design, .note = u"Hero section"_s});
            f.entry({.start = f.at(8, 40), .seconds = 1500, .task = build});
            f.entry({.start = f.at(9, 0, -1), .seconds = 9 * 3600, .task = build});
            f.timer.engine->start(*build, u"<b>not bold</b>"_s);
            f.calendar->setEvents({LedgerFixture::event(u"now"_s, u"Design <i>sync</i>"_s,
                                       f.now().addSecs(-300), 45, u"Room 4"_s),
                LedgerFixture::event(u"later"_s, u"Harbor weekly"_s, f.now().addSecs(3600), 30)});
        }

        bool show(int width = 480)
        {
            QSignalSpy indexed(&f.model->matcher(), &CalendarMatcher::indexChanged);
            view = kit.show(ledgerQml, QSize(width, 640),
                {{u"ledger"_s, QVariant::fromValue(viewModel.get())},
                    {u"sheets"_s, QVariant::fromValue(sheets.get())}});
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
        KitViewFixture::click(*s.view, s.item(u"deleteEntry"_s));
        QTRY_VERIFY(s.visible(u"deleteAlert"_s));
        KitViewFixture::save(*s.view, shot(u"delete-alert"_s, false));
        KitViewFixture::click(*s.view, s.item(u"confirmDelete"_s));
        QTRY_COMPARE(qsizetype(s.f.timer.entries().size()), before - 1);
        QTRY_VERIFY(!s.visible(u"deleteAlert"_s));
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
