// The summary strip as a person meets it, offscreen, light and dark: a member's cards, an owner's
// with amounts, and the pending-upload bar with its error and Retry. Screenshots land in the build
// folder for a look by eye; any QML warning fails.
#include "KitViewFixture.h"
#include "SummaryFixture.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SummaryPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray summaryQml = "import Velto.Summary\n"
                              "Item {\n"
                              "id: root\n"
                              "required property SummaryModel model\n"
                              "SummaryView { anchors.left: parent.left; anchors.right: parent.right;"
                              " model: root.model }\n"
                              "}\n";

} // namespace

class TestSummaryView : public QObject {
    Q_OBJECT

    static QStringList texts(QQuickItem *from, const QString &name)
    {
        QStringList found;
        if (from->objectName() == name && from->isVisible())
            found.append(from->property("text").toString());
        for (QQuickItem *child : from->childItems())
            found += texts(child, name);
        return found;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void cardsAndPendingBar_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("amounts");
        QTest::addRow("member") << u"member"_s << QStringList {};
        QTest::addRow("owner") << u"owner"_s << QStringList {u"$0.00"_s, u"$0.00"_s, u"$0.00"_s};
    }

    void cardsAndPendingBar()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, amounts);

        for (const bool dark : {false, true}) {
            KitViewFixture::applyScheme(dark);
            SummaryLaunch launch(role);
            KitViewFixture kit;
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            auto view = kit.show(
                summaryQml, QSize(320, 110), {{u"model"_s, QVariant::fromValue(launch.summary.get())}});
            QVERIFY(view);
            // On screen, as the open popover tells it: a hidden strip does not follow the store.
            launch.summary->appeared();
            QQuickItem *root = view->rootObject();
            const auto save = [&](const QString &state) {
                KitViewFixture::save(
                    *view, u"summary-%1-%2-%3.png"_s.arg(role, state, dark ? u"dark"_s : u"light"_s));
            };

            QCOMPARE(
                texts(root, u"cardTitle"_s), (QStringList {u"TODAY"_s, u"THIS WEEK"_s, u"THIS MONTH"_s}));
            QCOMPARE(texts(root, u"cardTotal"_s), (QStringList {u"00:00"_s, u"00:00"_s, u"00:00"_s}));
            QCOMPARE(texts(root, u"cardAmount"_s), amounts);
            QCOMPARE(texts(root, u"cardChange"_s), (QStringList {u"≈"_s, u"≈"_s, u"≈"_s}));
            QVERIFY(!KitViewFixture::item(*view, u"pendingSyncBar"_s)->isVisible());
            save(u"no-pending"_s);

            TimeEntry *entry = launch.addPendingHour();
            entry->setLastSyncError(u"The server could not be reached."_s);
            launch.timer.engine->save(u"test error"_s);
            QVERIFY(KitViewFixture::item(*view, u"pendingSyncBar"_s)->isVisible());
            QCOMPARE(texts(root, u"pendingCountText"_s), QStringList {u"1 entry pending sync"_s});
            QCOMPARE(texts(root, u"pendingErrorText"_s), QStringList {u"The server could not be reached."_s});
            QCOMPARE(texts(root, u"cardTotal"_s).first(), u"01:00"_s);
            QCOMPARE(texts(root, u"cardChange"_s).first(), u"+1h00m"_s);
            save(u"pending"_s);

            KitViewFixture::click(*view, KitViewFixture::item(*view, u"retryButton"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!KitViewFixture::item(*view, u"pendingSyncBar"_s)->isVisible(), 10000);
            QLocale::setDefault(QLocale::c());
        }
    }
};

QTEST_MAIN(TestSummaryView)
#include "tst_summaryview.moc"
