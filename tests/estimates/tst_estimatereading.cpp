// Reading estimate text: the local parser line by line, and the backend digest's answer mapped onto
// the sheet's work categories.
#include "estimates/EstimateCategoryOptions.h"
#include "estimates/EstimateDigest.h"
#include "estimates/EstimateParser.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<EstimateCategory>)

namespace {

Decimal readingDecimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class EstimateReadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void taskLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("category");
        QTest::addColumn<std::optional<double>>("hours");
        QTest::addColumn<std::optional<Decimal>>("amount");
        const auto design = int(EstimateCategory::Design);
        QTest::addRow("dash tails") << u"Figma mockups — 12 hours — $1,200"_s << u"Figma mockups"_s << design
                                    << std::optional(12.0) << std::optional(Decimal(1200));
        QTest::addRow("table row") << u"| Phase 2 | Figma mockups | 12 | $900 |"_s << u"Figma mockups"_s
                                   << design << std::optional(12.0) << std::optional(Decimal(900));
        QTest::addRow("colon and hours") << u"Figma wireframes: 12h"_s << u"Figma wireframes"_s << design
                                         << std::optional(12.0) << std::optional<Decimal>();
        QTest::addRow("colon tail needs a digit")
            << u"Figma wireframes: $1,500"_s << u"Figma wireframes: $1,500"_s << design
            << std::optional<double>() << std::optional(Decimal(1500));
        QTest::addRow("thousands in hours")
            << u"- Figma library 1,200 hours"_s << u"Figma library 1,200 hours"_s << design
            << std::optional(1200.0) << std::optional<Decimal>();
        QTest::addRow("units end at a word")
            << u"2 homepage mockups in figma — 40 hours"_s << u"2 homepage mockups in figma"_s << design
            << std::optional(40.0) << std::optional<Decimal>();
        QTest::addRow("one decimal of money")
            << u"Figma polish 3h € 950.5"_s << u"Figma polish 3h € 950.5"_s << design << std::optional(3.0)
            << std::optional(readingDecimal("950.5"));
        QTest::addRow("cut to nothing") << u"— $300 figma"_s << u"Design work"_s << design
                                        << std::optional<double>() << std::optional(Decimal(300));
        QTest::addRow("build before browser")
            << u"Browser testing of the build 4h"_s << u"Browser testing of the build 4h"_s
            << int(EstimateCategory::Development) << std::optional(4.0) << std::optional<Decimal>();
    }
    void taskLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(int, category);
        QFETCH(std::optional<double>, hours);
        QFETCH(std::optional<Decimal>, amount);
        const ExtractedEstimateData data = EstimateParser().parse(line);
        QCOMPARE(data.taskSuggestions.size(), size_t(1));
        const auto &task = data.taskSuggestions.front();
        QCOMPARE(task.name, name);
        QCOMPARE(int(task.category), category);
        QCOMPARE(task.hours, hours);
        QCOMPARE(task.amount, amount);
        QCOMPARE(data.suggestedCategories.size(), size_t(1));
        QCOMPARE(data.suggestedCategories.front().hours.value_or(-1), hours.value_or(0));
        QCOMPARE(data.suggestedCategories.front().confidence, 0.92);
    }

    void ignoredLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << QString();
        QTest::addRow("short lines") << u"ab\r\nQA\n 8h "_s;
        QTest::addRow("no figures") << u"Design review meeting"_s;
        QTest::addRow("no keyword") << u"Kickoff call 2h"_s;
        QTest::addRow("ui only as a word") << u"Style guide 4h"_s;
    }
    void ignoredLines()
    {
        QFETCH(QString, text);
        const ExtractedEstimateData data = EstimateParser().parse(text);
        QCOMPARE(data.rawText, text);
        QVERIFY(data.suggestedCategories.empty());
        QVERIFY(data.taskSuggestions.empty());
    }

    void totalsGatherTotalLinesThenTasks()
    {
        const QString text = u"Figma mockups — 12 hours\r\nDesign: 40 hours ($4,000)\nQA: 60 h\n"
                             u"Audit of analytics 2h\u2028Development: 3 h"_s;
        const ExtractedEstimateData data = EstimateParser().parse(text);
        QCOMPARE(data.taskSuggestions.size(), size_t(2));
        QCOMPARE(data.suggestedCategories.size(), size_t(4));
        const auto &qa = data.suggestedCategories[0];
        QCOMPARE(qa.category, EstimateCategory::Qa);
        const auto &design = data.suggestedCategories[1];
        QCOMPARE(design.category, EstimateCategory::Design);
        QCOMPARE(design.hours, 52.0);
        QCOMPARE(design.amount, Decimal(4000));
        QCOMPARE(design.matchedText, u"Design: 40 hours ($4,000)\nFigma mockups — 12 hours"_s);
        QCOMPARE(data.suggestedCategories[2].category, EstimateCategory::Development);
        QCOMPARE(data.currencyCode, u"USD"_s);
    }

    void totalLineHeadIsShort()
    {
        const QString head = u"design "_s.repeated(12); // 84 characters before the colon
        const ExtractedEstimateData data = EstimateParser().parse(head + u": 5h"_s);
        QCOMPARE(data.taskSuggestions.size(), size_t(1));
    }

    void currencyFollowsTheDocumentsOneSign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addRow("euro") << u"Design: 4h €400\nQA: 2h €200"_s << std::optional(u"EUR"_s);
        QTest::addRow("pound") << u"Design: 4h £400"_s << std::optional(u"GBP"_s);
        QTest::addRow("mixed") << u"Design: 4h €400\nQA: 2h $200"_s << std::optional<QString>();
        QTest::addRow("none") << u"Design: 4h"_s << std::optional<QString>();
    }
    void currencyFollowsTheDocumentsOneSign()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, code);
        QCOMPARE(EstimateParser().parse(text).currencyCode, code);
    }

    void keywordCategory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<EstimateCategory>>("category");
        QTest::addRow("pm alone") << u"PM"_s << std::optional(EstimateCategory::ProjectManagement);
        QTest::addRow("pm tasks") << u"PM tasks"_s << std::optional<EstimateCategory>();
        QTest::addRow("misc") << u"Misc"_s << std::optional<EstimateCategory>();
        QTest::addRow("build holds no ui word") << u"Build"_s << std::optional<EstimateCategory>();
        QTest::addRow("ui as a word") << u"UI polish"_s << std::optional(EstimateCategory::Design);
        QTest::addRow("development first")
            << u"Design implementation"_s << std::optional(EstimateCategory::Development);
        QTest::addRow("qa and testing") << u"QA & Testing"_s << std::optional(EstimateCategory::Qa);
        QTest::addRow("writing is other") << u"Writing"_s << std::optional(EstimateCategory::Other);
    }
    void keywordCategory()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<EstimateCategory>, category);
        QCOMPARE(EstimateDigest::keywordCategory(text), category);
    }

    void matchingBudget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("budget");
        QTest::addRow("by name") << u"design"_s << u"Design"_s;
        QTest::addRow("by keyword and key") << u"UX"_s << u"Design"_s;
        QTest::addRow("qa") << u"QA & Testing"_s << u"QA"_s;
        QTest::addRow("no keyword means other") << u"Dev"_s << u"Other"_s;
        QTest::addRow("keyword before containment") << u"Developer handoff"_s << u"Development"_s;
    }
    void matchingBudget()
    {
        QFETCH(QString, name);
        QFETCH(QString, budget);
        const auto found = EstimateDigest::matchingBudget(name, EstimateCategoryOptions::defaultBudgets());
        QVERIFY(found);
        QCOMPARE(found->categoryName, budget);
    }

    void digestDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reads");
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("no digest") << QByteArray(R"({"x":1})") << false;
        QTest::addRow("no tasks") << QByteArray(R"({"digest":{"categories":[]}})") << false;
        QTest::addRow("hours as text") << QByteArray(R"({"digest":{"categories":[],"tasks":[{"name":"a",)"
                                                     R"("category":"Design","estimated_hours":"8"}]}})")
                                       << false;
        QTest::addRow("optional members left out") << QByteArray(
            R"({"digest":{"currency":null,"categories":[{"name":"Design"}],"tasks":[{"name":"a",)"
            R"("category":"Design"}]}})") << true;
        QTest::addRow("keywords that are texts") << QByteArray(
            R"({"digest":{"categories":[],"tasks":[{"name":"a","category":"Design","keywords":["ux"]}]}})")
                                                 << true;
        QTest::addRow("a keyword that is not a text") << QByteArray(
            R"({"digest":{"categories":[],"tasks":[{"name":"a","category":"Design","keywords":["ux",3]}]}})")
                                                      << false;
    }
    void digestDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, reads);
        QCOMPARE(EstimateAIDigest::fromResponseBody(body).has_value(), reads);
    }

    void digestMapsOntoTemplates()
    {
        EstimateAIDigest digest;
        digest.currency = u"eur"_s;
        digest.categories
            = {{u"Design"_s, 40, 4000.5, std::nullopt}, {u"Copywriting"_s, 3, std::nullopt, 0.4}};
        digest.tasks
            = {{u"Homepage"_s, u"UX"_s, 8, std::nullopt, QStringList {u"wireframes"_s, u"figma"_s}, {}, {}},
                {u"Odd"_s, u"Misc"_s, 1, std::nullopt, std::nullopt, {}, {}}};
        const ExtractedEstimateData data
            = EstimateDigest::extractedData(digest, u"raw"_s, EstimateCategoryOptions::defaultBudgets());
        QCOMPARE(data.currencyCode, u"EUR"_s);
        QCOMPARE(data.suggestedCategories.size(), size_t(2));
        const auto &design = data.suggestedCategories[0];
        QCOMPARE(design.confidence, 0.9);
        QCOMPARE(design.matchedText, u"AI extracted: Design"_s);
        QCOMPARE(design.amount, readingDecimal("4000.5"));
        QCOMPARE(design.colorHex, u"#AF52DE"_s);
        // No keyword: the Other budget by its system key.
        QCOMPARE(data.suggestedCategories[1].category, EstimateCategory::Other);
        QCOMPARE(data.taskSuggestions.size(), size_t(1));
        QCOMPARE(data.taskSuggestions[0].matchedText, u"Homepage, wireframes, figma"_s);
        QCOMPARE(data.taskSuggestions[0].category, EstimateCategory::Design);
    }
};

QTEST_GUILESS_MAIN(EstimateReadingTest)
#include "tst_estimatereading.moc"
