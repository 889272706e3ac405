// The running and stopped task cards as drawn: colours from the task's colour, the gap without
// a second line, and a note editor that reports only what a person types.
#include "KitViewFixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskCardsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray cards
    = "import Velto.TaskCards\n"
      "Column {\n"
      "padding: 12; spacing: 12\n"
      "RunningTaskCardView { objectName: \"running\"; width: 320; taskName: \"Design review\"\n"
      "colorHex: \"#FFCC00\"; clockText: \"01:02:05\"; startTimeText: \"9:41\"\n"
      "subtitle: \"Acme · Website\"; noteText: \"Header layout\"; entryId: \"a\" }\n"
      "RunningTaskCardView { objectName: \"runningSelected\"; width: 320; taskName: \"Design review\"\n"
      "colorHex: \"#FFCC00\"; clockText: \"01:02:05\"; startTimeText: \"9:41\"; isSelected: true\n"
      "subtitle: \"Acme · Website\" }\n"
      "StoppedTaskCardView { objectName: \"stopped\"; width: 320; taskName: \"Invoices\"\n"
      "colorHex: \"#007AFF\"; clockText: \"00:15:00\" }\n"
      "StoppedTaskCardView { objectName: \"stoppedSelected\"; width: 320; taskName: \"Invoices\"\n"
      "colorHex: \"#007AFF\"; clockText: \"00:15:00\"; subtitle: \"Website\"; isSelected: true }\n"
      "}\n";

QColor colorOf(QQuickItem *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

} // namespace

class TaskCardViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void cardsTakeTheirColoursFromTheTask()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            auto view = f.show(cards, QSize(344, 640));
            QVERIFY(view);
            QQuickItem *running = f.item(*view, u"running"_s);
            QQuickItem *runningSelected = f.item(*view, u"runningSelected"_s);
            QQuickItem *stopped = f.item(*view, u"stopped"_s);
            QQuickItem *stoppedSelected = f.item(*view, u"stoppedSelected"_s);

            // Unselected cards sit on the plum base whatever the scheme; yellow makes black text only when
            // selected.
            QCOMPARE(colorOf(stopped).rgb(), QColor::fromRgbF(0.14f, 0.11f, 0.16f).rgb());
            QCOMPARE(colorOf(KitViewFixture::find(running, u"cardTitle"_s)).rgb(), QColor(Qt::white).rgb());
            QCOMPARE(colorOf(KitViewFixture::find(runningSelected, u"cardTitle"_s)).rgb(),
                QColor(Qt::black).rgb());
            QCOMPARE(colorOf(runningSelected).rgb(), QColor(0xFF, 0xCC, 0x00).rgb());
            QCOMPARE(colorOf(stoppedSelected).rgb(), QColor(0x00, 0x7A, 0xFF).rgb());
            QCOMPARE(colorOf(KitViewFixture::find(stoppedSelected, u"cardTitle"_s)).rgb(),
                QColor(Qt::white).rgb());
            // The unselected running card tints the base with its colour.
            QVERIFY(colorOf(running).red() > colorOf(stopped).red());

            // No second line: a gap of 12 (stopped) or 10 (running) points stands in for it.
            QVERIFY(!KitViewFixture::find(stopped, u"cardSubtitle"_s)->isVisible());
            QCOMPARE(KitViewFixture::find(stopped, u"cardSubtitleGap"_s)->height(), 12.0);
            QVERIFY(KitViewFixture::find(running, u"cardSubtitle"_s)->isVisible());
            QCOMPARE(KitViewFixture::find(runningSelected, u"notePlaceholder"_s)->isVisible(), true);
            QCOMPARE(KitViewFixture::find(running, u"notePlaceholder"_s)->isVisible(), false);
            KitViewFixture::save(*view, u"taskcards-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    void noteEditorReportsTypingOnly()
    {
        KitViewFixture f;
        f.applyScheme(true);
        auto view = f.show(cards, QSize(344, 640));
        QVERIFY(view);
        QQuickItem *running = f.item(*view, u"running"_s);
        QQuickItem *editor = KitViewFixture::find(running, u"noteEditor"_s);
        QSignalSpy edits(running, SIGNAL(noteEdited(QString)));
        QSignalSpy selects(running, SIGNAL(select()));
        QCOMPARE(editor->property("text").toString(), u"Header layout"_s);

        // A tap on the note row focuses the editor and does not select the card.
        KitViewFixture::click(*view, KitViewFixture::find(running, u"noteRow"_s));
        QTRY_VERIFY(editor->hasActiveFocus());
        QCOMPARE(selects.count(), 0);
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        KitViewFixture::type(*view, u"!"_s);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toString(), u"Header layout!"_s);
        running->setProperty("noteText", u"Header layout!"_s);
        QCOMPARE(edits.count(), 1);

        // Another entry runs: its note loads, nothing is reported and the focus goes.
        running->setProperty("noteText", u"Other note"_s);
        running->setProperty("entryId", u"b"_s);
        QCOMPARE(editor->property("text").toString(), u"Other note"_s);
        QVERIFY(!editor->hasActiveFocus());
        QCOMPARE(edits.count(), 1);

        // Tapping the title selects; the round button only stops.
        QSignalSpy stops(running, SIGNAL(stop()));
        KitViewFixture::click(*view, KitViewFixture::find(running, u"cardTitle"_s));
        QCOMPARE(selects.count(), 1);
        KitViewFixture::click(*view, KitViewFixture::find(running, u"stopButton"_s));
        QCOMPARE(stops.count(), 1);
        QCOMPARE(selects.count(), 1);
    }
};

QTEST_MAIN(TaskCardViewsTest)
#include "tst_taskcardviews.moc"
