#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

/// Error answers of each service keep their code, message, details and hint, so callers can
/// recognise constraint names in the text.
class SupabaseErrorTest : public QObject {
    Q_OBJECT

    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

private Q_SLOTS:
    void decodesServiceErrorShapes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("hint");

        QTest::addRow("rest unique violation")
            << 409
            << json({{u"code"_s, u"23505"_s},
                   {u"details"_s, u"Key (workspace_id, lower(name))=(x, acme) already exists."_s},
                   {u"hint"_s, QJsonValue::Null},
                   {u"message"_s,
                       u"duplicate key value violates unique constraint \"idx_clients_workspace_name_lower\""_s}})
            << u"duplicate key value violates unique constraint \"idx_clients_workspace_name_lower\""_s
            << u"23505"_s << u"Key (workspace_id, lower(name))=(x, acme) already exists."_s << QString();
        QTest::addRow("rest foreign key with hint")
            << 409
            << json({{u"code"_s, u"23503"_s},
                   {u"details"_s, u"Key (task_id)=(1) is not present in table \"tasks\"."_s},
                   {u"hint"_s, u"check the task"_s},
                   {u"message"_s,
                       u"insert or update on table \"time_entries\" violates foreign key constraint \"time_entries_task_id_fkey\""_s}})
            << u"insert or update on table \"time_entries\" violates foreign key constraint \"time_entries_task_id_fkey\""_s
            << u"23503"_s << u"Key (task_id)=(1) is not present in table \"tasks\"."_s << u"check the task"_s;
        QTest::addRow("auth new shape")
            << 400
            << QByteArray(
                   R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})")
            << u"Invalid login credentials"_s << u"invalid_credentials"_s << QString() << QString();
        QTest::addRow("auth old shape")
            << 400
            << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid login credentials"})")
            << u"Invalid login credentials"_s << u"invalid_grant"_s << QString() << QString();
        QTest::addRow("storage")
            << 409
            << QByteArray(
                   R"({"statusCode":"409","error":"Duplicate","message":"The resource already exists"})")
            << u"The resource already exists"_s << u"Duplicate"_s << QString() << QString();
        QTest::addRow("plain text") << 502 << QByteArray("Bad Gateway\n") << u"Bad Gateway"_s << QString()
                                    << QString() << QString();
        QTest::addRow("empty body") << 500 << QByteArray() << u"The server answered with status 500"_s
                                    << QString() << QString() << QString();
    }

    void decodesServiceErrorShapes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QString, details);
        QFETCH(QString, hint);
        const QUrl url(u"http://127.0.0.1:1/rest/v1/clients?select=*&name=eq.secret"_s);
        const SupabaseError error = SupabaseError::fromHttpResponse(status, url, body);
        QCOMPARE(error.kind(), SupabaseError::Kind::Http);
        QCOMPARE(error.status(), status);
        QCOMPARE(error.url(), url);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.details(), details);
        QCOMPARE(error.hint(), hint);
        const QString description = error.description();
        for (const QString &part : {message, code, details, hint})
            QVERIFY2(description.contains(part), qPrintable(description));
        QVERIFY(!description.contains(u"secret"_s)); // query values stay out of the text
        QCOMPARE(QString::fromUtf8(error.what()), description);
    }

    void transportErrorsNameTheirKind()
    {
        const SupabaseError network(SupabaseError::Kind::Network, u"Network error: Connection refused"_s);
        QVERIFY(network.description().toLower().contains(u"network"_s));
        const SupabaseError bare(SupabaseError::Kind::Timeout, QString());
        QCOMPARE(bare.message(), u"Request timed out"_s);
    }

    void readsAndWritesScalarJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QJsonValue>("value");
        QTest::addRow("number") << QByteArray("42") << QJsonValue(42);
        QTest::addRow("string") << QByteArray(R"("text")") << QJsonValue(u"text"_s);
        QTest::addRow("boolean") << QByteArray("true") << QJsonValue(true);
        QTest::addRow("null") << QByteArray("null") << QJsonValue(QJsonValue::Null);
        QTest::addRow("object") << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject {{u"a"_s, 1}});
        QTest::addRow("array") << QByteArray("[1,2]") << QJsonValue(QJsonArray {1, 2});
    }

    void readsAndWritesScalarJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(QJsonValue, value);
        QCOMPARE(SupabaseJson::parseValue(text), value);
        QCOMPARE(SupabaseJson::serialize(value), text);
    }

    void refusesTextThatIsNotJson()
    {
        QVERIFY(SupabaseJson::parseValue(QByteArray()).isUndefined());
        QVERIFY_THROWS_EXCEPTION(SupabaseError, SupabaseJson::parseValue("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(SupabaseError, SupabaseJson::parseValue("1, 2"));
    }
};

QTEST_GUILESS_MAIN(SupabaseErrorTest)
#include "tst_supabaseerror.moc"
