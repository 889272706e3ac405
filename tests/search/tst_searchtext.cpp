#include "search/SearchText.h"

#include <QRegularExpression>
#include <QTest>

class TestSearchText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizes_data();
    void normalizes();
    void matchesTheLiteralStepsForEveryCodePoint();
};

void TestSearchText::normalizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("whitespace only") << QStringLiteral(" \t\n  \r\n") << QString();
    QTest::addRow("punctuation and case")
        << QStringLiteral("Client-Work_Phase 3 (Final)") << QStringLiteral("client work phase 3 final");
    QTest::addRow("digits stay") << QStringLiteral("Sprint 12") << QStringLiteral("sprint 12");
    QTest::addRow("accents are breaks, not folded")
        << QStringLiteral("Café Déjà") << QStringLiteral("caf d j");
    QTest::addRow("greek only") << QStringLiteral("Καλημέρα κόσμε") << QString();
    QTest::addRow("japanese only") << QStringLiteral("こんにちは") << QString();
    QTest::addRow("capital I with dot above") << QStringLiteral("İstanbul") << QStringLiteral("i stanbul");
    QTest::addRow("emoji and repeated marks") << QStringLiteral("🚀  Launch!!") << QStringLiteral("launch");
    QTest::addRow("emoji between words") << QStringLiteral("a🚀b") << QStringLiteral("a b");
    QTest::addRow("kelvin sign lower-cases to k")
        << QStringLiteral("\u212Aelvin") << QStringLiteral("kelvin");
    QTest::addRow("fullwidth digits are breaks") << QStringLiteral("v\uFF11x") << QStringLiteral("v x");
    QTest::addRow("combining mark splits") << QStringLiteral("e\u0301t\u00E9") << QStringLiteral("e t");
    QTest::addRow("inner whitespace collapses") << QStringLiteral("  a \t\n b  ") << QStringLiteral("a b");
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << QStringLiteral("x");
}

void TestSearchText::normalizes()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(normalizeSearchText(text), key);
}

// The single pass must agree with lower-casing and the two regular expressions for any character,
// including the few non-ASCII ones whose lower case is ASCII.
void TestSearchText::matchesTheLiteralStepsForEveryCodePoint()
{
    static const QRegularExpression notKey(QStringLiteral("[^a-z0-9 ]"));
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString text = QStringLiteral("a") + QString::fromUcs4(&c, 1) + QStringLiteral("B");
        const QString literal = text.toLower()
                                    .replace(notKey, QStringLiteral(" "))
                                    .replace(whitespace, QStringLiteral(" "))
                                    .trimmed();
        if (normalizeSearchText(text) != literal)
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0'))));
    }
}

QTEST_APPLESS_MAIN(TestSearchText)
#include "tst_searchtext.moc"
