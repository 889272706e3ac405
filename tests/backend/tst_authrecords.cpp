#include "backend/AuthController.h"
#include "backend/AuthErrors.h"
#include "backend/AuthState.h"
#include "backend/ProfileImageFile.h"
#include "backend/WorkspaceRecords.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

AuthUser userWith(const QJsonObject &metadata, const QString &email)
{
    return AuthUser::fromJson(QJsonObject {{u"id"_s, u"0f8fad5b-d9cb-469f-a165-70867728950e"_s},
        {u"email"_s, email}, {u"user_metadata"_s, metadata}});
}

} // namespace

/// The session's records as they come from the backend, the texts users see, and the checks
/// made on a picked picture.
class AuthRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesMembershipRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("count"); // -1: the whole result fails
        QTest::addRow("two rows") << QByteArray(
            "[{\"workspace_id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"role\":\"owner\",\"joined_at\":"
            "\"2026-01-02T03:04:05.123+00:00\"},{\"workspace_id\":\"1f8fad5b-d9cb-469f-a165-70867728950e\","
            "\"role\":\"member\",\"joined_at\":\"2026-01-03T03:04:05Z\"}]")
                                  << 2;
        QTest::addRow("unknown role fails all")
            << QByteArray("[{\"workspace_id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"role\":\"owner\","
                          "\"joined_at\":\"2026-01-02T03:04:05Z\"},{\"workspace_id\":\"1f8fad5b-d9cb-469f-"
                          "a165-70867728950e\",\"role\":\"guest\",\"joined_at\":\"2026-01-03T03:04:05Z\"}]")
            << -1;
        QTest::addRow("missing joined_at")
            << QByteArray("[{\"workspace_id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"role\":\"owner\"}]")
            << -1;
        QTest::addRow("id not a uuid") << QByteArray(
            "[{\"workspace_id\":\"nope\",\"role\":\"owner\",\"joined_at\":\"2026-01-02T03:04:05Z\"}]")
                                       << -1;
        QTest::addRow("empty") << QByteArray("[]") << 0;
    }
    void decodesMembershipRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, count);
        const QJsonValue value = json(rows.constData());
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(SupabaseError, WorkspaceRows::memberships(value));
            return;
        }
        QCOMPARE(WorkspaceRows::memberships(value).size(), count);
    }

    void decodesWorkspaceLogo_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("logo"); // empty: none
        QTest::addRow("absent") << QByteArray(
            "{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"name\":\"Studio\"}")
                                << QString();
        QTest::addRow("null") << QByteArray(
            "{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"name\":\"Studio\",\"logo_url\":null}")
                              << QString();
        QTest::addRow("text") << QByteArray("{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"name\":"
                                            "\"Studio\",\"logo_url\":\"https://x.test/l.png\"}")
                              << u"https://x.test/l.png"_s;
    }
    void decodesWorkspaceLogo()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, logo);
        const WorkspaceRecord record = WorkspaceRecord::fromJson(json(row.constData()).toObject());
        QCOMPARE(record.logoURL.value_or(QString()), logo);
        QCOMPARE(record.logoURL.has_value(), !logo.isEmpty());
    }

    void comparesStates()
    {
        const AuthUser ann = userWith({}, u"ann@example.com"_s);
        QVERIFY(AuthState::signedIn(ann) == AuthState::signedIn(ann));
        QVERIFY(!(AuthState::signedIn(ann)
            == AuthState::signedIn(userWith({{u"name"_s, u"Ann"_s}}, u"ann@example.com"_s))));
        QVERIFY(AuthState::error(u"a"_s) == AuthState::error(u"a"_s));
        QVERIFY(!(AuthState::error(u"a"_s) == AuthState::error(u"b"_s)));
        QVERIFY(!(AuthState::signedOut() == AuthState::authenticating()));
    }

    void namesTheUser_data()
    {
        QTest::addColumn<QJsonObject>("metadata");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");
        QTest::addRow("full name trimmed")
            << QJsonObject {{u"full_name"_s, u"  Ann Lee \n"_s}} << u"a@x.test"_s << u"Ann Lee"_s;
        QTest::addRow("blank full name, name")
            << QJsonObject {{u"full_name"_s, u"   "_s}, {u"name"_s, u" Studio "_s}} << u"a@x.test"_s
            << u"Studio"_s;
        QTest::addRow("numeric full name skipped")
            << QJsonObject {{u"full_name"_s, 42}, {u"name"_s, u"Bo"_s}} << u"a@x.test"_s << u"Bo"_s;
        QTest::addRow("e-mail local part untrimmed")
            << QJsonObject {} << u" studio @x.test"_s << u" studio "_s;
        QTest::addRow("blank local part") << QJsonObject {} << u"  @x.test"_s << u"Account"_s;
        QTest::addRow("no e-mail") << QJsonObject {} << QString() << u"Account"_s;
    }
    void namesTheUser()
    {
        QFETCH(QJsonObject, metadata);
        QFETCH(QString, email);
        QFETCH(QString, expected);
        const AuthUser user = userWith(metadata, email);
        QCOMPARE(AuthController::displayNameFor(&user), expected);
        QCOMPARE(AuthController::displayNameFor(nullptr), u"Account"_s);
    }

    void mapsSignInErrors_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addRow("credentials any case")
            << u"INVALID Login Credentials"_s << u"Invalid email or password. Please try again."_s;
        QTest::addRow("email or password")
            << u"invalid email or password"_s << u"Invalid email or password. Please try again."_s;
        QTest::addRow("network") << u"Network error: Connection refused"_s
                                 << u"Network error. Please check your connection."_s;
        QTest::addRow("url session") << u"The URL session failed"_s
                                     << u"Network error. Please check your connection."_s;
        QTest::addRow("other, unchanged")
            << u"Email Not Confirmed"_s << u"Sign-in failed: Email Not Confirmed"_s;
        QTest::addRow("timeout") << AuthOperationTimeoutError(u"email sign-in"_s).message()
                                 << u"Sign-in failed: Authentication timed out during email sign-in."_s;
    }
    void mapsSignInErrors()
    {
        QFETCH(QString, description);
        QFETCH(QString, message);
        QCOMPARE(AuthErrors::signInErrorMessage(description), message);
    }

    void readsDeletionFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addRow("json error trimmed") << QByteArray("{\"error\":\"  gone \\n\"}") << u"gone"_s;
        QTest::addRow("json without error") << QByteArray(" {\"detail\":1} ") << u"{\"detail\":1}"_s;
        QTest::addRow("blank json error") << QByteArray("{\"error\":\"  \"}") << u"{\"error\":\"  \"}"_s;
        QTest::addRow("plain text") << QByteArray("  Forbidden\n") << u"Forbidden"_s;
        QTest::addRow("empty") << QByteArray() << QString();
        QTest::addRow("blank") << QByteArray(" \n ") << QString();
        QTest::addRow("not utf-8") << QByteArray("\xff\xfe\xfd") << QString();
    }
    void readsDeletionFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QCOMPARE(AuthErrors::accountDeletionErrorMessage(body).value_or(QString()), message);
    }

    void recognisesPictureFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension"); // empty: refused
        QTest::addColumn<QString>("contentType");
        QTest::addRow("png") << QByteArray("\x89PNG\r\n\x1a\n....", 12) << u"png"_s << u"image/png"_s;
        QTest::addRow("jpeg") << QByteArray("\xff\xd8\xff\xe0....") << u"jpeg"_s << u"image/jpeg"_s;
        QTest::addRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << u"webp"_s << u"image/webp"_s;
        QTest::addRow("gif") << QByteArray("GIF89a....") << u"gif"_s << u"image/gif"_s;
        QTest::addRow("heic refused") << QByteArray("\0\0\0\x18"
                                                    "ftypheic",
            12) << QString() << QString();
        QTest::addRow("text refused") << QByteArray("<svg></svg>") << QString() << QString();
    }
    void recognisesPictureFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(QString, contentType);
        const auto format = ProfileImageFile::detectFormat(bytes);
        QCOMPARE(format.has_value(), !extension.isEmpty());
        if (format) {
            QCOMPARE(format->extension, extension);
            QCOMPARE(format->contentType, contentType);
        }
    }
};

QTEST_GUILESS_MAIN(AuthRecordsTest)
#include "tst_authrecords.moc"
