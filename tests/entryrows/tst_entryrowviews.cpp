// Entry rows as drawn, light and dark: a running row, stopped rows with their billing marks, and
// an expanded row with its activity timeline; taps, keys and the menu reach the host's commands.
#include "KitViewFixture.h"
#include "LedgerRowFixture.h"
#include "entryrows/ActivityTimelineSummary.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EntryRowsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray rowsQml = "import Velto.EntryRows\n"
                           "Column {\n"
                           "required property var rows\n"
                           "padding: 12; spacing: 8\n"
                           "Repeater { model: rows\n"
                           "LedgerEntryRow { required property var modelData; required property int index\n"
                           "objectName: \"row\" + index; row: modelData; width: 536 } }\n"
                           "}\n";

TimelineSession session(const QDateTime &from, int minutes, const QString &app, const QString &type,
    std::optional<QString> title = std::nullopt)
{
    TimelineSession s;
    s.startedAt = from;
    s.endedAt = from.addSecs(minutes * 60);
    s.appName = app;
    s.bundleIdentifier = u"org.example."_s + app.toLower();
    s.workTypeRaw = type;
    s.windowTitle = std::move(title);
    return s;
}

struct RowsScene {
    LedgerRowFixture f;
    std::vector<std::unique_ptr<LedgerEntryRowModel>> rows;

    RowsScene()
    {
        Client *client = f.addClient(u"Acme"_s);
        Project *site = f.addProject(u"Website"_s, client);
        TaskItem *design
            = f.addScopedTask({u"Design review"_s, site, 60, f.userId, f.workspaceId, false, u"#5856D6"_s});
        TaskItem *invoices
            = f.addScopedTask({u"Invoices"_s, nullptr, 60, f.userId, f.workspaceId, false, u"#FF9500"_s});
        TaskItem *copy
            = f.addScopedTask({u"Copywriting"_s, site, 60, f.userId, f.workspaceId, false, u"#34C759"_s});
        f.engine->start(*design);
        f.advance(3725);
        TimeEntry *running = f.engine->currentEntry();
        running->setNote(u"Header layout"_s);
        f.context().save(u"note"_s);
        TimeEntry *invoiced = f.addEntry({invoices, 240, 5400, {}, u"invoiced"_s, {}});
        TimeEntry *paid = f.addEntry({copy, 180, 3600, {}, u"paid"_s, u"Landing page"_s});
        TimeEntry *plain = f.addEntry({nullptr, 120, 900, {}, {}, {}});

        for (TimeEntry *entry : {running, invoiced, paid, plain}) {
            rows.push_back(f.row(entry));
            LedgerEntryRowModel *row = rows.back().get();
            row->setOffersToggleExpanded(entry != plain);
            row->setOffersEdit(true);
            row->setOffersTaskEdit(true);
            row->setOffersDelete(!entry->isRunning());
            QObject::connect(row, &LedgerEntryRowModel::toggleExpandedRequested, row,
                [row] { row->setExpanded(!row->expanded()); });
        }
        const QDateTime start = paid->startedAt();
        std::vector<TimelineSession> sessions {session(start, 35, u"Editor"_s, u"writing"_s, u"landing.md"_s),
            session(start.addSecs(35 * 60), 15, u"Browser"_s, u"research"_s, u"Competitor pages"_s),
            session(start.addSecs(50 * 60), 8, u"Mail"_s, u"communication"_s)};
        rows[2]->setActivitySummary(ActivityTimelineSummary::build(*paid, sessions, f.clock.now()));
        rows[2]->setExpanded(true);
    }

    QVariantMap properties()
    {
        QVariantList list;
        for (const auto &row : rows)
            list.append(QVariant::fromValue(row.get()));
        return {{u"rows"_s, list}};
    }
};

} // namespace

class EntryRowViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void rowsAsDrawn()
    {
        for (const bool dark : {false, true}) {
            RowsScene scene;
            KitViewFixture kit;
            kit.applyScheme(dark);
            auto view = kit.show(rowsQml, QSize(560, 640), scene.properties());
            QVERIFY(view);
            QQuickItem *running = kit.item(*view, u"row0"_s);
            QQuickItem *invoiced = kit.item(*view, u"row1"_s);
            QQuickItem *paid = kit.item(*view, u"row2"_s);
            QQuickItem *plain = kit.item(*view, u"row3"_s);

            QCOMPARE(KitViewFixture::find(running, u"endTime"_s)->property("text").toString(), u"--:--"_s);
            QCOMPARE(KitViewFixture::find(running, u"duration"_s)->property("text").toString(), u"1:02:05"_s);
            QVERIFY(!KitViewFixture::find(running, u"billingMark"_s)->isVisible());
            QCOMPARE(KitViewFixture::find(running, u"clientProjectLine"_s)->property("text").toString(),
                u"Acme - Website"_s);
            QVERIFY(KitViewFixture::find(invoiced, u"billingMark"_s)->isVisible());
            QVERIFY(KitViewFixture::find(paid, u"billingMark"_s)->isVisible());
            const QColor orange
                = KitViewFixture::find(invoiced, u"billingMark"_s)->property("foreground").value<QColor>();
            const QColor green
                = KitViewFixture::find(paid, u"billingMark"_s)->property("foreground").value<QColor>();
            QVERIFY(orange.red() > orange.green() && green.green() > green.red());
            QVERIFY(!KitViewFixture::find(invoiced, u"clientProjectLine"_s)->isVisible());
            QVERIFY(!KitViewFixture::find(plain, u"chevron"_s)->isVisible());
            QCOMPARE(KitViewFixture::find(plain, u"taskName"_s)->property("text").toString(), u"Untitled"_s);

            // The expanded row draws its timeline; no associations were passed, so no picker. Rows
            // not expanded hold no pane at all.
            QVERIFY(!KitViewFixture::find(invoiced, u"expandedPane"_s));
            QVERIFY(KitViewFixture::find(paid, u"activityPane"_s)->isVisible());
            QVERIFY(!KitViewFixture::find(paid, u"expansionPicker"_s)->isVisible());
            QCOMPARE(KitViewFixture::find(paid, u"appRows"_s)->property("count").toInt(), 3);
            QCOMPARE(KitViewFixture::find(paid, u"segments"_s)->property("count").toInt(), 3);
            KitViewFixture::save(*view, u"ledgerrows-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    void gesturesReachTheHost()
    {
        RowsScene scene;
        KitViewFixture kit;
        auto view = kit.show(rowsQml, QSize(560, 640), scene.properties());
        QVERIFY(view);
        QQuickItem *invoiced = kit.item(*view, u"row1"_s);
        QQuickItem *plain = kit.item(*view, u"row3"_s);
        LedgerEntryRowModel *invoicedRow = scene.rows[1].get();

        // A tap expands; without a summary the pane says nothing was captured.
        KitViewFixture::click(*view, KitViewFixture::find(invoiced, u"taskName"_s));
        QVERIFY(invoicedRow->expanded());
        QTRY_VERIFY(KitViewFixture::find(invoiced, u"noTimeline"_s)->isVisible());
        QTRY_COMPARE(KitViewFixture::find(invoiced, u"chevron"_s)->property("rotation").toReal(), 90.0);

        // Without an expand command a tap asks to edit.
        QSignalSpy edits(scene.rows[3].get(), &LedgerEntryRowModel::editRequested);
        KitViewFixture::click(*view, KitViewFixture::find(plain, u"taskName"_s));
        QCOMPARE(edits.count(), 1);

        // From the keyboard: Return on the focused row is a tap.
        invoiced->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(!invoicedRow->expanded());

        // A right click opens the menu, made at that first opening; a row without a task has no
        // "Edit Task".
        QVERIFY(!plain->findChild<QObject *>(u"contextMenu"_s));
        const QQuickItem *name = KitViewFixture::find(plain, u"taskName"_s);
        QTest::mouseClick(view.get(), Qt::RightButton, {}, name->mapToScene(QPointF(4, 4)).toPoint());
        QObject *menu = plain->findChild<QObject *>(u"contextMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(!menu->findChild<QObject *>(u"menuEditTask"_s)->property("visible").toBool());
        QVERIFY(menu->findChild<QObject *>(u"menuEditEntry"_s)->property("visible").toBool());
        QVERIFY(menu->findChild<QObject *>(u"menuDelete"_s)->property("visible").toBool());
        QSignalSpy deletes(scene.rows[3].get(), &LedgerEntryRowModel::deleteRequested);
        QMetaObject::invokeMethod(menu->findChild<QObject *>(u"menuDelete"_s), "triggered");
        QCOMPARE(deletes.count(), 1);
    }
};

QTEST_MAIN(EntryRowViewsTest)
#include "tst_entryrowviews.moc"
