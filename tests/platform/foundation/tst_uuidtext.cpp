#include "platform/foundation/UuidText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class UuidTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesBothCases()
    {
        const QUuid id(u"{0f8fad5b-d9cb-469f-a165-70867728950e}"_s);
        QCOMPARE(UuidText::upper(id), u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
        QCOMPARE(UuidText::lower(id), u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
    }

    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("upper") << u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s << true;
        QTest::addRow("lower") << u"0f8fad5b-d9cb-469f-a165-70867728950e"_s << true;
        QTest::addRow("mixed") << u"0f8FAD5B-d9cb-469F-A165-70867728950e"_s << true;
        QTest::addRow("braces") << u"{0f8fad5b-d9cb-469f-a165-70867728950e}"_s << true;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("no hyphens") << u"0f8fad5bd9cb469fa16570867728950e"_s << false;
        QTest::addRow("short") << u"0f8fad5b-d9cb-469f-a165-70867728950"_s << false;
        QTest::addRow("non-hex") << u"0f8fad5b-d9cb-469f-a165-70867728950g"_s << false;
        QTest::addRow("hyphen misplaced") << u"0f8fad5bd-9cb-469f-a165-70867728950e"_s << false;
        QTest::addRow("one brace") << u"{0f8fad5b-d9cb-469f-a165-70867728950e"_s << false;
        QTest::addRow("blank around") << u" 0f8fad5b-d9cb-469f-a165-70867728950e "_s << false;
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto id = UuidText::parse(text);
        QCOMPARE(id.has_value(), valid);
        if (valid)
            QCOMPARE(*id, QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
    }

    void nilIsAValidId() { QCOMPARE(UuidText::parse(u"00000000-0000-0000-0000-000000000000"_s), QUuid()); }
};

QTEST_GUILESS_MAIN(UuidTextTest)
#include "tst_uuidtext.moc"
