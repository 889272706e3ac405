#include "search/SearchRanking.h"

#include <QTest>

class TestSearchRanking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldTiers_data();
    void fieldTiers();
    void taskScores_data();
    void taskScores();
};

void TestSearchRanking::fieldTiers_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("nameScore");
    QTest::addColumn<int>("projectScore");
    QTest::addColumn<int>("clientScore");
    QTest::addColumn<int>("noteScore");

    QTest::addRow("empty field") << "design"
                                 << "" << 0 << 0 << 0 << 0;
    QTest::addRow("exact") << "design"
                           << "design" << 12000 << 4000 << 2500 << 900;
    QTest::addRow("prefix") << "des"
                            << "design review" << 11000 << 4000 << 2800 << 1700;
    QTest::addRow("contains") << "sign"
                              << "design review" << 10000 << 3000 << 1800 << 700;
    QTest::addRow("all words, other order") << "review design"
                                            << "design review" << 8000 << 2000 << 1200 << 450;
    QTest::addRow("two of three words") << "alpha beta gamma"
                                        << "alpha beta" << 6000 << 1500 << 900 << 337;
    QTest::addRow("one of two words") << "alpha zeta"
                                      << "alpha beta" << 4000 << 1000 << 600 << 225;
    QTest::addRow("one of three words") << "alpha zeta eta"
                                        << "alpha beta" << 0 << 0 << 0 << 0;
    QTest::addRow("repeated query word counts once") << "beta alpha alpha"
                                                     << "alpha beta" << 8000 << 2000 << 1200 << 450;
    QTest::addRow("word share needs whole words") << "alp bet"
                                                  << "alpha beta" << 0 << 0 << 0 << 0;
    QTest::addRow("no match") << "invoice"
                              << "design review" << 0 << 0 << 0 << 0;
}

void TestSearchRanking::fieldTiers()
{
    QFETCH(QString, query);
    QFETCH(QString, field);
    QFETCH(int, nameScore);
    QFETCH(int, projectScore);
    QFETCH(int, clientScore);
    QFETCH(int, noteScore);

    QCOMPARE(fieldMatchScore(query, field, TaskSearchWeights::name), nameScore);
    QCOMPARE(fieldMatchScore(query, field, TaskSearchWeights::projectName), projectScore);
    QCOMPARE(fieldMatchScore(query, field, TaskSearchWeights::clientName), clientScore);
    QCOMPARE(fieldMatchScore(query, field, TaskSearchWeights::note), noteScore);
}

void TestSearchRanking::taskScores_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("score");

    QTest::addRow("name prefix") << "des"
                                 << "Design review"
                                 << ""
                                 << ""
                                 << "" << 11000;
    QTest::addRow("note prefix only") << "des"
                                      << "Weekly sync"
                                      << ""
                                      << ""
                                      << "Describe the flow" << 1700;
    QTest::addRow("client exact only") << "des"
                                       << "Weekly sync"
                                       << ""
                                       << "Des"
                                       << "" << 2500;
    QTest::addRow("best field wins") << "site"
                                     << "Site fixes"
                                     << "Site"
                                     << ""
                                     << "" << 11000;
    QTest::addRow("query and fields normalised") << "  DESIGN-review!"
                                                 << "design review"
                                                 << ""
                                                 << ""
                                                 << "" << 12000;
    QTest::addRow("accented field breaks words") << "caf"
                                                 << "Café plan"
                                                 << ""
                                                 << ""
                                                 << "" << 11000;
    QTest::addRow("punctuation-only query keeps every task") << "?!"
                                                             << "Anything"
                                                             << ""
                                                             << ""
                                                             << "" << 1;
    QTest::addRow("empty query keeps every task") << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "" << 1;
    QTest::addRow("no field matches") << "invoice"
                                      << "Design"
                                      << "Site"
                                      << "Harbor"
                                      << "notes" << 0;
    QTest::addRow("empty fields never match") << "x"
                                              << ""
                                              << ""
                                              << ""
                                              << "" << 0;
}

void TestSearchRanking::taskScores()
{
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(QString, project);
    QFETCH(QString, client);
    QFETCH(QString, note);
    QFETCH(int, score);

    QCOMPARE(taskSearchScore(query, {name, project, client, note}), score);
}

QTEST_APPLESS_MAIN(TestSearchRanking)
#include "tst_searchranking.moc"
