#include "platform/foundation/DateText.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Style = DateText::Style;

Q_DECLARE_METATYPE(DateText::Style)

class DateTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each style in the languages whose order and words differ: month first, day first, day with a
    // point and abbreviations with one, year first with suffixes, and the C locale (no language).
    void stylesByLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Style>("style");
        QTest::addColumn<QString>("expected");
        const struct {
            const char *name;
            Style style;
        } styles[]
            = {{"abbreviated", Style::Abbreviated}, {"long", Style::Long}, {"complete", Style::Complete},
                {"short", Style::Short}, {"abbreviated weekday", Style::AbbreviatedWeekday},
                {"month day", Style::MonthDay}, {"weekday month day", Style::WeekdayMonthDay},
                {"numeric month day", Style::NumericMonthDay}, {"month year", Style::MonthYear}};
        const struct {
            const char *locale;
            QStringList texts;
        } rows[] = {
            {"en_US",
                {u"Dec 9, 2026"_s, u"December 9, 2026"_s, u"Wednesday, December 9, 2026"_s, u"12/9/26"_s,
                    u"Wed, Dec 9, 2026"_s, u"Dec 9"_s, u"Wednesday, December 9"_s, u"12/9"_s,
                    u"December 2026"_s}},
            {"en_GB",
                {u"9 Dec 2026"_s, u"9 December 2026"_s, u"Wednesday, 9 December 2026"_s, u"09/12/2026"_s,
                    u"Wed, 9 Dec 2026"_s, u"9 Dec"_s, u"Wednesday, 9 December"_s, u"9/12"_s,
                    u"December 2026"_s}},
            {"de_DE",
                {u"9. Dez. 2026"_s, u"9. Dezember 2026"_s, u"Mittwoch, 9. Dezember 2026"_s, u"09.12.26"_s,
                    u"Mi., 9. Dez. 2026"_s, u"9. Dez."_s, u"Mittwoch, 9. Dezember"_s, u"9.12"_s,
                    u"Dezember 2026"_s}},
            {"ja_JP",
                {u"2026年12月9日"_s, u"2026年12月9日"_s, u"2026年12月9日水曜日"_s, u"2026/12/09"_s,
                    u"2026年12月9日水"_s, u"12月9日"_s, u"12月9日水曜日"_s, u"12/9"_s, u"2026年12月"_s}},
            {"C",
                {u"9 Dec 2026"_s, u"9 December 2026"_s, u"Wednesday, 9 December 2026"_s, u"9 Dec 2026"_s,
                    u"Wed, 9 Dec 2026"_s, u"9 Dec"_s, u"Wednesday, 9 December"_s, u"9/12"_s,
                    u"December 2026"_s}},
        };
        for (const auto &row : rows)
            for (qsizetype i = 0; i < row.texts.size(); ++i)
                QTest::addRow("%s %s", row.locale, styles[i].name)
                    << QString::fromLatin1(row.locale) << styles[i].style << row.texts.at(i);
    }

    void stylesByLocale()
    {
        QFETCH(QString, locale);
        QFETCH(Style, style);
        QFETCH(QString, expected);
        const QLocale in = locale == u"C"_s ? QLocale::c() : QLocale(locale);
        QCOMPARE(DateText::date(QDate(2026, 12, 9), style, in), expected);
    }

    // Spanish joins with quoted words: dropping the year takes its "de" along.
    void quotedConnectorsGoWithTheirField()
    {
        const QLocale spanish(u"es_ES"_s);
        QCOMPARE(DateText::date(QDate(2026, 12, 9), Style::MonthDay, spanish), u"9 de dic"_s);
        QCOMPARE(DateText::date(QDate(2026, 12, 9), Style::MonthYear, spanish), u"diciembre de 2026"_s);
    }

    void timesAndInvalidValues()
    {
        const QDateTime at(QDate(2026, 12, 9), QTime(21, 5, 42));
        QCOMPARE(DateText::time(at.time(), QLocale(u"en_US"_s)), u"9:05 PM"_s);
        QCOMPARE(DateText::time(at.time(), QLocale(u"de_DE"_s)), u"21:05"_s);
        // The C locale's short time has seconds; a time of day on screen has none.
        QCOMPARE(DateText::time(at.time(), QLocale::c()), u"21:05"_s);
        QCOMPARE(
            DateText::dateAndTime(at, Style::Abbreviated, QLocale(u"en_US"_s)), u"Dec 9, 2026, 9:05 PM"_s);
        QCOMPARE(DateText::date(QDate(), Style::Abbreviated), QString());
        QCOMPARE(DateText::date(QDateTime(), Style::Long), QString());
        QCOMPARE(DateText::time(QTime()), QString());
        QCOMPARE(DateText::dateAndTime(QDateTime(), Style::Abbreviated), QString());
    }
};

QTEST_GUILESS_MAIN(DateTextTest)
#include "tst_datetext.moc"
