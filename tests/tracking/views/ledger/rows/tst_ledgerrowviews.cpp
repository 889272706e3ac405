// The running entry's task associations pane in its ledger row, light and dark, and attaching from it.
#include "AssociationsFixture.h"
#include "KitViewFixture.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EntryRowsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Tracking_LedgerRowsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray associationsQml
    = "import Velto.EntryRows\n"
      "import Velto.Tracking.LedgerRows\n"
      "Column {\n"
      "id: root\n"
      "required property var runningRow\n"
      "required property var associations\n"
      "padding: 12\n"
      "LedgerEntryRow { objectName: \"running\"; row: root.runningRow; width: 536\n"
      "selectedExpansionTab: \"taskAssociations\"\n"
      "taskAssociations: Component { RunningEntryTaskAssociationsView { associations: root.associations } } "
      "}\n"
      "}\n";

} // namespace

class LedgerRowViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void associationsTabAsDrawn()
    {
        for (const bool dark : {false, true}) {
            AssociationsFixture f;
            f.design->setNote(u"Imported from linear: https://linear.app/acme/issue/ENG-7"_s);
            f.context().save(u"note"_s);
            QList<WorkManagementAssociationSuggestion> items {
                AssociationsFixture::suggestion(u"1"_s, u"Hero banner"_s, WorkManagementProvider::Linear,
                    u"Website"_s, u"https://linear.app/acme/issue/ENG-8"_s, u"ENG-8"_s),
                AssociationsFixture::suggestion(u"2"_s, u"Brand refresh"_s, WorkManagementProvider::Asana,
                    u"Marketing"_s, u"file:///home/ann/brand.txt"_s),
            };
            items[0].issue.state = WorkManagementExternalIssueState {u"In Progress"_s};
            f.work.suggestionsByProject.insert(*f.website->supabaseId(), items);
            TimeEntry *entry = f.run(f.design);
            f.advance(1500);
            auto row = f.row(entry);
            row->setOffersToggleExpanded(true);
            row->setExpanded(true);
            RunningEntryTaskAssociationsModel associations(entry, f.services());
            QTRY_VERIFY(!associations.isLoading());

            KitViewFixture kit;
            kit.applyScheme(dark);
            auto view = kit.show(associationsQml, QSize(560, 420),
                {{u"runningRow"_s, QVariant::fromValue(row.get())},
                    {u"associations"_s, QVariant::fromValue(&associations)}});
            QVERIFY(view);
            QQuickItem *running = kit.item(*view, u"running"_s);
            QVERIFY(KitViewFixture::find(running, u"expansionPicker"_s)->isVisible());
            QVERIFY(!KitViewFixture::find(running, u"noTimeline"_s)->isVisible());
            QQuickItem *linked = KitViewFixture::find(running, u"linkedRepeater"_s);
            QQuickItem *suggested = KitViewFixture::find(running, u"suggestionRepeater"_s);
            QCOMPARE(linked->property("count").toInt(), 1);
            QCOMPARE(suggested->property("count").toInt(), 2);
            QVERIFY(KitViewFixture::find(running, u"linkedMark"_s)->isVisible());
            KitViewFixture::save(
                *view, u"ledgerrow-associations-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    void attachFromThePane()
    {
        AssociationsFixture f;
        f.work.suggestionsByProject.insert(*f.website->supabaseId(),
            {AssociationsFixture::suggestion(u"1"_s, u"Hero banner"_s, WorkManagementProvider::Linear,
                u"Website"_s, u"file:///home/ann/brand.txt"_s)});
        TimeEntry *entry = f.run(f.design);
        auto row = f.row(entry);
        row->setExpanded(true);
        RunningEntryTaskAssociationsModel associations(entry, f.services());
        QTRY_VERIFY(!associations.isLoading());
        KitViewFixture kit;
        auto view = kit.show(associationsQml, QSize(560, 420),
            {{u"runningRow"_s, QVariant::fromValue(row.get())},
                {u"associations"_s, QVariant::fromValue(&associations)}});
        QVERIFY(view);
        QQuickItem *running = kit.item(*view, u"running"_s);
        // A file link gets no open button.
        QVERIFY(!KitViewFixture::find(running, u"openButton"_s)->isVisible());

        // Without an integration the import fails: with nothing linked the red notice stands in for
        // the lists, the item stays suggested and the entry keeps its task.
        KitViewFixture::click(*view, KitViewFixture::find(running, u"attachButton"_s));
        QTRY_VERIFY(!associations.attaching());
        QQuickItem *notice = KitViewFixture::find(running, u"notice"_s);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(KitViewFixture::find(notice, u"noticeText"_s)->property("text").toString(),
            *associations.errorMessage());
        QCOMPARE(associations.suggestions().size(), size_t(1));
        QCOMPARE(entry->task(), f.design);
    }
};

QTEST_MAIN(LedgerRowViewsTest)
#include "tst_ledgerrowviews.moc"
