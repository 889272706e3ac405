// The association sheet as a person meets it, offscreen, light and dark, over the real service and
// the local backend's stand-in: the three modes, a preselected pair, a member's sheet, no client
// offered, the error box, an item without project or identifier, a long title; Tab, Escape and
// Return. Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "AssociationFixture.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_WorkManagementPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetQml = "import Velto.WorkManagement\n"
                            "Item {\n"
                            "    id: root\n"
                            "    required property ExternalWorkAssociationModel sheetModel\n"
                            "    ExternalWorkProjectAssociationSheet {\n"
                            "        objectName: \"sheet\"\n"
                            "        x: 20; y: 20\n"
                            "        width: implicitWidth; height: implicitHeight\n"
                            "        model: root.sheetModel\n"
                            "        focus: true\n"
                            "    }\n"
                            "}\n";

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

} // namespace

class ExternalWorkAssociationViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AssociationFixture> f;
    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(ExternalWorkAssociationModel &model)
    {
        return kit.show(sheetQml, QSize(540, 640), {{u"sheetModel"_s, QVariant::fromValue(&model)}});
    }

    /// The window cut to the sheet's height, as the popup that presents it is.
    static void save(QQuickView &view, const QString &name)
    {
        QQuickItem *sheet = KitViewFixture::item(view, u"sheet"_s);
        QTRY_COMPARE(int(sheet->height()), int(sheet->implicitHeight()));
        QVERIFY(FrameWaits::waitForSettledFrame(view));
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        const QImage shot = view.grabWindow().copy(0, 0, 540, int(sheet->implicitHeight()) + 40);
        QVERIFY(shot.save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
    }

    static QString text(QQuickView &view, const QString &name)
    {
        return KitViewFixture::item(view, name)->property("text").toString();
    }
    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item && item->isVisible();
    }
    static bool enabled(QQuickView &view, const QString &name)
    {
        return KitViewFixture::item(view, name)->isEnabled();
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<AssociationFixture>();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
    }

    void modes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("startTimer");
        QTest::addColumn<bool>("mapOnly");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("primary");
        for (const bool dark : {false, true}) {
            QTest::addRow("map %s", qPrintable(scheme(dark)))
                << dark << false << true << u"Map external project"_s << u"Save Map"_s;
            QTest::addRow("start %s", qPrintable(scheme(dark)))
                << dark << true << false << u"Choose project and start timer"_s << u"Import & Start Timer"_s;
            QTest::addRow("import %s", qPrintable(scheme(dark)))
                << dark << false << false << u"Choose project to import"_s << u"Import"_s;
        }
    }
    void modes()
    {
        QFETCH(bool, dark);
        QFETCH(bool, startTimer);
        QFETCH(bool, mapOnly);
        QFETCH(QString, title);
        QFETCH(QString, primary);
        KitViewFixture::applyScheme(dark);
        const WorkManagementExternalIssue issue = f->issueIn(u"Mobile App"_s);
        auto model = f->sheet(issue, startTimer, mapOnly);
        auto view = show(*model);
        QVERIFY(view);
        QCOMPARE(text(*view, u"sheetTitle"_s), title);
        QCOMPARE(text(*view, u"primaryButton"_s), primary);
        QCOMPARE(text(*view, u"itemLine"_s), *issue.identifier + u" · "_s + issue.title);
        QCOMPARE(text(*view, u"metaLine"_s), u"Linear meta: Mobile App"_s);
        QCOMPARE(shown(*view, u"rememberToggle"_s), !mapOnly);
        if (!mapOnly)
            QCOMPARE(text(*view, u"rememberToggle"_s),
                u"Remember this mapping for future Linear items in Mobile App"_s);
        QVERIFY(!shown(*view, u"errorBox"_s));
        QVERIFY(!enabled(*view, u"primaryButton"_s));
        QVERIFY(enabled(*view, u"clientPicker"_s));
        QVERIFY(!enabled(*view, u"projectPicker"_s));
        const QString mode = mapOnly ? u"map"_s : (startTimer ? u"start"_s : u"import"_s);
        save(*view, u"association-%1-%2.png"_s.arg(mode, scheme(dark)));
    }

    void cases_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        for (const bool dark : {false, true}) {
            for (const QString &name :
                {u"preselected"_s, u"member"_s, u"noclient"_s, u"error"_s, u"bare"_s, u"longtitle"_s})
                QTest::addRow("%s %s", qPrintable(name), qPrintable(scheme(dark))) << dark << name;
        }
    }
    void cases()
    {
        QFETCH(bool, dark);
        QFETCH(QString, name);
        KitViewFixture::applyScheme(dark);
        WorkManagementExternalIssue issue = f->issueIn(u"Mobile App"_s);
        if (name == u"preselected"_s)
            issue = f->issueIn(u"Brand Refresh"_s);
        if (name == u"member"_s)
            f = std::make_unique<AssociationFixture>(u"member"_s);
        if (name == u"noclient"_s) {
            for (Project *project : f->context().fetch<Project>())
                project->setArchived(true);
            f->context().save(u"archive"_s);
        }
        if (name == u"bare"_s) {
            issue = f->issueIn(std::nullopt);
            issue.identifier.reset();
        }
        if (name == u"longtitle"_s)
            issue.title = u"Rework the onboarding flow so that invited teammates land on their first project "
                          u"with the right permissions, <b>sample data</b> and a guided tour of the timer"_s;
        auto model = f->sheet(issue, true, false);
        auto view = show(*model);
        QVERIFY(view);

        if (name == u"preselected"_s) {
            QCOMPARE(KitViewFixture::item(*view, u"clientPicker"_s)->property("displayText").toString(),
                u"Northwind Studio"_s);
            QCOMPARE(KitViewFixture::item(*view, u"projectPicker"_s)->property("displayText").toString(),
                u"Brand Refresh"_s);
            QVERIFY(enabled(*view, u"primaryButton"_s));
        }
        if (name == u"member"_s)
            QVERIFY(!shown(*view, u"rememberToggle"_s));
        if (name == u"noclient"_s) {
            QVERIFY(!enabled(*view, u"clientPicker"_s));
            QVERIFY(!enabled(*view, u"projectPicker"_s));
            QVERIFY(!enabled(*view, u"primaryButton"_s));
        }
        if (name == u"error"_s) {
            model->submit();
            QTRY_VERIFY(shown(*view, u"errorBox"_s));
            QCOMPARE(
                text(*view, u"errorText"_s), u"Choose a Velto client before importing this Linear item."_s);
        }
        if (name == u"bare"_s) {
            QCOMPARE(text(*view, u"itemLine"_s), issue.title);
            QCOMPARE(text(*view, u"metaLine"_s), u"Linear meta: No project"_s);
            QVERIFY(!shown(*view, u"rememberToggle"_s));
        }
        if (name == u"longtitle"_s) {
            auto *line = KitViewFixture::item(*view, u"itemLine"_s);
            QCOMPARE(line->property("textFormat").toInt(), int(Qt::PlainText));
            QVERIFY(line->property("lineCount").toInt() > 1);
        }
        // The window follows the sheet's height, as the popup that presents it does.
        save(*view, u"association-%1-%2.png"_s.arg(name, scheme(dark)));
    }

    void keyboard()
    {
        auto model = f->sheet(f->issueIn(u"Brand Refresh"_s), false, true);
        auto view = show(*model);
        QVERIFY(view);
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_COMPARE(view->activeFocusItem()->objectName(), u"clientPicker"_s);
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            reached.append(view->activeFocusItem()->objectName());
        }
        QCOMPARE(reached, (QStringList {u"projectPicker"_s, u"cancelButton"_s, u"primaryButton"_s}));

        // Return runs the primary button, wherever the focus is: the map is saved and the sheet
        // asks to close.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QCOMPARE(view->activeFocusItem()->objectName(), u"clientPicker"_s);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f->dismissed, 1, 10000);
        QCOMPARE(f->finished.size(), 1);
        QVERIFY(f->finished.first().successMessage);

        // The toggle is in the chain of an import sheet; Return does nothing while the button is
        // disabled, and Escape cancels.
        auto import = f->sheet(f->issueIn(u"Mobile App"_s), true, false);
        auto second = show(*import);
        second->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(second.get()));
        QTRY_COMPARE(second->activeFocusItem()->objectName(), u"clientPicker"_s);
        QTest::keyClick(second.get(), Qt::Key_Tab);
        QCOMPARE(second->activeFocusItem()->objectName(), u"rememberToggle"_s);
        QTest::keyClick(second.get(), Qt::Key_Return);
        QCOMPARE(f->finished.size(), 1);
        QVERIFY(!import->errorMessage());
        QTest::keyClick(second.get(), Qt::Key_Escape);
        QCOMPARE(f->cancelled, 1);
    }
};

QTEST_MAIN(ExternalWorkAssociationViewTest)
#include "tst_externalworkassociationview.moc"
