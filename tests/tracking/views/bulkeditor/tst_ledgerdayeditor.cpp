// "Edit day" in the ledger: it swaps the day's list for the day editor and Done swaps back; the
// editor follows the day navigation; with the release flag off (a rule on the local backend) it is
// not offered, and an editor already open stays until Done.
#include "AuthTestHarness.h"
#include "KitViewFixture.h"
#include "LedgerFixture.h"
#include "VisibleItems.h"

#include "backend/ReleaseFlagService.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "platform/foundation/UuidText.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_LedgerPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)

class LedgerDayEditorTest : public QObject {
    Q_OBJECT

    struct Scene {
        LedgerFixture f;
        KitViewFixture kit;
        std::unique_ptr<TrackingLedgerViewModel> viewModel;
        std::unique_ptr<QQuickView> view;

        explicit Scene(bool dark = false)
        {
            KitViewFixture::applyScheme(dark);
            f.make();
            viewModel = std::make_unique<TrackingLedgerViewModel>(*f.model);
        }

        bool show()
        {
            view = kit.show("import Velto.Ledger\nTrackingLedgerView {}\n", QSize(1000, 560),
                {{u"ledger"_s, QVariant::fromValue(viewModel.get())}});
            if (!view)
                return false;
            f.model->reloadDisplayedEntries();
            TimerFixture::settle();
            return true;
        }

        QQuickItem *item(const QString &name) const { return visibleItem(view->contentItem(), name); }
        void click(const QString &name)
        {
            QQuickItem *target = item(name);
            QVERIFY2(target, qPrintable(name));
            KitViewFixture::click(*view, target);
            TimerFixture::settle();
        }
    };

    static QString shot(const QString &name, bool dark)
    {
        return u"ledger-edit-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s);
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void editDayShowsTheEditorAndDoneReturns_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void editDayShowsTheEditorAndDoneReturns()
    {
        QFETCH(bool, dark);
        Scene s(dark);
        TaskItem *build = s.f.task(u"Build"_s);
        s.f.entry({.start = s.f.at(8), .seconds = 1800, .task = build});
        s.f.entry({.start = s.f.at(9), .seconds = 900, .task = build});
        s.f.entry({.start = s.f.at(9, 0, -1), .seconds = 600, .task = build});
        QVERIFY(s.show());
        QVERIFY(s.item(u"ledgerList"_s));

        s.click(u"editDay"_s);
        QVERIFY(s.item(u"dayEditor"_s));
        QVERIFY(s.item(u"editModeHeader"_s));
        QVERIFY(!s.item(u"ledgerList"_s));
        QVERIFY(!s.item(u"editDay"_s)); // no footer while editing
        QVERIFY(!s.item(u"dayPicker"_s)); // the day strip chooses the day
        // A row's edit-task button asks the ledger for the task sheet of that row's task.
        QSignalSpy editTask(
            s.viewModel->dayEditor()->editor(), &BulkTimeEntryEditorViewModel::taskEditRequested);
        s.click(u"editTask"_s);
        QCOMPARE(editTask.size(), 1);
        QCOMPARE(editTask.first().first().toString(), UuidText::upper(build->id()));
        BulkTimeEntryEditorViewModel *editor = s.viewModel->dayEditor()->editor();
        QCOMPARE(editor->rows()->rowCount(), 2); // latest first
        QCOMPARE(editor->rows()->index(0).data(BulkDraftRowsModel::StartTextRole).toString(), u"09:00"_s);
        KitViewFixture::save(*s.view, shot(u"day"_s, dark));

        // Another day in the strip: the editor shows that day.
        s.viewModel->days()->select(s.viewModel->days()->selectedIndex() - 1);
        TimerFixture::settle();
        QCOMPARE(editor->rows()->rowCount(), 1);

        s.click(u"bulkTimeEntry.done"_s);
        QVERIFY(s.item(u"ledgerList"_s));
        QVERIFY(s.item(u"editDay"_s));
        QVERIFY(!s.item(u"dayEditor"_s));
        QCOMPARE(s.f.model->displayMode(), TrackingDisplayMode::Ledger);
    }

    void aDayWithoutRunsIsPickedFromTheStrip()
    {
        Scene s;
        QVERIFY(s.show());
        s.click(u"editDay"_s);
        // The strip lists the days around today even before any has runs, so it chooses the day.
        QVERIFY(s.item(u"dayStrip"_s));
        QVERIFY(!s.item(u"dayPicker"_s));
        QVERIFY(s.item(u"emptyText"_s));
        KitViewFixture::save(*s.view, shot(u"empty-day"_s, false));
        s.viewModel->dayEditor()->setDayText(u"2026-02-27"_s);
        QCOMPARE(s.f.model->selectedDay(), QDate(2026, 2, 27));
        s.viewModel->dayEditor()->setDayText(u"27.2."_s); // not a day: kept
        QCOMPARE(s.f.model->selectedDay(), QDate(2026, 2, 27));
        QCOMPARE(s.viewModel->dayEditor()->editor()->dayTitle(),
            QLocale().toString(QDate(2026, 2, 27), QLocale::LongFormat));
    }

    void theReleaseFlagDecidesWhetherEditDayIsOffered()
    {
        AuthTestHarness auth;
        const QString owner = auth.createUser(u"owner@velto.test"_s);
        auth.createWorkspace(owner, u"Studio"_s);
        auth.signIn(u"owner@velto.test"_s);
        const QUuid userId = *auth.controller().authState().userId();
        const QUuid workspaceId = *auth.controller().workspaceId();
        ReleaseFlagService flags(&auth.client());
        const auto setFlag = [&](bool enabled) {
            auth.backend().database().query(u"DELETE FROM release_flag_rules"_s);
            auth.backend().database().query(
                u"INSERT INTO release_flag_rules (feature_key, workspace_id, enabled) VALUES (?, ?, ?)"_s,
                {u"bulk_day_editor"_s, workspaceId.toString(QUuid::WithoutBraces), enabled});
            QCoro::waitFor(flags.refresh(workspaceId, userId));
            TimerFixture::settle();
        };

        Scene s;
        const TimeEntry *entry
            = s.f.entry({.start = s.f.at(8), .seconds = 1800, .task = s.f.task(u"Build"_s)});
        s.viewModel->dayEditor()->setReleaseFlags(&flags);
        QVERIFY(s.show());
        QVERIFY(s.item(u"editDay"_s)); // no answer yet: on
        LedgerEntryRowModel *row = s.viewModel->rows()->rowFor(entry->id());
        QVERIFY(row);
        QVERIFY(row->offersEdit());

        setFlag(false);
        QVERIFY(!s.item(u"editDay"_s));
        QVERIFY(!row->offersEdit()); // nor the rows' edit action
        row->trigger(u"editEntry"_s);
        s.viewModel->dayEditor()->edit();
        QCOMPARE(s.f.model->displayMode(), TrackingDisplayMode::Ledger);

        setFlag(true);
        s.click(u"editDay"_s);
        QVERIFY(s.item(u"dayEditor"_s));
        setFlag(false); // an open editor stays until Done
        QVERIFY(s.item(u"dayEditor"_s));
        s.click(u"bulkTimeEntry.done"_s);
        QVERIFY(!s.item(u"dayEditor"_s));
        QVERIFY(!s.item(u"editDay"_s));
    }
};

QTEST_MAIN(LedgerDayEditorTest)
#include "tst_ledgerdayeditor.moc"
