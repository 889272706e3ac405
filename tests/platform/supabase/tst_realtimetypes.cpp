#include "platform/supabase/RealtimeTypes.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseStorage.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

/// Realtime listener filters and change records; storage object paths.
class RealtimeTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsListenerFilters()
    {
        const PostgresChangeFilter filter = PostgresChangeFilter {PostgresChangeFilter::Event::All,
            u"public"_s, u"time_entries"_s, {}}.where(u"user_id"_s, PostgresChangeFilter::Operator::Eq,
            u"6F1C2A34-5B6D-4E7F-8A9B-0C1D2E3F4A5B"_s);
        QCOMPARE(filter.toJson(),
            (QJsonObject {{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"time_entries"_s},
                {u"filter"_s, u"user_id=eq.6F1C2A34-5B6D-4E7F-8A9B-0C1D2E3F4A5B"_s}}));
        QVERIFY(filter.matches(u"DELETE"_s, u"public"_s, u"time_entries"_s));
        QVERIFY(!filter.matches(u"INSERT"_s, u"public"_s, u"tasks"_s));
        const PostgresChangeFilter inserts {PostgresChangeFilter::Event::Insert, u"public"_s, u"tasks"_s, {}};
        QVERIFY(inserts.matches(u"INSERT"_s, u"public"_s, u"tasks"_s));
        QVERIFY(!inserts.matches(u"UPDATE"_s, u"public"_s, u"tasks"_s));
    }

    void refusesFilterTextTheServerWouldSplit_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addRow("comma in value") << u"user_id"_s << u"a,b"_s;
        QTest::addRow("parenthesis in value") << u"user_id"_s << u"a)"_s;
        QTest::addRow("syntax in column") << u"user_id=eq.x"_s << u"a"_s;
    }

    void refusesFilterTextTheServerWouldSplit()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QVERIFY_THROWS_EXCEPTION(
            SupabaseError, PostgresChangeFilter {}.where(column, PostgresChangeFilter::Operator::Eq, value));
    }

    void readsChangeRecords()
    {
        const QJsonObject update
            = QJsonDocument::fromJson(R"({"type":"UPDATE","schema":"public","table":"time_entries",
            "commit_timestamp":"2024-03-05T06:07:08.9Z","record":{"id":"A"},"old_record":{"id":"A"}})")
                  .object();
        const auto change = PostgresChange::fromJson(update);
        QVERIFY(change);
        QCOMPARE(change->kind, PostgresChange::Kind::Update);
        QCOMPARE(change->record.value(u"id"_s).toString(), u"A"_s);
        QCOMPARE(change->commitTimestamp, u"2024-03-05T06:07:08.9Z"_s);
        const auto deleted = PostgresChange::fromJson(
            QJsonObject {{u"eventType"_s, u"DELETE"_s}, {u"old_record"_s, QJsonObject {{u"id"_s, u"B"_s}}}});
        QCOMPARE(deleted->kind, PostgresChange::Kind::Delete);
        QCOMPARE(deleted->oldRecord.value(u"id"_s).toString(), u"B"_s);
        QVERIFY(!PostgresChange::fromJson(QJsonObject {{u"type"_s, u"TRUNCATE"_s}}));
    }

    void encodesStoragePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("encoded");
        QTest::addRow("folders") << u"users/6f1c/avatar-1700000000.png"_s
                                 << QByteArray("avatars/users/6f1c/avatar-1700000000.png");
        QTest::addRow("blank and hash") << u"a b/#1.png"_s << QByteArray("avatars/a%20b/%231.png");
        QTest::addRow("query mark") << u"x?y=1.png"_s << QByteArray("avatars/x%3Fy%3D1.png");
    }

    void encodesStoragePaths()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, encoded);
        QCOMPARE(SupabaseStorage::encodeObjectPath(u"avatars"_s, path), encoded);
    }

    void refusesStoragePathTraversal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("parent") << u"users/../../secret"_s;
        QTest::addRow("dot") << u"./a"_s;
        QTest::addRow("empty segment") << u"a//b"_s;
        QTest::addRow("leading slash") << u"/a"_s;
    }

    void refusesStoragePathTraversal()
    {
        QFETCH(QString, path);
        QVERIFY_THROWS_EXCEPTION(SupabaseError, SupabaseStorage::encodeObjectPath(u"avatars"_s, path));
    }
};

QTEST_GUILESS_MAIN(RealtimeTypesTest)
#include "tst_realtimetypes.moc"
