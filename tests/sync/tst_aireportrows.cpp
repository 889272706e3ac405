// The `ai_reports` wire records: what a row must hold, how its dates read, what an insert sends,
// and the sync's error texts.
#include "models/AIReport.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"
#include "sync/aireports/AIReportRemoteDates.h"
#include "sync/aireports/AIReportSyncError.h"
#include "sync/aireports/RemoteAIReport.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject metadataRow()
{
    return QJsonDocument::fromJson(R"({"id":"5b1e4f0e-6a43-4a52-9f7e-0c6a1c1b2d3e",
        "workspace_id":"11111111-2222-3333-4444-555555555555","user_id":"66666666-7777-8888-9999-000000000000",
        "report_type":"user","title":"T","date_start":"2025-03-03","date_end":"2025-03-09",
        "model_used":"default","template_version":2,"estimated_cost":0.5,
        "created_at":"2025-03-10T09:00:00.123+00:00","updated_at":"2025-03-10T09:00:00.123+00:00"})")
        .object();
}

} // namespace

class AIReportRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metadataDecoding_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("decodes");
        QJsonObject row = metadataRow();
        QTest::addRow("complete") << row << true;
        row.insert(u"client_id"_s, QJsonValue::Null);
        QTest::addRow("null client id") << row << true;
        row = metadataRow();
        row.remove(u"title"_s);
        QTest::addRow("no title") << row << false;
        row = metadataRow();
        row.insert(u"template_version"_s, u"2"_s);
        QTest::addRow("version as text") << row << false;
        row = metadataRow();
        row.insert(u"generation_ms"_s, 1.5);
        QTest::addRow("fractional count") << row << false;
        row = metadataRow();
        row.insert(u"user_id"_s, u"nobody"_s);
        QTest::addRow("user id not a uuid") << row << false;
        row = metadataRow();
        row.insert(u"is_archived"_s, 0);
        QTest::addRow("archived as a number") << row << false;
    }
    void metadataDecoding()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, decodes);
        try {
            const RemoteAIReportMetadata metadata = RemoteAIReportMetadata::fromJson(row);
            QVERIFY(decodes);
            QVERIFY(!metadata.clientId);
            QCOMPARE(metadata.templateVersion, std::optional<qint64>(2));
            QCOMPARE(metadata.estimatedCost, std::optional(0.5));
        } catch (const RemoteDecodingError &) {
            QVERIFY(!decodes);
        }
    }

    void wholeRowNeedsContent()
    {
        QJsonObject row = metadataRow();
        QVERIFY_THROWS_EXCEPTION(RemoteDecodingError, RemoteAIReport::fromJson(row));
        row.insert(u"content"_s, u"# Body"_s);
        const RemoteAIReport report = RemoteAIReport::fromJson(row);
        QCOMPARE(report.content, u"# Body"_s);
        QVERIFY(!report.summary);
        QCOMPARE(RemoteAIReport::columns().split(u',').size(), 26);
        QCOMPARE(RemoteAIReportMetadata::columns().split(u',').size(), 24);
        QVERIFY(!RemoteAIReportMetadata::columns().contains(u"content"_s));
    }

    void remoteDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QTimeZone berlin("Europe/Berlin");
        QTest::addRow("fraction and Z")
            << u"2025-03-01T10:15:30.250Z"_s
            << QDateTime(QDate(2025, 3, 1), QTime(10, 15, 30, 250), QTimeZone::utc());
        QTest::addRow("microseconds")
            << u"2025-03-01T10:15:30.250999+00:00"_s
            << QDateTime(QDate(2025, 3, 1), QTime(10, 15, 30, 250), QTimeZone::utc());
        QTest::addRow("no fraction") << u"2025-03-01T10:15:30Z"_s
                                     << QDateTime(QDate(2025, 3, 1), QTime(10, 15, 30), QTimeZone::utc());
        QTest::addRow("offset") << u"2025-03-01T10:15:30+02:00"_s
                                << QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30), QTimeZone::utc());
        QTest::addRow("plain day is local midnight")
            << u"2025-03-01"_s << QDate(2025, 3, 1).startOfDay(berlin);
        QTest::addRow("empty") << QString() << QDateTime();
        QTest::addRow("day written the other way") << u"01/03/2025"_s << QDateTime();
        QTest::addRow("no zone") << u"2025-03-01T10:15:30"_s << QDateTime();
        QTest::addRow("not a day") << u"2025-02-30"_s << QDateTime();
    }
    void remoteDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> read = AIReportRemoteDates::parse(text, QTimeZone("Europe/Berlin"));
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(*read, expected);
    }

    void insertPayload()
    {
        const QTimeZone newYork("America/New_York");
        // 23:30 on 1 March in New York is already 2 March in UTC.
        const QDateTime lateEvening(QDate(2025, 3, 1), QTime(23, 30), newYork);
        QCOMPARE(AIReportRemoteDates::dayText(lateEvening, newYork), u"2025-03-01"_s);
        QCOMPARE(AIReportRemoteDates::dayText(lateEvening, QTimeZone::utc()), u"2025-03-02"_s);

        const auto bare = AIReport::make({.reportType = u"user"_s,
            .title = u"T"_s,
            .content = u"C"_s,
            .dateStart = lateEvening,
            .dateEnd = lateEvening,
            .modelUsed = u"default"_s});
        const QJsonObject payload = RemoteAIReportInsertPayload::fromReport(*bare);
        QVERIFY(!payload.contains(u"summary"_s));
        for (const QString &key :
            {u"generation_ms"_s, u"input_tokens"_s, u"output_tokens"_s, u"estimated_cost"_s})
            QCOMPARE(payload.value(key).toDouble(), 0.0);
        QCOMPARE(QUuid::fromString(payload.value(u"id"_s).toString()), bare->id());
        QCOMPARE(payload.value(u"template_version"_s).toInt(), 1);
        QVERIFY(!payload.contains(u"client_id"_s));
        QVERIFY(!payload.contains(u"created_at"_s) && !payload.contains(u"updated_at"_s));
        QVERIFY(!payload.contains(u"is_archived"_s));

        const QUuid client = QUuid::createUuid();
        const auto scoped = AIReport::make({.summary = u"S"_s,
            .clientId = client,
            .clientName = u"Birchwood"_s,
            .projectName = u"Site"_s,
            .estimatedCost = 0.125,
            .templateVersion = 3});
        const QJsonObject sent = RemoteAIReportInsertPayload::fromReport(*scoped);
        QCOMPARE(sent.value(u"summary"_s).toString(), u"S"_s);
        QCOMPARE(QUuid::fromString(sent.value(u"client_id"_s).toString()), client);
        QCOMPARE(sent.value(u"client_name"_s).toString(), u"Birchwood"_s);
        QCOMPARE(sent.value(u"project_name"_s).toString(), u"Site"_s);
        QVERIFY(!sent.contains(u"project_id"_s));
        QCOMPARE(sent.value(u"template_version"_s).toInt(), 3);
        QCOMPARE(sent.value(u"estimated_cost"_s).toDouble(), 0.125);
    }

    void errorTexts()
    {
        const auto failure = std::make_exception_ptr(
            SupabaseError(SupabaseError::Kind::Network, u"The network connection was lost."_s));
        QCOMPARE(AIReportSyncError::pushFailed(failure).message(),
            u"Failed to push AI report: The network connection was lost."_s);
        QCOMPARE(AIReportSyncError::fetchFailed(failure).message(),
            u"Failed to fetch AI reports: The network connection was lost."_s);
        QCOMPARE(AIReportSyncError::deleteFailed(failure).message(),
            u"Failed to delete AI report: The network connection was lost."_s);
        QCOMPARE(AIReportSyncError::notAuthenticated().message(),
            u"Cannot sync AI reports: no authenticated session."_s);
    }
};

QTEST_GUILESS_MAIN(AIReportRowsTest)
#include "tst_aireportrows.moc"
