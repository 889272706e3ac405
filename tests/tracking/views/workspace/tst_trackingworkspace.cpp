// The Tracking screen: which search the task list gets, the app's "clear task filters", and the
// panes' widths however the window is sized.
#include "KitViewFixture.h"
#include "LedgerFixture.h"

#include "platform/foundation/AppNotificationName.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingWorkspaceModel.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_LedgerPlugin)
Q_IMPORT_QML_PLUGIN(Velto_BulkEditorPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TrackingWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Tracking_LedgerRowsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EntryRowsPlugin)

class TrackingWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void effectiveSearch_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("effective");
        QTest::addRow("local empty") << u" site "_s << QString() << u" site "_s;
        QTest::addRow("local blank") << u" site "_s << u" \n "_s << u" site "_s;
        QTest::addRow("local wins, trimmed") << u"site"_s << u"  copy  "_s << u"copy"_s;
    }

    void effectiveSearch()
    {
        QFETCH(QString, window);
        QFETCH(QString, local);
        QFETCH(QString, effective);
        NotificationCenter notifications;
        TrackingWorkspaceModel model(&notifications);
        model.setSearchText(window);
        model.setLocalSearchText(local);
        QCOMPARE(model.effectiveSearchText(), effective);
        notifications.post(AppNotificationName::clearTaskFilters);
        QCOMPARE(model.localSearchText(), QString());
        QCOMPARE(model.effectiveSearchText(), window);
    }

    // One text: the list's field edits the screen's own search, and the list filters by the
    // screen's effective search, the window's while the field holds only blanks.
    void theSearchReachesTheTaskList()
    {
        LedgerFixture f;
        f.make();
        TaskListModel list(f.timer.engine.get(), nullptr);
        TrackingWorkspaceModel workspace(&f.timer.notifications);
        workspace.setSearchText(u" site "_s);
        workspace.connectTaskList(&list);
        QCOMPARE(list.searchText(), u" site "_s);
        QVERIFY(list.isSearching());

        list.setLocalSearchText(u"  copy "_s);
        QCOMPARE(workspace.localSearchText(), u"  copy "_s);
        QCOMPARE(list.searchText(), u"copy"_s);
        QCOMPARE(list.effectiveSearchQuery(), u"copy"_s);

        f.timer.notifications.post(AppNotificationName::clearTaskFilters);
        QCOMPARE(list.localSearchText(), QString());
        QCOMPARE(list.searchText(), u" site "_s);

        list.setLocalSearchText(u"x"_s);
        QVERIFY(list.clearSearchOnEscape());
        QCOMPARE(workspace.localSearchText(), QString());
        workspace.setSearchText(QString());
        QCOMPARE(list.searchText(), QString());
        QVERIFY(!list.isSearching());
    }

    void panesKeepTheirWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addRow("narrow") << 560;
        QTest::addRow("wide") << 1400;
    }

    void panesKeepTheirWidths()
    {
        QFETCH(int, width);
        LedgerFixture f;
        f.make();
        TrackingLedgerViewModel ledger(*f.model);
        TrackingWorkspaceModel workspace(&f.timer.notifications);
        KitViewFixture kit;
        KitViewFixture::applyScheme(false);
        auto view = kit.show("import Velto.TrackingWorkspace\nTrackingWorkspaceView {}\n", QSize(width, 600),
            {{u"ledger"_s, QVariant::fromValue(&ledger)}, {u"workspace"_s, QVariant::fromValue(&workspace)}});
        QVERIFY(view);
        QQuickItem *tasks = KitViewFixture::item(*view, u"taskPane"_s);
        QQuickItem *ledgerPane = KitViewFixture::item(*view, u"ledgerPane"_s);
        QVERIFY(tasks && ledgerPane);
        QVERIFY(tasks->width() >= 248 && tasks->width() <= 520);
        QVERIFY(ledgerPane->width() >= 300);
        view->rootObject()->setProperty("searchText", u"site"_s); // the window's search
        QCOMPARE(workspace.searchText(), u"site"_s);
        KitViewFixture::save(*view, u"tracking-workspace-%1.png"_s.arg(width));
    }
};

QTEST_MAIN(TrackingWorkspaceTest)
#include "tst_trackingworkspace.moc"
