// Reading what the server sends: rows (with the service's own timestamp forms), realtime
// changes, totals, and the messages of the sync errors.
#include "models/TimeEntry.h"
#include "platform/supabase/RealtimeTypes.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/TimeEntryDecodingError.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncError.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "sync/timeentries/TimeTotals.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A row as the hosted service sends it: microseconds and "+00:00".
QJsonObject serviceRow()
{
    return object(R"({
        "id": "0f8fad5b-d9cb-469f-a165-70867728950e",
        "user_id": "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
        "workspace_id": null,
        "task_id": "d1d2d3d4-e1e2-f1f2-a1a2-b1b2b3b4b5b6",
        "started_at": "2025-03-04T09:15:30.123456+00:00",
        "ended_at": "2025-03-04T10:15:30+02:00",
        "duration_seconds": 3600,
        "rounding_minutes": 15,
        "note": "Design review",
        "is_billable": false,
        "hourly_rate": 85.5,
        "billing_status": "paid",
        "category_confidence": 0.85,
        "created_at": "2025-03-04T09:15:30Z",
        "updated_at": "2025-03-04T09:20:00.5Z",
        "column_the_program_does_not_know": 1
    })");
}

QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

} // namespace

class TimeEntryRemoteRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowFromTheService()
    {
        const RemoteTimeEntryRow row = RemoteTimeEntryRow::fromJson(serviceRow());
        QCOMPARE(row.id, QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
        QCOMPARE(row.userId, QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s));
        QCOMPARE(row.workspaceId, std::nullopt);
        QCOMPARE(row.taskId, QUuid(u"d1d2d3d4-e1e2-f1f2-a1a2-b1b2b3b4b5b6"_s));
        QCOMPARE(row.startedAt, utc(u"2025-03-04T09:15:30.123Z"_s));
        QCOMPARE(row.endedAt, utc(u"2025-03-04T08:15:30.000Z"_s));
        QCOMPARE(row.durationSeconds, 3600.0);
        QCOMPARE(row.roundingMinutes, 15);
        QCOMPARE(row.isBillable, false);
        QCOMPARE(row.hourlyRate, Decimal::fromString(u"85.5"_s));
        QCOMPARE(row.billingStatus, u"paid"_s);
        QCOMPARE(row.categoryName, std::nullopt);
        QCOMPARE(row.categoryConfidence, 0.85);
        QCOMPARE(row.updatedAt, utc(u"2025-03-04T09:20:00.500Z"_s));
    }

    void serverValuesOfARowAnEntryAndABaseAgree()
    {
        RemoteTimeEntryRow row = RemoteTimeEntryRow::fromJson(serviceRow());
        row.endedAt = row.startedAt.addSecs(3600);
        row.note = u"Said \"hi\"\n\\ and left — ü"_s;
        row.categoryId = QUuid::createUuid();
        row.categoryName = u"Design"_s;
        row.categorySource = QString();

        const QJsonObject values = TimeEntryServerValues::ofRow(row);
        // Not billable: "unbilled" whatever the row says; nothing for what has no value.
        QCOMPARE(values.value(u"billing_status"_s), QJsonValue(u"unbilled"_s));
        QVERIFY(!values.contains(u"workspace_id"_s) && !values.contains(u"category_source"_s));
        QCOMPARE(values.value(u"started_at"_s), QJsonValue(u"2025-03-04T09:15:30.123Z"_s));
        const QString text = TimeEntryServerValues::baseTextOf(row);
        QJsonObject dated = values;
        dated.insert(u"updated_at"_s, u"2025-03-04T09:20:00.500Z"_s);
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), dated);
        QCOMPARE(TimeEntryServerValues::agreedAt(text), std::optional(row.updatedAt));

        TimeEntry::Values fields;
        fields.startedAt = row.startedAt;
        fields.endedAt = row.endedAt;
        fields.note = *row.note;
        fields.isBillable = false;
        fields.billingStatusRaw = u"nonBillable"_s;
        fields.hourlyRate = row.hourlyRate;
        fields.durationSeconds = row.durationSeconds;
        fields.roundingMinutes = row.roundingMinutes;
        fields.categoryId = row.categoryId;
        fields.categoryName = row.categoryName;
        fields.categoryConfidence = row.categoryConfidence;
        fields.taskSupabaseId = row.taskId;
        const std::shared_ptr<TimeEntry> entry = TimeEntry::make(fields);
        QCOMPARE(TimeEntryServerValues::ofEntry(*entry), values);
        QVERIFY(TimeEntryServerValues::sameValues(*entry, row, nullptr));
        const QDateTime sentAt = utc(u"2025-03-04T10:00:00.250Z"_s);
        QJsonObject sent
            = QJsonDocument::fromJson(TimeEntryServerValues::acknowledgedText(*entry, sentAt).toUtf8())
                  .object();
        QCOMPARE(sent.take(u"updated_at"_s), QJsonValue(u"2025-03-04T10:00:00.250Z"_s));
        QCOMPARE(sent, values);

        entry->setNote(u"Changed"_s);
        QVERIFY(!TimeEntryServerValues::sameValues(*entry, row, nullptr));
    }

    void rowRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::addRow("is_billable null")
            << u"is_billable"_s << QJsonValue(QJsonValue::Null) << u"No value for key \"is_billable\""_s;
        QTest::addRow("created_at missing")
            << u"created_at"_s << QJsonValue(QJsonValue::Undefined) << u"No value for key \"created_at\""_s;
        QTest::addRow("rounding with a fraction") << u"rounding_minutes"_s << QJsonValue(1.5)
                                                  << u"Expected an integer for key \"rounding_minutes\""_s;
        QTest::addRow("id not a uuid")
            << u"id"_s << QJsonValue(u"42"_s) << u"Invalid UUID string for key \"id\": 42"_s;
        QTest::addRow("date without a time")
            << u"started_at"_s << QJsonValue(u"2025-03-04"_s) << u"Invalid ISO8601 date: 2025-03-04"_s;
    }

    void rowRefused()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject json = serviceRow();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        try {
            RemoteTimeEntryRow::fromJson(json);
            QFAIL("decoded");
        } catch (const TimeEntryDecodingError &error) {
            QCOMPARE(error.message(), message);
        }
        // One bad row fails the whole answer.
        QVERIFY_THROWS_EXCEPTION(
            TimeEntryDecodingError, RemoteTimeEntryRow::listFromJson(QJsonArray {serviceRow(), json}));
    }

    void absentOptionalsAndNullRate()
    {
        QJsonObject json = serviceRow();
        json.insert(u"hourly_rate"_s, QJsonValue::Null);
        json.remove(u"ended_at"_s);
        json.remove(u"note"_s);
        const RemoteTimeEntryRow row = RemoteTimeEntryRow::fromJson(json);
        QCOMPARE(row.hourlyRate, std::nullopt);
        QCOMPARE(row.endedAt, std::nullopt);
        QCOMPARE(row.note, std::nullopt);
    }

    void realtimeChanges()
    {
        PostgresChange insert;
        insert.kind = PostgresChange::Kind::Insert;
        insert.record = serviceRow();
        const RemoteTimeEntryChange upsert = RemoteTimeEntryChange::decode(insert);
        QCOMPARE(upsert.kind(), RemoteTimeEntryChange::Kind::Upsert);
        QCOMPARE(upsert.row()->note, u"Design review"_s);

        PostgresChange update = insert;
        update.kind = PostgresChange::Kind::Update;
        update.oldRecord = object(R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e"})");
        QCOMPARE(RemoteTimeEntryChange::decode(update).kind(), RemoteTimeEntryChange::Kind::Upsert);

        PostgresChange removal;
        removal.kind = PostgresChange::Kind::Delete;
        removal.oldRecord = object(R"({"id": "0F8FAD5B-D9CB-469F-A165-70867728950E"})");
        const RemoteTimeEntryChange deleted = RemoteTimeEntryChange::decode(removal);
        QCOMPARE(deleted.kind(), RemoteTimeEntryChange::Kind::Delete);
        QCOMPARE(deleted.id(), QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
        QVERIFY(!deleted.row());
        // The whole deleted row, as the table's full replica identity sends it, dates the delete.
        removal.oldRecord = serviceRow();
        const RemoteTimeEntryChange dated = RemoteTimeEntryChange::decode(removal);
        QCOMPARE(dated.kind(), RemoteTimeEntryChange::Kind::Delete);
        QCOMPARE(dated.row()->updatedAt, RemoteTimeEntryRow::fromJson(serviceRow()).updatedAt);

        insert.record.insert(u"updated_at"_s, u"yesterday"_s);
        try {
            RemoteTimeEntryChange::decode(insert);
            QFAIL("decoded");
        } catch (const TimeEntryDecodingError &error) {
            QCOMPARE(error.message(), u"Invalid ISO8601 date: yesterday"_s);
        }
    }

    void totals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("totalSeconds");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<bool>("hasRunning");
        QTest::addRow("revenue as text") << QByteArray(R"({"total_seconds": 3600, "revenue": "12.50"})")
                                         << qint64(3600) << u"12.5"_s << false;
        QTest::addRow("revenue as a number")
            << QByteArray(R"({"revenue": 7.25, "has_running": true})") << qint64(0) << u"7.25"_s << true;
        QTest::addRow("revenue text that is no number")
            << QByteArray(R"({"revenue": "abc"})") << qint64(0) << u"0"_s << false;
        QTest::addRow("revenue empty text")
            << QByteArray(R"({"revenue": ""})") << qint64(0) << u"0"_s << false;
        QTest::addRow("revenue with a leading blank")
            << QByteArray(R"({"revenue": " 12"})") << qint64(0) << u"0"_s << false;
        QTest::addRow("nulls read as zero")
            << QByteArray(R"({"revenue": null, "has_running": null, "total_seconds": null})") << qint64(0)
            << u"0"_s << false;
        QTest::addRow("money beyond a double's digits stays exact")
            << QByteArray(R"({"revenue": "12345678901234567.89"})") << qint64(0) << u"12345678901234567.89"_s
            << false;
    }

    void totals()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, totalSeconds);
        QFETCH(QString, revenue);
        QFETCH(bool, hasRunning);
        const TimeTotals totals = TimeTotals::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(totals.totalSeconds, totalSeconds);
        QCOMPARE(totals.revenue.toString(), revenue);
        QCOMPARE(totals.hasRunning, hasRunning);
        QCOMPARE(totals.billableSeconds, 0);
        QCOMPARE(totals.entryCount, 0);
    }

    void totalsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("seconds as text") << QByteArray(R"([{"total_seconds": "3600"}])");
        QTest::addRow("revenue as a Boolean") << QByteArray(R"([{"revenue": true}])");
        QTest::addRow("count with a fraction") << QByteArray(R"([{"entry_count": 2.5}])");
        QTest::addRow("one object, not an array") << QByteArray(R"({"total_seconds": 3600})");
    }

    void totalsRefused()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        const QJsonValue value
            = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        QVERIFY_THROWS_EXCEPTION(TimeEntryDecodingError, TimeTotals::listFromJson(value));
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        using Kind = TimeEntrySyncError::Kind;
        QTest::addRow("push") << int(Kind::PushFailed) << u"Failed to push time entry to Supabase: offline"_s;
        QTest::addRow("delete") << int(Kind::DeleteFailed)
                                << u"Failed to delete time entry from Supabase: offline"_s;
        QTest::addRow("realtime") << int(Kind::RealtimeFailed)
                                  << u"Time entry realtime sync failed: offline"_s;
        QTest::addRow("not authenticated")
            << int(Kind::NotAuthenticated) << u"Cannot sync time entry: no authenticated session."_s;
        QTest::addRow("missing user")
            << int(Kind::MissingUserId) << u"Cannot sync time entry: entry has no userId."_s;
    }

    void errorMessages()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        const UnderlyingError offline {u"Network: offline (http://127.0.0.1)"_s, u"offline"_s};
        const auto make = [&](TimeEntrySyncError::Kind k) {
            switch (k) {
            case TimeEntrySyncError::Kind::PushFailed:
                return TimeEntrySyncError::pushFailed(offline);
            case TimeEntrySyncError::Kind::DeleteFailed:
                return TimeEntrySyncError::deleteFailed(offline);
            case TimeEntrySyncError::Kind::RealtimeFailed:
                return TimeEntrySyncError::realtimeFailed(offline);
            case TimeEntrySyncError::Kind::NotAuthenticated:
                return TimeEntrySyncError::notAuthenticated();
            case TimeEntrySyncError::Kind::MissingUserId:
                return TimeEntrySyncError::missingUserId();
            case TimeEntrySyncError::Kind::ChangedOnServer:
                return TimeEntrySyncError::changedOnServer();
            }
            Q_UNREACHABLE();
        };
        QCOMPARE(make(TimeEntrySyncError::Kind(kind)).message(), message);
        QCOMPARE(TimeEntrySyncError::realtimeFailed({}).message(), u"Time entry realtime sync failed: "_s);
    }

    void taskReferenceRejection_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rejected");
        QTest::addRow("constraint name")
            << u"Http 409 23503"_s
            << u"insert or update on table \"time_entries\" violates foreign key constraint \"time_entries_task_id_fkey\""_s
            << true;
        QTest::addRow("words in mixed case") << u"FOREIGN KEY violation"_s << u"column TASK_ID"_s << true;
        QTest::addRow("only foreign key") << u"foreign key"_s << u"workspace_id"_s << false;
        QTest::addRow("other constraint") << u"23503"_s << u"time_entries_workspace_id_fkey"_s << false;
    }

    void taskReferenceRejection()
    {
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(bool, rejected);
        QCOMPARE(TimeEntrySyncService::isTaskForeignKeyViolation({description, message}), rejected);
    }
};

QTEST_GUILESS_MAIN(TimeEntryRemoteRecordsTest)
#include "tst_timeentryremoterecords.moc"
