#include "backend/signin/SignInInputRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

/// What the sign-in card keeps of what a person types.
class SignInInputRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trims_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("blanks"); // trimBlanks
        QTest::addColumn<QString>("blanksAndBreaks"); // trimBlanksAndLineBreaks

        QTest::addRow("spaces and tabs")
            << u" \tann@example.com \t"_s << u"ann@example.com"_s << u"ann@example.com"_s;
        QTest::addRow("trailing line break")
            << u"ann@example.com\n"_s << u"ann@example.com\n"_s << u"ann@example.com"_s;
        QTest::addRow("no-break and ideographic spaces")
            << u"\u00A0ann@example.com\u3000"_s << u"ann@example.com"_s << u"ann@example.com"_s;
        QTest::addRow("line separator and CR") << u"\u2028 ann \r"_s << u"\u2028 ann \r"_s << u"ann"_s;
        QTest::addRow("inner blanks stay") << u" a b\n c "_s << u"a b\n c"_s << u"a b\n c"_s;
        QTest::addRow("only blanks") << u"   "_s << QString() << QString();
    }

    void trims()
    {
        QFETCH(QString, typed);
        QFETCH(QString, blanks);
        QFETCH(QString, blanksAndBreaks);
        QCOMPARE(SignInInputRules::trimBlanks(typed), blanks);
        QCOMPARE(SignInInputRules::trimBlanksAndLineBreaks(typed), blanksAndBreaks);
    }

    void filtersCodeInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");

        QTest::addRow("digits") << u"123456"_s << u"123456"_s;
        QTest::addRow("pasted with a space") << u"123 456"_s << u"123456"_s;
        QTest::addRow("letters only") << u"abcdef"_s << QString();
        QTest::addRow("ten digits stay ten") << u"0123456789"_s << u"0123456789"_s;
        QTest::addRow("Arabic-Indic digits") << u"\u0661\u0662\u0663"_s << u"\u0661\u0662\u0663"_s;
        QTest::addRow("vulgar fraction one half") << u"1\u00BD"_s << u"1\u00BD"_s;
        QTest::addRow("superscript and Roman numeral") << u"x\u00B2\u2163"_s << u"\u00B2\u2163"_s;
        QTest::addRow("mathematical bold digit (surrogate pair)") << u"a\U0001D7CF"_s << u"\U0001D7CF"_s;
        QTest::addRow("digit with combining mark kept whole") << u"1\u0301-2"_s << u"1\u03012"_s;
        QTest::addRow("line break and dash") << u"12-34\n56"_s << u"123456"_s;
    }

    void filtersCodeInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(SignInInputRules::filterCodeInput(typed), kept);
        // What the filter keeps passes it unchanged.
        QCOMPARE(SignInInputRules::filterCodeInput(kept), kept);
    }
};

QTEST_GUILESS_MAIN(SignInInputRulesTest)
#include "tst_signininputrules.moc"
