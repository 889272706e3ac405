#include "platform/links/WebLink.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestWebLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyWebAddressesAreOpenable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << u"https://example.com/issues/12"_s << true;
        QTest::newRow("http, upper-case scheme") << u"HTTP://example.com"_s << true;
        QTest::newRow("spaces around") << u"  https://example.com/a?b=1  "_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("smb") << u"smb://server/share"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("own scheme") << u"velto://timer/stop"_s << false;
        QTest::newRow("no host") << u"https:///path"_s << false;
        QTest::newRow("relative") << u"example.com/page"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("prose") << u"see the ticket"_s << false;
    }
    void onlyWebAddressesAreOpenable()
    {
        QFETCH(QString, text);
        QFETCH(bool, openable);
        QCOMPARE(WebLink::fromText(text).has_value(), openable);
        QCOMPARE(WebLink::openable(QUrl(text.trimmed())), openable);
    }
};

QTEST_APPLESS_MAIN(TestWebLink)
#include "tst_weblink.moc"
