#include "LocalBackendFixture.h"

#include "localbackend/DataFolder.h"
#include "localbackend/DemoSeeder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace localbackend;

class LocalBackendDataFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondOpenKeepsOrRefuses_data();
    void secondOpenKeepsOrRefuses();
    void demoAccountLastsAndFollowsItsPassword();
};

void LocalBackendDataFolderTest::secondOpenKeepsOrRefuses_data()
{
    QTest::addColumn<QByteArray>("anonKey");
    QTest::addColumn<QByteArray>("jwtSecret");
    QTest::addColumn<QString>("demoPassword");
    QTest::addColumn<bool>("opens");
    QTest::addRow("nothing given") << QByteArray() << QByteArray() << QString() << true;
    QTest::addRow("the stored keys") << QByteArray("first-anon-key")
                                     << QByteArray("first-secret-of-at-least-32-characters") << QString()
                                     << true;
    QTest::addRow("another anon key") << QByteArray("other-anon-key") << QByteArray() << QString() << false;
    QTest::addRow("another secret") << QByteArray() << QByteArray("other-secret-of-at-least-32-characters")
                                    << QString() << false;
    QTest::addRow("a new demo password") << QByteArray() << QByteArray() << u"new-password"_s << true;
}

void LocalBackendDataFolderTest::secondOpenKeepsOrRefuses()
{
    QFETCH(QByteArray, anonKey);
    QFETCH(QByteArray, jwtSecret);
    QFETCH(QString, demoPassword);
    QFETCH(bool, opens);
    QTemporaryDir home;
    const QString path = home.filePath(u"nested/backend"_s);
    DataFolder first(path);
    QVERIFY2(first.open("first-anon-key", "first-secret-of-at-least-32-characters"),
        qPrintable(first.errorString()));
    const QString firstPassword = first.secrets().demoPassword;
    QVERIFY(!firstPassword.isEmpty());
    // Owner bits only, nothing for group or others.
    const auto mode = [](const QString &file) { return QFile::permissions(file) & 0x7077; };
    QCOMPARE(mode(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(mode(first.databasePath()), QFile::ReadOwner | QFile::WriteOwner);

    DataFolder again(path);
    QCOMPARE(again.open(anonKey, jwtSecret, demoPassword), opens);
    if (!opens) {
        QVERIFY(again.errorString().contains(u"keeps its own keys"_s));
        return;
    }
    QCOMPARE(again.secrets().anonKey, QByteArray("first-anon-key"));
    QCOMPARE(again.secrets().jwtSecret, QByteArray("first-secret-of-at-least-32-characters"));
    const QString expectedPassword = demoPassword.isEmpty() ? firstPassword : demoPassword;
    QCOMPARE(again.secrets().demoPassword, expectedPassword);
    DataFolder third(path);
    QVERIFY(third.open());
    QCOMPARE(third.secrets().demoPassword, expectedPassword);
}

void LocalBackendDataFolderTest::demoAccountLastsAndFollowsItsPassword()
{
    QTemporaryDir home;
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.dataPath = home.filePath(u"backend.sqlite"_s);
    const auto signIn = [](LocalBackendFixture &f, const QString &password) {
        return f
            .post(u"/auth/v1/token?grant_type=password"_s,
                QJsonObject {{u"email"_s, u"demo@velto.local"_s}, {u"password"_s, password}})
            .status;
    };
    {
        LocalBackendFixture f(settings);
        DemoSeeder::seed(f.backend(), u"demo@velto.local"_s, u"first-password"_s);
        QCOMPARE(signIn(f, u"first-password"_s), 200);
        QCOMPARE(f.rowCount(u"clients"_s), 1);
        QCOMPARE(f.rowCount(u"projects"_s), 2);
        QCOMPARE(f.rowCount(u"tasks"_s), 5);
        f.backend().database().query(u"DELETE FROM tasks WHERE name = 'Logo concepts'"_s);
    }
    // A later start on the same file: the work is not seeded again, and the password given now signs in.
    LocalBackendFixture f(settings);
    DemoSeeder::seed(f.backend(), u"demo@velto.local"_s, u"second-password"_s);
    QCOMPARE(signIn(f, u"second-password"_s), 200);
    QCOMPARE(signIn(f, u"first-password"_s), 400);
    QCOMPARE(f.rowCount(u"workspaces"_s), 1);
    QCOMPARE(f.rowCount(u"projects"_s), 2);
    QCOMPARE(f.rowCount(u"tasks"_s), 4);
}

QTEST_GUILESS_MAIN(LocalBackendDataFolderTest)
#include "tst_localbackend_datafolder.moc"
