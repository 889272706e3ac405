// The report sheets and the AI tab as a person meets them, offscreen, light and dark: the picker
// empty, without an equivalent report and with a pair; a comparison with a fallback story and its
// differences marked; the sharing sheet not synced, ready, generating, failed, with its link and
// just copied; the template sheet; the AI tab by default and weekly. Escape closes each sheet.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "AIReportFlowFixture.h"
#include "KitViewFixture.h"
#include "ReportSheetsFixture.h"
#include "ScriptedSavePanel.h"
#include "ai/AIReportPreferences.h"
#include "ai/views/screen/sheets/AIReportComparisonModel.h"
#include "ai/views/screen/sheets/AIReportComparisonPickerModel.h"
#include "ai/views/screen/sheets/AIReportSharingModel.h"
#include "ai/views/screen/sheets/SaveTemplateModel.h"
#include "ai/views/settings/AISettingsTabModel.h"
#include "settings/SettingsEnvironment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportSheetsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AISettingsPlugin)

using namespace Qt::StringLiterals;

namespace {

QByteArray sheetQml(const char *type)
{
    return "import Velto.AIReportSheets\n"
           "Rectangle { required property var sheetModel; color: AppColorScheme.window\n"
        + QByteArray(type)
        + " { objectName: \"sheet\"; anchors.centerIn: parent; model: sheetModel; focus: true } }\n";
}

const QByteArray tokenPath = "/rest/v1/rpc/ai_report_create_sharing_token";

// The AI tab's sections on the settings window's tab page, as the app puts them.
const QByteArray aiTabPageQml = "import QtQuick\nimport QtQuick.Layouts\nimport Velto.Settings\n"
                                "import Velto.AISettings\n"
                                "Item { id: tab; required property SettingsEnvironment environment\n"
                                "SettingsTabPage { anchors.fill: parent\n"
                                "  AISettingsTab { Layout.fillWidth: true\n"
                                "    ai: AISettingsTabModel { objectName: \"aiSettingsModel\";"
                                " environment: tab.environment; shown: tab.visible } } } }\n";

} // namespace

class ReportSheetViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<ReportSheetsFixture> data;
    std::unique_ptr<AIReportFlowFixture> backend;
    bool dark = false;

    std::unique_ptr<QQuickView> showSheet(const char *type, QObject *model, QSize size)
    {
        return kit.show(sheetQml(type), size, {{u"sheetModel"_s, QVariant::fromValue(model)}});
    }

    QString shot(const QString &name) const { return name + (dark ? u"-dark.png"_s : u"-light.png"_s); }

    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *found = KitViewFixture::item(view, name);
        return found && found->isVisible();
    }

    /// A synced report whose backend row is its own id.
    AIReport *synced(const QString &title)
    {
        AIReport::Values values;
        values.supabaseId = values.id;
        values.isSyncedToCloud = true;
        return data->report(title, values);
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        data = std::make_unique<ReportSheetsFixture>();
        backend = std::make_unique<AIReportFlowFixture>();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        backend.reset();
        data.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("isDark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void comparisonSheets_data() { schemes_data(); }
    void comparisonSheets()
    {
        QFETCH(bool, isDark);
        dark = isDark;
        KitViewFixture::applyScheme(dark);
        AIReport *march = data->report(u"March: Acme / Site launch"_s);
        AIReport::Values quiet;
        quiet.content = u"# Only headings\n| a | b |"_s;
        quiet.clientName = u"Acme <b>Corp</b>"_s;
        quiet.isDeepAnalysis = true;
        quiet.generationMs = 1800;
        AIReport *marchAgain = data->report(u"March again, regenerated"_s, quiet);
        AIReport::Values team;
        team.reportType = u"workspace"_s;
        team.templateVersion = 3;
        AIReport *teamReport = data->report(u"Team execution"_s, team);

        AIReportComparisonPickerModel empty(&data->context(), {});
        auto view = showSheet("AIReportComparisonPickerView", &empty, {640, 470});
        QVERIFY(view);
        QVERIFY(!KitViewFixture::item(*view, u"compareButton"_s)->isEnabled());
        QVERIFY(!shown(*view, u"statusRow"_s));
        KitViewFixture::save(*view, shot(u"picker-empty"_s));

        AIReportComparisonPickerModel picker(&data->context(), {march, marchAgain, teamReport});
        view = showSheet("AIReportComparisonPickerView", &picker, {640, 470});
        QVERIFY(view);
        picker.chooseFirst(3);
        QTRY_VERIFY(shown(*view, u"statusRow"_s));
        KitViewFixture::save(*view, shot(u"picker-no-equivalent"_s));
        picker.chooseFirst(1);
        picker.chooseSecond(1);
        QTRY_VERIFY(KitViewFixture::item(*view, u"compareButton"_s)->isEnabled());
        QVERIFY(!shown(*view, u"statusRow"_s));
        KitViewFixture::save(*view, shot(u"picker-pair"_s));
        QSignalSpy closed(&picker, &AIReportComparisonPickerModel::closeRequested);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);

        ScriptedSavePanel panel;
        AIReportComparisonModel comparison(&data->context(), march, marchAgain, &panel);
        view = showSheet("AIReportComparisonView", &comparison, {980, 640});
        QVERIFY(view);
        QQuickItem *rightStory
            = KitViewFixture::find(KitViewFixture::item(*view, u"right-content"_s), u"storyText"_s);
        QCOMPARE(
            rightStory->property("text").toString(), u"No narrative summary is available for this report."_s);
        QVERIFY(KitViewFixture::find(
            KitViewFixture::item(*view, u"right-content-header"_s), u"deepAnalysisMark"_s)
                    ->isVisible());
        QVERIFY(!KitViewFixture::find(
            KitViewFixture::item(*view, u"left-content-header"_s), u"deepAnalysisMark"_s)
                     ->isVisible());
        KitViewFixture::save(*view, shot(u"comparison-differences"_s));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"diffToggle"_s));
        QCOMPARE(comparison.showDiffHighlight(), false);
        QCOMPARE(
            KitViewFixture::item(*view, u"diffToggle"_s)->property("text").toString(), u"Show Differences"_s);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"exportButton"_s));
        QCOMPARE(panel.requests.size(), 1);
        QCOMPARE(panel.requests.first().suggestedName,
            u"comparison_March- Acme - Site launch_vs_March again, regenerated.md"_s);
        QSignalSpy comparisonClosed(&comparison, &AIReportComparisonModel::closeRequested);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(comparisonClosed.size(), 1);
        view.reset();
    }

    void sharingSheet_data() { schemes_data(); }
    void sharingSheet()
    {
        QFETCH(bool, isDark);
        dark = isDark;
        KitViewFixture::applyScheme(dark);
        const QSize size {480, 500};
        AIReport *pending = data->report(u"March for <i>Acme</i>, still uploading"_s);
        AIReportSharingModel notSynced(&data->context(), pending, backend->client.get());
        auto view = showSheet("AIReportSharingView", &notSynced, size);
        QVERIFY(view);
        QVERIFY(shown(*view, u"syncNotice"_s));
        QVERIFY(!KitViewFixture::item(*view, u"createButton"_s)->isEnabled());
        KitViewFixture::save(*view, shot(u"sharing-not-synced"_s));

        AIReport *report = synced(u"March for Acme"_s);
        AIReportSharingModel sheet(&data->context(), report, backend->client.get());
        sheet.setCopiedToastMs(60000);
        view = showSheet("AIReportSharingView", &sheet, size);
        QVERIFY(view);
        QVERIFY(!shown(*view, u"syncNotice"_s));
        QVERIFY(KitViewFixture::item(*view, u"createButton"_s)->isEnabled());
        KitViewFixture::save(*view, shot(u"sharing-ready"_s));

        backend->server.script(tokenPath, {{.hold = true}});
        sheet.createShareLink();
        QTRY_VERIFY(shown(*view, u"generatingSpinner"_s));
        QVERIFY(!KitViewFixture::item(*view, u"createButton"_s)->isEnabled());
        KitViewFixture::save(*view, shot(u"sharing-generating"_s));

        AIReportSharingModel failing(&data->context(), report, backend->client.get());
        backend->server.script(tokenPath,
            {{403,
                R"({"code":"42501","message":"not authorized to share this report","details":null,"hint":null})"}});
        view = showSheet("AIReportSharingView", &failing, size);
        QVERIFY(view);
        failing.createShareLink();
        QTRY_VERIFY(shown(*view, u"errorRow"_s));
        QCOMPARE(failing.shareError(), u"You are not authorized to share reports from this workspace."_s);
        KitViewFixture::save(*view, shot(u"sharing-error"_s));

        AIReportSharingModel linked(&data->context(), report, backend->client.get());
        linked.setCopiedToastMs(60000);
        backend->server.script(tokenPath,
            {{200,
                R"([{"token":"q7Xz0bR4nYVw2mKpLs9TgH1cJe6aUdFo3iN5yBvEtWk","expires_at":"2026-03-20T10:00:00.000Z","report_id":"r"}])"}});
        view = showSheet("AIReportSharingView", &linked, size);
        QVERIFY(view);
        linked.createShareLink();
        QTRY_VERIFY(shown(*view, u"linkSection"_s));
        QVERIFY(!shown(*view, u"buttonRow"_s));
        QVERIFY(shown(*view, u"doneButton"_s));
        QQuickItem *linkText = KitViewFixture::item(*view, u"linkText"_s);
        // Two lines show, cut in the middle; the whole link stays behind them.
        QVERIFY(linkText->property("text").toString().contains(u"\u2026"_s));
        QVERIFY(linkText->property("lineCount").toInt() <= 2);
        QVERIFY(linkText->property("whole").toString().endsWith(
            u"/functions/v1/shared-report?token=q7Xz0bR4nYVw2mKpLs9TgH1cJe6aUdFo3iN5yBvEtWk"_s));
        KitViewFixture::save(*view, shot(u"sharing-link"_s));
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"copyButton"_s));
        QVERIFY(linked.showCopiedToast());
        QTRY_COMPARE(KitViewFixture::item(*view, u"copiedToast"_s)->opacity(), 1.0);
        KitViewFixture::save(*view, shot(u"sharing-copied"_s));
        QSignalSpy closed(&linked, &AIReportSharingModel::closeRequested);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        view.reset();
    }

    void templateSheet_data() { schemes_data(); }
    void templateSheet()
    {
        QFETCH(bool, isDark);
        dark = isDark;
        KitViewFixture::applyScheme(dark);
        SaveTemplateModel sheet(&data->context(), {});
        auto view = showSheet("SaveTemplateSheet", &sheet, {440, 260});
        QVERIFY(view);
        QVERIFY(!KitViewFixture::item(*view, u"saveButton"_s)->isEnabled());
        KitViewFixture::type(*view, u"Weekly review"_s);
        QCOMPARE(sheet.templateName(), u"Weekly review"_s);
        // Return in the field stores nothing.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(data->context().fetch<AIReportTemplate>().empty());
        QVERIFY(KitViewFixture::item(*view, u"saveButton"_s)->isEnabled());
        KitViewFixture::save(*view, shot(u"template-sheet"_s));
        QSignalSpy closed(&sheet, &SaveTemplateModel::closeRequested);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        QVERIFY(data->context().fetch<AIReportTemplate>().empty());
        view.reset();
    }

    void aiSettingsTab_data() { schemes_data(); }
    void aiSettingsTab()
    {
        QFETCH(bool, isDark);
        dark = isDark;
        KitViewFixture::applyScheme(dark);
        SettingsEnvironment::Services services;
        services.settings = &kit.settings;
        SettingsEnvironment environment(services);
        // The settings file is shared by both schemes: start from nothing written.
        kit.settings.remove(AIReportPreferences::autoReportScheduleKey);
        auto view
            = kit.show(aiTabPageQml, {720, 1000}, {{u"environment"_s, QVariant::fromValue(&environment)}});
        QVERIFY(view);
        auto *model = qobject_cast<AISettingsTabModel *>(
            view->rootObject()->findChild<QObject *>(u"aiSettingsModel"_s));
        QVERIFY(model);
        QVERIFY(!shown(*view, u"scheduleDetails"_s));
        QCOMPARE(KitViewFixture::item(*view, u"detailLevel_Standard"_s)->property("checked").toBool(), true);
        KitViewFixture::save(*view, shot(u"ai-tab-default"_s));

        model->chooseSchedule(2);
        QTRY_VERIFY(shown(*view, u"dayRow"_s));
        QCOMPARE(
            KitViewFixture::item(*view, u"hourPicker"_s)->property("currentText").toString(), u"09:00"_s);
        QCOMPARE(KitViewFixture::item(*view, u"scheduleNote"_s)->property("text").toString(),
            u"Scheduled reports aren't generated in this version of Velto; the schedule is kept."_s);
        KitViewFixture::save(*view, shot(u"ai-tab-weekly"_s));
        model->chooseSchedule(1);
        QTRY_VERIFY(!shown(*view, u"dayRow"_s));
        QVERIFY(shown(*view, u"scheduleDetails"_s));
    }
};

QTEST_MAIN(ReportSheetViewsTest)
#include "tst_reportsheetviews.moc"
