// The reports screen's sheets without a window: when two reports may be compared, the picker's
// choices and status, the comparison's texts and its exported file, and the save-template sheet's
// stored values and failed save.
#include "../../AITestMetaTypes.h"
#include "ReportSheetsFixture.h"
#include "ScriptedSavePanel.h"
#include "ai/AIReportPreferences.h"
#include "ai/report/AIReportExporter.h"
#include "ai/views/screen/sheets/AIReportComparisonModel.h"
#include "ai/views/screen/sheets/AIReportComparisonPickerModel.h"
#include "ai/views/screen/sheets/ReportComparison.h"
#include "ai/views/screen/sheets/SaveTemplateModel.h"
#include "ai/views/settings/AISettingsTabModel.h"
#include "platform/foundation/Settings.h"
#include "settings/SettingsEnvironment.h"
#include "settings/SettingsTabs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid clientA {u"11111111-1111-4111-8111-111111111111"_s};
const QUuid clientB {u"22222222-2222-4222-8222-222222222222"_s};
const QUuid projectA {u"33333333-3333-4333-8333-333333333333"_s};

/// A case's report: what differs from the fixture's defaults.
struct Shape {
    const char *start = nullptr;
    const char *end = nullptr;
    const char *type = "user";
    std::optional<QUuid> client;
    std::optional<QUuid> project;
    int templateVersion = 1;
};

AIReport::Values valuesOf(const Shape &shape)
{
    AIReport::Values values;
    if (shape.start)
        values.dateStart = ReportSheetsFixture::at(shape.start);
    if (shape.end)
        values.dateEnd = ReportSheetsFixture::at(shape.end);
    values.reportType = QString::fromLatin1(shape.type);
    values.clientId = shape.client;
    values.projectId = shape.project;
    values.templateVersion = shape.templateVersion;
    return values;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class ReportSheetModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void equivalenceComparesDaysTypeScopeAndLayout_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<Shape>("a");
        QTest::addColumn<Shape>("b");
        QTest::addColumn<bool>("equivalent");
        const Shape base;
        QTest::addRow("itself") << "UTC"_ba << base << base << true;
        QTest::addRow("other times of the same days")
            << "UTC"_ba << Shape {"2026-03-02T00:05:00.000Z", "2026-03-08T23:55:00.000Z"}
            << Shape {"2026-03-02T18:00:00.000Z", "2026-03-08T01:00:00.000Z"} << true;
        QTest::addRow("ends a minute apart across midnight")
            << "UTC"_ba << Shape {nullptr, "2026-03-08T23:59:30.000Z"}
            << Shape {nullptr, "2026-03-09T00:00:10.000Z"} << false;
        QTest::addRow("one day in Berlin, two in UTC: Berlin")
            << "Europe/Berlin"_ba << Shape {"2026-03-01T23:30:00.000Z"} << Shape {"2026-03-02T08:00:00.000Z"}
            << true;
        QTest::addRow("one day in Berlin, two in UTC: UTC")
            << "UTC"_ba << Shape {"2026-03-01T23:30:00.000Z"} << Shape {"2026-03-02T08:00:00.000Z"} << false;
        QTest::addRow("team and personal") << "UTC"_ba << Shape {.type = "workspace"} << base << false;
        QTest::addRow("type differs in case only") << "UTC"_ba << Shape {.type = "User"} << base << false;
        QTest::addRow("client and none") << "UTC"_ba << Shape {.client = clientA} << base << false;
        QTest::addRow("two clients") << "UTC"_ba << Shape {.client = clientA} << Shape {.client = clientB}
                                     << false;
        QTest::addRow("same client and project") << "UTC"_ba << Shape {.client = clientA, .project = projectA}
                                                 << Shape {.client = clientA, .project = projectA} << true;
        QTest::addRow("project and none") << "UTC"_ba << Shape {.project = projectA} << base << false;
        QTest::addRow("layouts 0 and 1") << "UTC"_ba << Shape {.templateVersion = 0} << base << false;
    }
    void equivalenceComparesDaysTypeScopeAndLayout()
    {
        QFETCH(QByteArray, zone);
        QFETCH(Shape, a);
        QFETCH(Shape, b);
        QFETCH(bool, equivalent);
        ReportSheetsFixture data;
        const AIReport *first = data.report(u"A"_s, valuesOf(a));
        const AIReport *second = data.report(u"B"_s, valuesOf(b));
        QCOMPARE(ReportComparison::areEquivalent(*first, *second, QTimeZone(zone)), equivalent);
        QCOMPARE(ReportComparison::areEquivalent(*second, *first, QTimeZone(zone)), equivalent);
    }

    void pickerNarrowsTheSecondChoiceAndSaysWhy()
    {
        ReportSheetsFixture data;
        AIReport *march = data.report(u"March"_s);
        AIReport *marchAgain = data.report(u"March again"_s);
        AIReport *team = data.report(u"Team"_s, valuesOf({.type = "workspace"}));
        AIReportComparisonPickerModel empty(&data.context(), {});
        QCOMPARE(empty.firstOptions().size(), 1);
        QCOMPARE(empty.secondPlaceholder(), u"Select the first report first\u2026"_s);
        QVERIFY(empty.statusText().isEmpty());
        QVERIFY(!empty.compareEnabled());

        AIReportComparisonPickerModel picker(&data.context(), {march, marchAgain, team});
        // The second report first: every report is offered, Compare waits for the first.
        QCOMPARE(picker.secondOptions().size(), 4);
        picker.chooseSecond(2);
        QCOMPARE(picker.second(), std::optional(marchAgain->id()));
        QVERIFY(!picker.compareEnabled());
        // An equivalent first keeps it.
        picker.chooseFirst(1);
        QCOMPARE(picker.secondPlaceholder(), u"Select a matching report\u2026"_s);
        QCOMPARE(picker.matchingReports(), std::vector<AIReport *> {marchAgain});
        QCOMPARE(picker.secondIndex(), 1);
        QVERIFY(picker.compareEnabled());
        // One that is not equivalent resets it; the team report has no partner.
        picker.chooseFirst(3);
        QCOMPARE(picker.second(), std::nullopt);
        QCOMPARE(picker.statusText(), u"No equivalent reports are available for this comparison."_s);
        QCOMPARE(picker.statusAccessibleName(), u"No equivalent reports available"_s);
        // The placeholder as first keeps the second and offers everything again.
        picker.chooseSecond(0);
        picker.setSecond(march->id());
        picker.chooseFirst(0);
        QCOMPARE(picker.second(), std::optional(march->id()));
        QCOMPARE(picker.secondOptions().size(), 4);
        // The same report on both sides: kept, refused, said.
        picker.chooseFirst(1);
        QCOMPARE(picker.second(), std::optional(march->id()));
        QCOMPARE(picker.statusText(), u"Please select two different reports to compare."_s);
        QCOMPARE(picker.statusAccessibleName(), u"Cannot compare the same report with itself"_s);
        QVERIFY(!picker.compareEnabled());
        QSignalSpy compared(&picker, &AIReportComparisonPickerModel::compared);
        picker.compare();
        QCOMPARE(compared.size(), 0);
    }

    void compareClosesFirstThenHandsOverThePairOnce()
    {
        ReportSheetsFixture data;
        AIReport *left = data.report(u"Left"_s);
        AIReport *right = data.report(u"Right"_s);
        AIReportComparisonPickerModel picker(&data.context(), {right, left});
        picker.setFirst(left->id());
        picker.setSecond(right->id());
        QStringList order;
        connect(&picker, &AIReportComparisonPickerModel::closeRequested, this, [&] { order << u"close"_s; });
        connect(&picker, &AIReportComparisonPickerModel::compared, this,
            [&](AIReport *a, AIReport *b) { order << a->title() + u"|"_s + b->title(); });
        picker.compare();
        QCOMPARE(order, (QStringList {u"close"_s, u"Left|Right"_s}));
        // A report that goes while the sheet is open no longer counts as chosen.
        data.context().remove(right);
        data.context().save(u"delete"_s);
        QVERIFY(!picker.compareEnabled());
        picker.compare();
        QCOMPARE(order.size(), 2);
    }

    void columnTextsFollowTheReport_data()
    {
        QTest::addColumn<int>("templateVersion");
        QTest::addColumn<QString>("layout");
        for (const int version : {0, 1, 4, -1})
            QTest::addRow("layout %d", version) << version << u"Full Portfolio"_s;
        QTest::addRow("layout 2") << 2 << u"Client Deep Dive"_s;
        QTest::addRow("layout 3") << 3 << u"Project Execution"_s;
    }
    void columnTextsFollowTheReport()
    {
        QFETCH(int, templateVersion);
        QFETCH(QString, layout);
        QCOMPARE(ReportComparison::layoutName(templateVersion), layout);
    }

    void scopeAndStoryFallBackAsWritten_data()
    {
        QTest::addColumn<std::optional<QString>>("client");
        QTest::addColumn<std::optional<QString>>("project");
        QTest::addColumn<QString>("scope");
        const std::optional<QString> none;
        QTest::addRow("both") << std::optional(u"Acme"_s) << std::optional(u"Site"_s) << u"Acme / Site"_s;
        QTest::addRow("client only") << std::optional(u"Acme"_s) << none << u"Acme"_s;
        QTest::addRow("project only") << none << std::optional(u"Site"_s) << u"Site"_s;
        QTest::addRow("neither") << none << none << u"All clients and projects"_s;
        QTest::addRow("an empty client name") << std::optional(QString()) << none << QString();
    }
    void scopeAndStoryFallBackAsWritten()
    {
        QFETCH(std::optional<QString>, client);
        QFETCH(std::optional<QString>, project);
        QFETCH(QString, scope);
        QCOMPARE(ReportComparison::scopeText(client, project), scope);
    }

    void storyTakesTheSummaryElseTheFirstProse_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("story");
        const QString none = u"No narrative summary is available for this report."_s;
        QTest::addRow("summary trimmed")
            << std::optional(u"  A calm week.\n"_s) << u"Body"_s << u"A calm week."_s;
        QTest::addRow("blank summary")
            << std::optional(u" \n\t"_s) << u"# H\n\nFirst line.\nSecond."_s << u"First line."_s;
        QTest::addRow("indented heading passed over")
            << std::optional<QString>() << u"   ## Indented\n| a | b |\n  Prose here  "_s << u"Prose here"_s;
        QTest::addRow("only headings, tables and fences")
            << std::optional<QString>() << u"# One\n| x |\n```\n```"_s << none;
        QTest::addRow("inside a fence")
            << std::optional<QString>() << u"```\ncode line\n```\nafter"_s << u"code line"_s;
        QTest::addRow("JSON content")
            << std::optional<QString>() << u"{\"content\":\"# T\\n\\nFrom JSON.\"}"_s << u"From JSON."_s;
    }
    void storyTakesTheSummaryElseTheFirstProse()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(QString, content);
        QFETCH(QString, story);
        ReportSheetsFixture data;
        AIReport::Values values;
        values.summary = summary;
        values.content = content;
        QCOMPARE(ReportComparison::storyText(*data.report(u"R"_s, values)), story);
    }

    void comparisonTogglesAndTexts()
    {
        ReportSheetsFixture data;
        AIReport::Values deep = valuesOf({.type = "Workspace"});
        deep.isDeepAnalysis = true;
        deep.generationMs = 2500;
        AIReport *left = data.report(u"Left"_s, deep);
        AIReport *right = data.report(u"Right"_s);
        AIReportComparisonModel model(&data.context(), left, right, nullptr);
        QCOMPARE(model.left().value(u"typeWord"_s).toString(), u"Personal"_s);
        QCOMPARE(model.left().value(u"team"_s).toBool(), false);
        QCOMPARE(model.left().value(u"generationTime"_s).toString(), u"2.5s"_s);
        QCOMPARE(model.right().value(u"generationTime"_s).toString(), u"\u2014"_s);
        QCOMPARE(model.left().value(u"accessibleName"_s).toString(), u"Left report: Left, Personal"_s);
        QCOMPARE(model.headerAccessibleName(),
            u"Comparing reports from 2 Mar 2026 \u2013 8 Mar 2026 and 2 Mar 2026 \u2013 8 Mar 2026"_s);
        QCOMPARE(
            model.left().value(u"heading"_s).toString(), u"Personal \u00B7 2 Mar 2026 \u2013 8 Mar 2026"_s);
        QCOMPARE(model.differences().value(u"story"_s).toBool(), false);
        right->setSummary(u"Different."_s);
        data.context().save(u"summary"_s);
        QCOMPARE(model.differences().value(u"story"_s).toBool(), true);
        QCOMPARE(model.differences().value(u"range"_s).toBool(), false);

        QCOMPARE(model.scrollToggleTitle(), u"Unsync Scroll"_s);
        QCOMPARE(model.diffToggleTitle(), u"Hide Differences"_s);
        model.toggleSynchronizedScroll();
        model.toggleDiffHighlight();
        QCOMPARE(model.scrollToggleTitle(), u"Sync Scroll"_s);
        QCOMPARE(model.scrollToggleAccessibleName(), u"Enable synchronized scrolling"_s);
        QCOMPARE(model.diffToggleTitle(), u"Show Differences"_s);
        QCOMPARE(model.diffToggleIcon(), u"eye-slash"_s);
        QCOMPARE(model.diffToggleAccessibleName(), u"Show differences highlighting"_s);
        model.toggleDiffHighlight();
        QCOMPARE(model.diffToggleIcon(), u"eye"_s);
    }

    void exportWritesBothDocumentsUnderASafeName()
    {
        ReportSheetsFixture data;
        QTemporaryDir dir;
        AIReport *left = data.report(u"A"_s);
        AIReport *right = data.report(u"B"_s);
        ScriptedSavePanel panel;
        AIReportComparisonModel model(&data.context(), left, right, &panel);
        panel.answer = QUrl::fromLocalFile(dir.filePath(u"out.md"_s));
        model.exportComparison();
        QCOMPARE(panel.requests.size(), 1);
        QCOMPARE(panel.requests.first().suggestedName, u"comparison_A_vs_B.md"_s);
        QFile written(dir.filePath(u"out.md"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QCOMPARE(text,
            AIReportExporter::exportMarkdown(*left) + u"\n\n---\n\n## Comparison\n\n"_s
                + AIReportExporter::exportMarkdown(*right));
        QVERIFY(text.contains(u"## Comparison\n\n---\n"_s));

        // Cancelled: nothing written; a folder that is not there: "Save Failed" with the reason.
        panel.answer = std::nullopt;
        model.exportComparison();
        panel.answer = QUrl::fromLocalFile(dir.filePath(u"missing/out.md"_s));
        model.exportComparison();
        QCOMPARE(panel.failures.size(), 1);
        QVERIFY(!QFile::exists(dir.filePath(u"missing/out.md"_s)));
    }

    void fileNamesStayOneName_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("name");
        QTest::addRow("plain") << u"A"_s << u"B"_s << u"comparison_A_vs_B.md"_s;
        QTest::addRow("slashes and colons") << u"Acme / Site: March"_s << u"../etc/passwd"_s
                                            << u"comparison_Acme - Site- March_vs_..-etc-passwd.md"_s;
        QTest::addRow("long titles cut before the extension")
            << QString(150, u'x') << QString(150, u'y')
            << u"comparison_"_s + QString(150, u'x') + u"_vs_"_s + QString(15, u'y') + u".md"_s;
    }
    void fileNamesStayOneName()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, name);
        ReportSheetsFixture data;
        const QString made = ReportComparison::fileName(*data.report(left), *data.report(right));
        QCOMPARE(made, name);
        QVERIFY(!made.contains(u'/'));
    }

    void aTemplateStoresTheRawValues_data()
    {
        QTest::addColumn<ReportSheetChoices>("choices");
        QTest::addColumn<QStringList>("stored");
        QTest::addRow("first options")
            << ReportSheetChoices {}
            << QStringList {u"user"_s, u"thisWeek"_s, u"openai/gpt-4o"_s, u"balanced"_s};
        ReportSheetChoices other;
        other.reportType = AIReportType::Workspace;
        other.datePreset = DateRangePreset::Custom;
        other.customStart = QDateTime::currentDateTime().addDays(-3);
        other.model = AIModelOption::Claude3Haiku;
        other.presentationStyle = AIReportPresentationStyle::ProjectFocused;
        other.deepAnalysis = true;
        other.privacyMode = true;
        QTest::addRow("custom, team, haiku")
            << other
            << QStringList {u"workspace"_s, u"custom"_s, u"anthropic/claude-3-haiku"_s, u"projectFocused"_s};
    }
    void aTemplateStoresTheRawValues()
    {
        QFETCH(ReportSheetChoices, choices);
        QFETCH(QStringList, stored);
        ReportSheetsFixture data;
        SaveTemplateModel sheet(&data.context(), choices);
        QSignalSpy closed(&sheet, &SaveTemplateModel::closeRequested);
        sheet.save();
        QVERIFY(data.context().fetch<AIReportTemplate>().empty());
        QVERIFY(!sheet.canSave());
        sheet.setTemplateName(u" "_s);
        QVERIFY(sheet.canSave());
        sheet.save();
        sheet.save();
        QCOMPARE(closed.size(), 2);
        const std::vector<AIReportTemplate *> templates = data.context().fetch<AIReportTemplate>();
        QCOMPARE(templates.size(), std::size_t(2));
        QVERIFY(templates[0]->id() != templates[1]->id());
        const AIReportTemplate &saved = *templates[0];
        QCOMPARE(saved.name(), u" "_s);
        QCOMPARE(
            (QStringList {saved.reportType(), saved.datePreset(), saved.model(), saved.presentationStyle()}),
            stored);
        QCOMPARE(saved.deepAnalysis(), choices.deepAnalysis);
        QCOMPARE(saved.privacyMode(), choices.privacyMode);
        QVERIFY(!data.context().hasChanges());
    }

    void aFailedSaveTakesTheTemplateBackAndStaysOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        auto store
            = ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIReport, AIReportTemplate>());
        ModelContext &context = store->mainContext();
        SaveTemplateModel sheet(&context, {});
        QSignalSpy closed(&sheet, &SaveTemplateModel::closeRequested);
        sheet.setTemplateName(u"Weekly"_s);
        // Another connection holds the write lock: the save fails.
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &other);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        sheet.save();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(closed.size(), 0);
        QVERIFY(!sheet.errorText().isEmpty());
        QVERIFY(context.fetch<AIReportTemplate>().empty());
        QVERIFY(!context.hasChanges());
        // An unrelated later save carries no template along; a second try stores one.
        sheet.save();
        QCOMPARE(closed.size(), 1);
        QVERIFY(sheet.errorText().isEmpty());
        QCOMPARE(context.fetch<AIReportTemplate>().size(), std::size_t(1));
    }

    void aiTabReadsDefaultsAndStoresRawValues()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"settings.ini"_s);
        {
            Settings settings(file);
            SettingsEnvironment::Services services;
            services.settings = &settings;
            SettingsEnvironment environment(std::move(services));
            // The tab takes its place after Invoice, before Activity.
            AISettingsTabModel::addTab(*environment.tabs(), QUrl(u"qrc:/aiTabPage.qml"_s));
            QCOMPARE(
                environment.tabs()->titles().mid(5, 3), (QStringList {u"Invoice"_s, u"AI"_s, u"Activity"_s}));
            AISettingsTabModel tab;
            tab.setEnvironment(&environment);
            tab.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            tab.start();
            // Nothing written yet.
            QCOMPARE(tab.detailLevelIndex(), 1);
            QCOMPARE((QList<bool> {tab.privacyMode(), tab.deepAnalysis(), tab.hideFinancials()}),
                (QList<bool> {false, false, false}));
            QCOMPARE(tab.exportFormatIndex(), 0);
            QCOMPARE(tab.scheduleIndex(), 0);
            QVERIFY(!tab.showScheduleDetails());
            QCOMPARE(tab.dayTitles().first(), u"Sunday"_s);
            QCOMPARE(tab.dayIndex(), 0);
            QCOMPARE(tab.hourIndex(), 9);
            QCOMPARE(tab.hourTitles().value(9), u"09:00"_s);
            QCOMPARE((QList<bool> {tab.notifyOnCompletion(), tab.notifyOnError(), tab.showDockBadge(),
                         tab.notifySound(), tab.notifyBackground()}),
                QList<bool>(5, true));

            tab.chooseDetailLevel(0);
            tab.setPrivacyMode(true);
            tab.chooseExportFormat(1);
            tab.chooseSchedule(2);
            QVERIFY(tab.showScheduleDetails() && tab.showDayPicker());
            tab.chooseDay(3);
            tab.chooseHour(23);
            tab.setShowDockBadge(false);
            // "None" hides the day and the hour but keeps them.
            tab.chooseSchedule(0);
            QVERIFY(!tab.showScheduleDetails());
        }
        // Another run of the program reads the same raw values.
        Settings reread(file);
        QCOMPARE(reread.text(AIReportPreferences::detailLevelKey), std::optional(u"brief"_s));
        QCOMPARE(reread.boolean(u"aiDefaultPrivacyMode"_s), std::optional(true));
        QCOMPARE(reread.text(AIReportPreferences::exportFormatKey), std::optional(u"markdown"_s));
        QCOMPARE(reread.text(AIReportPreferences::autoReportScheduleKey), std::optional(u"none"_s));
        QCOMPARE(reread.integer(AISettingsTabModel::dayOfWeekKey), std::optional<qint64>(4));
        QCOMPARE(reread.integer(AISettingsTabModel::timeHourKey), std::optional<qint64>(23));
        QCOMPARE(reread.boolean(u"aiShowDockBadge"_s), std::optional(false));
        QCOMPARE(
            AIReportPreferences::exportFormatFromStored(reread.text(AIReportPreferences::exportFormatKey)),
            AIReportExportPreference::Markdown);
    }

    void aiTabShowsWhatItCannotMatch()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        settings.setValue(AIReportPreferences::detailLevelKey, u"Verbose"_s);
        settings.setValue(AIReportPreferences::autoReportScheduleKey, u"fortnightly"_s);
        settings.setValue(u"aiDefaultDeepAnalysis"_s, u"yes"_s);
        settings.setValue(AISettingsTabModel::timeHourKey, qint64(31));
        SettingsEnvironment::Services services;
        services.settings = &settings;
        SettingsEnvironment environment(std::move(services));
        AISettingsTabModel tab;
        tab.setEnvironment(&environment);
        tab.start();
        QCOMPARE(tab.detailLevelIndex(), -1);
        QCOMPARE(tab.scheduleIndex(), -1);
        // Not "none": the hour and the note show; not "weekly": no day.
        QVERIFY(tab.showScheduleDetails());
        QVERIFY(!tab.showDayPicker());
        QCOMPARE(tab.hourIndex(), -1);
        // A value of the wrong type reads as never written.
        QCOMPARE(tab.deepAnalysis(), false);
        QCOMPARE(settings.text(AIReportPreferences::detailLevelKey), std::optional(u"Verbose"_s));
    }

    void weekdaysFollowTheLocaleAndStoreSundayAsOne_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QList<int>>("values");
        QTest::addRow("Sunday first") << QLocale(QLocale::English, QLocale::UnitedStates) << u"Sunday"_s
                                      << QList<int> {1, 2, 3, 4, 5, 6, 7};
        QTest::addRow("Monday first") << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"Monday"_s
                                      << QList<int> {2, 3, 4, 5, 6, 7, 1};
        QTest::addRow("German, Monday first")
            << QLocale(QLocale::German, QLocale::Germany) << u"Montag"_s << QList<int> {2, 3, 4, 5, 6, 7, 1};
    }
    void weekdaysFollowTheLocaleAndStoreSundayAsOne()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, first);
        QFETCH(QList<int>, values);
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        SettingsEnvironment::Services services;
        services.settings = &settings;
        SettingsEnvironment environment(std::move(services));
        AISettingsTabModel tab;
        tab.setEnvironment(&environment);
        tab.setLocale(locale);
        tab.start();
        QCOMPARE(tab.dayTitles().size(), 7);
        QCOMPARE(tab.dayTitles().first(), first);
        QCOMPARE(tab.dayValues(), values);
        // Never written: day 1, Sunday, wherever it stands in the list.
        QCOMPARE(tab.dayValues().value(tab.dayIndex()), 1);
        QCOMPARE(tab.dayTitles().value(tab.dayIndex()), locale.standaloneDayName(Qt::Sunday));
        tab.chooseDay(1);
        QCOMPARE(settings.integer(AISettingsTabModel::dayOfWeekKey), std::optional<qint64>(values.at(1)));
    }
};

QTEST_GUILESS_MAIN(ReportSheetModelsTest)
#include "tst_reportsheetmodels.moc"
