// The AI report model's texts, the normalisation of stored bodies into Markdown, the period
// presets and the templates' stored layout.
#include "models/AIReport.h"
#include "models/AIReportMarkdown.h"
#include "models/AIReportPresentationStyle.h"
#include "models/AIReportTemplate.h"
#include "models/AIReportType.h"
#include "models/DateRangePreset.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

class AIReportModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void generationTime_data()
    {
        QTest::addColumn<std::optional<qint64>>("ms");
        QTest::addColumn<QString>("expected");
        QTest::addRow("none") << std::optional<qint64>() << u"—"_s;
        QTest::addRow("999") << std::optional<qint64>(999) << u"999ms"_s;
        QTest::addRow("1000") << std::optional<qint64>(1000) << u"1.0s"_s;
        QTest::addRow("2500") << std::optional<qint64>(2500) << u"2.5s"_s;
    }
    void generationTime()
    {
        QFETCH(std::optional<qint64>, ms);
        QFETCH(QString, expected);
        QCOMPARE(AIReport::make({.generationMs = ms})->formattedGenerationTime(), expected);
    }

    void normalizedMarkdown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString markdown = u"  \n\n# Report\n\nBody  \n\n"_s;
        QTest::addRow("markdown kept with its blanks") << markdown << markdown;
        QTest::addRow("content member") << u"{\"content\":\"# Title\"}"_s << u"# Title"_s;
        QTest::addRow("markdown member trimmed") << u"{\"markdown\":\"  text  \"}"_s << u"text"_s;
        QTest::addRow("title and summary left out for the rest")
            << u"{\"title\":\"T\",\"summary\":\"S\",\"next_steps\":[\"a\",\"b\"]}"_s
            << u"## Next Steps\n\n- a\n- b"_s;
        QTest::addRow("only a title renders whole") << u"{\"title\":\"Only\"}"_s << u"- **Title:** Only"_s;
        QTest::addRow("null content ends the search")
            << u"{\"content\":null,\"risk-level\":\"high\"}"_s << u"- **Risk Level:** high"_s;
        QTest::addRow("empty array") << u"[]"_s << u"[]"_s;
        QTest::addRow("empty object") << u"{}"_s << u"{}"_s;
        QTest::addRow("blank strings") << u"[\"\", \"  \"]"_s << u"[\"\", \"  \"]"_s;
        QTest::addRow("multi-line bullet") << u"[\"one\",\"two\\nthree\"]"_s << u"- one\n- two\n  three"_s;
        QTest::addRow("members in the order written")
            << u"{\"zeta\":\"last letter\",\"alpha\":\"first letter\"}"_s
            << u"- **Zeta:** last letter\n\n- **Alpha:** first letter"_s;
        QTest::addRow("numbers and booleans")
            << u"{\"hours\":12.5,\"count\":3,\"billable\":true}"_s
            << u"- **Hours:** 12.5\n\n- **Count:** 3\n\n- **Billable:** 1"_s;
        QTest::addRow("nested object as a section")
            << u"{\"report\":{\"by_client\":{\"acme\":\"4 h\"}}}"_s << u"## By Client\n\n- **Acme:** 4 h"_s;
        QTest::addRow("cut-off body")
            << u"{\"content\":\"# Week\\n\\nYou tracked \\\"much"_s << u"# Week\n\nYou tracked \"much"_s;
        QTest::addRow("unescaped quotes in mid-sentence")
            << u"{\"content\":\"The \"quiet\" week went well\", \"title\":\"x\""_s
            << u"The \"quiet\" week went well"_s;
        QTest::addRow("invalid json without content") << u"{\"title\": broken"_s << u"{\"title\": broken"_s;
    }
    void normalizedMarkdown()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(AIReport::normalizedMarkdown(stored), expected);
    }

    void lenientExtraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addRow("escapes") << u"{\"content\": \"a\\tb\\\\c\\/d\""_s << std::optional(u"a\tb\\c/d"_s);
        QTest::addRow("quote before a brace ends")
            << u"{\"content\":\"done\" }"_s << std::optional(u"done"_s);
        QTest::addRow("no key") << u"{\"other\":\"x\""_s << std::optional<QString>();
        QTest::addRow("no quote after the colon") << u"{\"content\": 12"_s << std::optional<QString>();
        QTest::addRow("blank value") << u"{\"content\":\"   \""_s << std::optional<QString>();
        QTest::addRow("trailing backslash") << u"{\"content\":\"cut\\"_s << std::optional(u"cut"_s);
    }
    void lenientExtraction()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(AIReportMarkdown::extractJSONStringValue(u"content"_s, text), expected);
    }

    void scopeAndTitle()
    {
        QCOMPARE(AIReport::scopeLabel(u"Birchwood"_s, u"   "_s), u"Birchwood"_s);
        QCOMPARE(AIReport::scopeLabel(std::nullopt, std::nullopt), u"All"_s);
        QCOMPARE(AIReport::scopeLabel(u" "_s, u""_s), u"All"_s);
        QCOMPARE(AIReport::scopeLabel(u"Birchwood"_s, u" Site "_s), u" Site "_s);
        const QDateTime start = QDate(2025, 3, 3).startOfDay();
        const QDateTime end = QDate(2025, 3, 9).startOfDay();
        QCOMPARE(AIReport::titleFor(1, std::nullopt, std::nullopt, start, end),
            u"Full Portfolio - All - 3 Mar 2025 - 9 Mar 2025"_s);
        QCOMPARE(AIReport::titleFor(2, u"Birchwood"_s, std::nullopt, start, end).section(u" - "_s, 0, 1),
            u"Client Deep Dive - Birchwood"_s);
        QCOMPARE(AIReport::titleFor(3, std::nullopt, u"Site"_s, start, end).section(u" - "_s, 0, 0),
            u"Project Execution"_s);
        QCOMPARE(AIReport::make({.dateStart = start, .dateEnd = end})->formattedDateRange(),
            u"3 Mar 2025 – 9 Mar 2025"_s);
    }

    void rawValues()
    {
        QCOMPARE(aiReportTypeFromRaw(u"workspace"), std::optional(AIReportType::Workspace));
        QCOMPARE(aiReportTypeFromRaw(u"user"), std::optional(AIReportType::User));
        QVERIFY(!aiReportTypeFromRaw(u"Workspace"));
        QCOMPARE(aiReportPresentationStyleFromRaw(u"clientFocused"),
            std::optional(AIReportPresentationStyle::ClientFocused));
        QVERIFY(!aiReportPresentationStyleFromRaw(u"focused"));
        for (DateRangePreset preset : allDateRangePresets)
            QCOMPARE(dateRangePresetFromRaw(rawValue(preset)), std::optional(preset));
        QVERIFY(!dateRangePresetFromRaw(u"lastWeek"));
    }

    void presets_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QVariant>("weekStartDay"); // invalid: not stored
        QTest::addColumn<DateRangePreset>("preset");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // Wednesday 2025-03-12, midday in each zone.
        for (const QByteArray &zone : {"Europe/Berlin"_ba, "America/Los_Angeles"_ba}) {
            const QDateTime now(QDate(2025, 3, 12), QTime(12, 0), QTimeZone(zone));
            const auto add
                = [&](const char *name, QVariant start, DateRangePreset preset, QDate from, QDate to) {
                      QTest::addRow("%s %s", zone.constData(), name)
                          << zone << now << start << preset << from << to;
                  };
            add("this week, Monday", 1, DateRangePreset::ThisWeek, {2025, 3, 10}, {2025, 3, 12});
            add("previous week, unset", QVariant(), DateRangePreset::PreviousWeek, {2025, 3, 3},
                {2025, 3, 9});
            add("compare weeks", 1, DateRangePreset::CompareWeeks, {2025, 3, 3}, {2025, 3, 12});
            add("this month", 1, DateRangePreset::ThisMonth, {2025, 3, 1}, {2025, 3, 12});
            add("previous month", 1, DateRangePreset::PreviousMonth, {2025, 2, 1}, {2025, 2, 28});
            add("compare months", 1, DateRangePreset::CompareMonths, {2025, 2, 1}, {2025, 3, 12});
            add("custom", 1, DateRangePreset::Custom, {2025, 3, 12}, {2025, 3, 12});
            add("this week, Sunday", 0, DateRangePreset::ThisWeek, {2025, 3, 9}, {2025, 3, 12});
            add("previous week, Sunday", 0, DateRangePreset::PreviousWeek, {2025, 3, 2}, {2025, 3, 8});
            add("text counts as missing", u"0"_s, DateRangePreset::ThisWeek, {2025, 3, 10}, {2025, 3, 12});
        }
        // The same instant is Thursday 1 January in Berlin and still Wednesday 31 December in Los Angeles.
        const QDateTime newYear(QDate(2026, 1, 1), QTime(7, 0), QTimeZone::utc());
        QTest::addRow("year boundary, Berlin, this week")
            << "Europe/Berlin"_ba << newYear << QVariant(1) << DateRangePreset::ThisWeek
            << QDate(2025, 12, 29) << QDate(2026, 1, 1);
        QTest::addRow("year boundary, Berlin, previous week")
            << "Europe/Berlin"_ba << newYear << QVariant(1) << DateRangePreset::PreviousWeek
            << QDate(2025, 12, 22) << QDate(2025, 12, 28);
        QTest::addRow("year boundary, Berlin, previous month")
            << "Europe/Berlin"_ba << newYear << QVariant(1) << DateRangePreset::PreviousMonth
            << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::addRow("year boundary, Los Angeles, this month")
            << "America/Los_Angeles"_ba << newYear << QVariant(1) << DateRangePreset::ThisMonth
            << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::addRow("first day of the week")
            << "Europe/Berlin"_ba << QDateTime(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("Europe/Berlin"))
            << QVariant(1) << DateRangePreset::PreviousWeek << QDate(2025, 3, 3) << QDate(2025, 3, 9);
    }
    void presets()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QVariant, weekStartDay);
        QFETCH(DateRangePreset, preset);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        if (weekStartDay.typeId() == QMetaType::Int)
            settings.setValue(weekStartDayKey.toString(), weekStartDay.toInt());
        else if (weekStartDay.typeId() == QMetaType::QString)
            settings.setValue(weekStartDayKey.toString(), weekStartDay.toString());
        const QTimeZone timeZone(zone);
        const auto [from, to] = dateInterval(preset, settings, now, timeZone);
        QCOMPARE(from, start.startOfDay(timeZone));
        QCOMPARE(to, end.startOfDay(timeZone));
    }

    void templateWithoutLayoutReadsBalanced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        QUuid id;
        {
            auto store = ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIReportTemplate>());
            AIReportTemplate *made = store->mainContext().insert(
                AIReportTemplate::make({.name = u"Weekly"_s, .presentationStyle = u"projectFocused"_s}));
            id = made->id();
            store->mainContext().save(u"test"_s);
        }
        // A template stored before it had a layout.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(
                     db, "UPDATE AIReportTemplate SET presentationStyle = NULL", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        auto store = ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIReportTemplate>());
        const AIReportTemplate *loaded = store->mainContext().find<AIReportTemplate>(id);
        QVERIFY(loaded);
        QCOMPARE(loaded->name(), u"Weekly"_s);
        QCOMPARE(loaded->presentationStyle(), u"balanced"_s);
    }

    void reportRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        const QDateTime start(QDate(2025, 3, 1), QTime(23, 30), QTimeZone::systemTimeZone());
        QUuid id;
        {
            auto store = ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIReport>());
            id = store->mainContext()
                     .insert(AIReport::make({.content = u"# Body"_s,
                         .dateStart = start,
                         .dateEnd = start,
                         .clientName = u"Birchwood"_s,
                         .inputTokens = 42,
                         .estimatedCost = 0.25,
                         .templateVersion = 3,
                         .syncPending = true}))
                     ->id();
            store->mainContext().save(u"test"_s);
        }
        auto store = ModelContainer::open(StoreConfiguration::file(path), modelTypes<AIReport>());
        const AIReport *report = store->mainContext().find<AIReport>(id);
        QVERIFY(report);
        QCOMPARE(report->dateStart(), start);
        QCOMPARE(report->clientName(), std::optional(u"Birchwood"_s));
        QCOMPARE(report->inputTokens(), std::optional<qint64>(42));
        QVERIFY(!report->outputTokens());
        QCOMPARE(report->estimatedCost(), std::optional(0.25));
        QCOMPARE(report->templateVersion(), 3);
        QVERIFY(report->syncPending());
    }
};

QTEST_GUILESS_MAIN(AIReportModelTest)
#include "tst_aireportmodel.moc"
