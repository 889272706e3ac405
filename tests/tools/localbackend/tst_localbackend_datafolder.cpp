#include "LocalBackendFixture.h"
#include "PermissionChecks.h"

#include "localbackend/DataFolder.h"
#include "localbackend/Database.h"
#include "localbackend/DemoSeeder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace localbackend;

class LocalBackendDataFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondOpenKeepsOrRefuses_data();
    void secondOpenKeepsOrRefuses();
    void demoAccountLastsAndFollowsItsPassword();
    void anOlderDataFolderGainsTheColumnsAddedSince();
    void inMemoryDataIsSharedAndWritesTakeTurns();
    void mailedInvoicesAreTheirOwnersAlone();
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

// A data folder made before entries told a guessed end apart: the next start adds the column to
// both tables and makes the delete trigger again, and the rows already there keep their data.
void LocalBackendDataFolderTest::anOlderDataFolderGainsTheColumnsAddedSince()
{
    QTemporaryDir home;
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.dataPath = home.filePath(u"backend.sqlite"_s);
    QJsonObject session;
    QString workspace;
    const QString kept = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto upsert = [&](LocalBackendFixture &f, const QString &id, bool guessed) {
        QJsonObject call {{u"p_id"_s, id}, {u"p_user_id"_s, LocalBackendFixture::userId(session)},
            {u"p_started_at"_s, u"2026-12-01T09:00:00.000Z"_s},
            {u"p_ended_at"_s, u"2026-12-01T10:00:00.000Z"_s}, {u"p_workspace_id"_s, workspace}};
        if (guessed)
            call.insert(u"p_end_guessed"_s, u"true"_s);
        return f.post(u"/rest/v1/rpc/upsert_time_entry"_s, call, LocalBackendFixture::accessToken(session))
            .status;
    };
    {
        LocalBackendFixture f(settings);
        session = f.signUp(u"ann@example.com"_s);
        workspace = f.createWorkspace(session, u"Studio"_s);
        QCOMPARE(upsert(f, kept, false), 200);
        // As the folder was before the column came.
        Database &db = f.backend().database();
        db.execScript(u"DROP TRIGGER time_entries_keep_deleted"_s);
        db.execScript(u"ALTER TABLE time_entries DROP COLUMN end_guessed"_s);
        db.execScript(u"ALTER TABLE deleted_time_entries DROP COLUMN end_guessed"_s);
        db.execScript(u"CREATE TRIGGER time_entries_keep_deleted AFTER DELETE ON time_entries BEGIN"
                      u" INSERT OR REPLACE INTO deleted_time_entries (id, user_id, started_at, is_billable,"
                      u" billing_status, created_at, updated_at) VALUES (old.id, old.user_id,"
                      u" old.started_at, old.is_billable, old.billing_status, old.created_at,"
                      u" old.updated_at); END"_s);
    }
    LocalBackendFixture f(settings);
    const QString guessed = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QCOMPARE(upsert(f, guessed, true), 200);
    const Reply rows = f.get(u"/rest/v1/time_entries?select=id,end_guessed&order=started_at"_s,
        LocalBackendFixture::accessToken(session));
    QCOMPARE(rows.status, 200);
    QCOMPARE(rows.array().size(), 2);
    for (const QJsonValue &row : rows.array())
        QCOMPARE(row[u"end_guessed"_s].toBool(), row[u"id"_s].toString() == guessed);
    // The trigger made again copies the new column.
    QCOMPARE(f.send("DELETE", u"/rest/v1/time_entries?id=eq."_s + guessed, {}, {},
                  LocalBackendFixture::accessToken(session))
                 .status,
        204);
    const Reply last = f.get(u"/rest/v1/deleted_time_entries?select=end_guessed,workspace_id"_s,
        LocalBackendFixture::accessToken(session));
    QCOMPARE(last.array().size(), 1);
    QCOMPARE(last.array().first()[u"end_guessed"_s].toBool(), true);
    QCOMPARE(last.array().first()[u"workspace_id"_s].toString(), workspace);
}

// The webhook delivery opens a second connection to the backend's data, in-memory data too: a write
// on one connection waits while the other writes instead of failing busy, and the throwaway file
// behind in-memory data goes with it.
void LocalBackendDataFolderTest::inMemoryDataIsSharedAndWritesTakeTurns()
{
    Database first;
    first.open(u":memory:"_s);
    const QString file = first.filePath();
    QVERIFY(QFile::exists(file));
    first.execScript(u"CREATE TABLE numbers (n INTEGER)"_s);
    first.query(u"INSERT INTO numbers VALUES (1)"_s);

    std::atomic<bool> holding = false;
    std::atomic<bool> sawFirst = false;
    const std::unique_ptr<QThread> other(QThread::create([&] {
        Database second;
        second.open(file);
        second.begin();
        sawFirst = second.query(u"SELECT count(*) FROM numbers"_s).rows.first().first().toInt() == 1;
        second.query(u"INSERT INTO numbers VALUES (2)"_s);
        holding = true;
        QThread::msleep(300);
        second.commit();
    }));
    other->start();
    QTRY_VERIFY(holding);
    first.query(u"INSERT INTO numbers VALUES (3)"_s);
    QVERIFY(other->wait(5000));
    QVERIFY(sawFirst);
    QCOMPARE(first.query(u"SELECT group_concat(n) FROM (SELECT n FROM numbers ORDER BY n)"_s)
                 .rows.first()
                 .first()
                 .toString(),
        u"1,2,3"_s);

    first.close();
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
        QVERIFY2(!QFile::exists(file + suffix), qPrintable(file + suffix));
}

QTEST_GUILESS_MAIN(LocalBackendDataFolderTest)
// The local mailbox keeps each mailed invoice's PDF beside the data: readable by its user only.
void LocalBackendDataFolderTest::mailedInvoicesAreTheirOwnersAlone()
{
    QTemporaryDir home;
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.dataPath = home.filePath(u"backend.sqlite"_s);
    LocalBackendFixture f(settings);
    const QJsonObject session = f.signUp(u"ann@example.com"_s);
    const QString workspace = f.createWorkspace(session, u"Studio"_s);
    const QString client = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString invoice = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Database &db = f.backend().database();
    db.query(u"INSERT INTO clients (id, workspace_id, name) VALUES (?, ?, 'Acme')"_s, {client, workspace});
    db.query(u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, total)"
             u" VALUES (?, ?, ?, 'INV-1', 'draft', 100)"_s,
        {invoice, workspace, client});
    const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
    const Reply sent = f.post(u"/functions/v1/send-invoice"_s,
        QJsonObject {{u"invoice_id"_s, invoice}, {u"recipient_email"_s, u"billing@acme.test"_s},
            {u"pdf_attachment"_s,
                QJsonObject {{u"filename"_s, u"INV-1.pdf"_s},
                    {u"content_base64"_s, QString::fromLatin1(pdf.toBase64())}}}},
        LocalBackendFixture::accessToken(session));
    QCOMPARE(sent.status, 200);
    const QString kept = f.backend().mailbox().messagesTo(u"billing@acme.test"_s).value(0).attachmentPath;
    QVERIFY(!kept.isEmpty());
    QCOMPARE(fileMode(kept), 0600);
    QCOMPARE(fileMode(QFileInfo(kept).absolutePath()), 0700);
}

#include "tst_localbackend_datafolder.moc"
