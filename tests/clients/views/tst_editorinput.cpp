// How the editors read names, rates and estimated hours, and the stage options of an estimate.
#include "clients/views/EditorInput.h"
#include "clients/views/TaskStageOptions.h"
#include "estimates/EstimateSource.h"

#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

/// One project's latest estimate, by category.
class OneEstimate final : public EstimateSource {
public:
    QUuid projectId = QUuid::createUuid();
    std::map<EstimateCategory, CategoryBudget> budgets;

    bool hasEstimate(const QUuid &id) const override { return id == projectId; }
    CategoryBudget budget(const QUuid &id, EstimateCategory category) const override
    {
        const auto found = budgets.find(category);
        return id == projectId && found != budgets.end() ? found->second : CategoryBudget {};
    }
};

} // namespace

class EditorInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimmingDropsSpacesAndTabsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trimmed");
        QTest::addRow("spaces around") << u"  Acme  "_s << u"Acme"_s;
        QTest::addRow("tabs") << u"\tAcme\t"_s << u"Acme"_s;
        QTest::addRow("no-break and ideographic spaces") << u"\u00A0Acme\u3000"_s << u"Acme"_s;
        QTest::addRow("line break at the end stays") << u"Acme\n"_s << u"Acme\n"_s;
        QTest::addRow("line break before spaces stays") << u" \nAcme "_s << u"\nAcme"_s;
        QTest::addRow("only blanks") << u" \t "_s << QString();
        QTest::addRow("inner spaces stay") << u" Acme  Co "_s << u"Acme  Co"_s;
    }
    void trimmingDropsSpacesAndTabsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, trimmed);
        QCOMPARE(EditorInput::trimmed(typed), trimmed);
    }

    void rateReadsPlainDecimalsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("rate"); // empty: no rate
        QTest::addRow("empty") << QString() << true << QString();
        QTest::addRow("only spaces") << u"   "_s << true << QString();
        QTest::addRow("decimal") << u"85.50"_s << true << u"85.5"_s;
        QTest::addRow("spaces around") << u" 85.50\t"_s << true << u"85.5"_s;
        QTest::addRow("zero") << u"0"_s << true << u"0"_s;
        QTest::addRow("negative") << u"-10"_s << true << u"-10"_s;
        QTest::addRow("decimal comma") << u"85,50"_s << false << QString();
        QTest::addRow("currency sign") << u"85 €"_s << false << QString();
        QTest::addRow("grouping") << u"1,000.00"_s << false << QString();
        QTest::addRow("exponent") << u"1e3"_s << false << QString();
        QTest::addRow("letters") << u"abc"_s << false << QString();
    }
    void rateReadsPlainDecimalsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(QString, rate);
        const EditorInput::RateReading reading = EditorInput::readRate(typed);
        QCOMPARE(reading.readable, readable);
        QCOMPARE(reading.rate.has_value(), !rate.isEmpty());
        if (reading.rate)
            QCOMPARE(*reading.rate, *Decimal::fromString(rate));
    }

    void hoursFollowThePosixNumberSyntax_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("hours"); // invalid: none
        QTest::addColumn<QString>("error");
        const QString notNumber = u"Estimated hours must be a number"_s;
        QTest::addRow("decimal") << u"8.5"_s << QVariant(8.5) << QString();
        QTest::addRow("spaces around") << u"  8.5 "_s << QVariant(8.5) << QString();
        QTest::addRow("empty removes the estimate") << QString() << QVariant() << QString();
        QTest::addRow("zero") << u"0"_s << QVariant(0.0) << QString();
        QTest::addRow("exponent") << u"1e2"_s << QVariant(100.0) << QString();
        QTest::addRow("negative") << u"-1"_s << QVariant() << u"Estimated hours must be positive"_s;
        QTest::addRow("decimal comma") << u"8,5"_s << QVariant() << notNumber;
        QTest::addRow("letters") << u"8h"_s << QVariant() << notNumber;
        QTest::addRow("leading line break") << u"\n8"_s << QVariant() << notNumber;
        QTest::addRow("infinity") << u"inf"_s << QVariant() << notNumber;
        QTest::addRow("beyond a double") << u"1e400"_s << QVariant() << notNumber;
        QTest::addRow("hexadecimal") << u"0x10"_s << QVariant() << notNumber;
    }
    void hoursFollowThePosixNumberSyntax()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, hours);
        QFETCH(QString, error);
        const EditorInput::HoursReading reading = EditorInput::readHours(typed);
        QCOMPARE(reading.error.value_or(QString()), error);
        QCOMPARE(reading.hours.has_value(), hours.isValid());
        if (reading.hours)
            QCOMPARE(*reading.hours, hours.toDouble());
    }

    void hoursTextReadsBackAsTheSameNumber()
    {
        QCOMPARE(EditorInput::hoursText(8.0), u"8.0"_s);
        QCOMPARE(EditorInput::hoursText(8.5), u"8.5"_s);
        QCOMPARE(EditorInput::hoursText(0.1), u"0.1"_s);
        QCOMPARE(EditorInput::hoursText(std::nullopt), QString());
    }

    void stageOptionsFollowTheLatestEstimate_data()
    {
        QTest::addColumn<QList<int>>("hoursByCategory"); // -1: none
        QTest::addColumn<QStringList>("amountByCategory"); // empty: none
        QTest::addColumn<QStringList>("options");
        const QList<int> noHours {-1, -1, -1, -1, -1, -1};
        const QStringList noAmounts {{}, {}, {}, {}, {}, {}};
        QTest::addRow("QA and research hours")
            << QList<int> {-1, 0, 12, -1, 4, -1} << noAmounts << QStringList {u"QA"_s, u"Research"_s};
        QTest::addRow("an amount of zero without hours")
            << noHours << QStringList {{}, {}, {}, {}, {}, u"0"_s} << QStringList {u"Other"_s};
        QTest::addRow("budgets nothing") << QList<int> {0, 0, 0, 0, 0, 0} << noAmounts << QStringList {};
        QTest::addRow("all") << QList<int> {1, 1, 1, 1, 1, 1} << noAmounts
                             << QStringList {u"Development"_s, u"Design"_s, u"QA"_s, u"Project Management"_s,
                                    u"Research"_s, u"Other"_s};
    }
    void stageOptionsFollowTheLatestEstimate()
    {
        QFETCH(QList<int>, hoursByCategory);
        QFETCH(QStringList, amountByCategory);
        QFETCH(QStringList, options);
        OneEstimate estimate;
        for (size_t index = 0; index < allEstimateCategories.size(); ++index) {
            CategoryBudget budget;
            if (hoursByCategory.at(index) >= 0)
                budget.hours = hoursByCategory.at(index);
            if (!amountByCategory.at(index).isEmpty())
                budget.amount = Decimal::fromString(amountByCategory.at(index));
            estimate.budgets[allEstimateCategories.at(index)] = budget;
        }
        QStringList texts;
        for (EstimateCategory category : TaskStageOptions::options(estimate, estimate.projectId))
            texts.append(storedText(category));
        QCOMPARE(texts, options);
        const std::optional<EstimateCategory> stage
            = TaskStageOptions::defaultStage(estimate, estimate.projectId);
        QCOMPARE(stage ? storedText(*stage) : QString(), options.value(0));
        QVERIFY(TaskStageOptions::options(estimate, QUuid::createUuid()).empty());
        QVERIFY(TaskStageOptions::options(estimate, std::nullopt).empty());
    }
};

QTEST_GUILESS_MAIN(EditorInputTest)
#include "tst_editorinput.moc"
