// The JSON of the clients, projects and tasks tables, and the taxonomy sync's errors.
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteClient.h"
#include "sync/RemoteJson.h"
#include "sync/RemoteProject.h"
#include "sync/RemoteTask.h"
#include "sync/TaxonomySyncError.h"
#include "sync/TaxonomySyncService.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString clientId = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
const QString workspaceId = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s;
const QString projectId = u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s;

QJsonObject clientRow()
{
    return {{u"id"_s, clientId}, {u"workspace_id"_s, workspaceId}, {u"name"_s, u"Acme"_s},
        {u"email"_s, u"billing@acme.test"_s}, {u"default_rate"_s, 12.5}, {u"is_archived"_s, false},
        {u"created_at"_s, u"2024-03-05T06:07:08.900"_s}, {u"updated_at"_s, u"2024-03-05T06:07:08"_s}};
}

QJsonObject projectRow()
{
    return {{u"id"_s, projectId}, {u"workspace_id"_s, workspaceId}, {u"name"_s, u"Site"_s},
        {u"color_hex"_s, u"#34C759"_s}, {u"client_id"_s, clientId}, {u"is_archived"_s, false},
        {u"created_at"_s, u"2024-03-05T06:07:08.123456+00:00"_s},
        {u"updated_at"_s, u"2024-03-05T06:07:08Z"_s}};
}

QJsonObject taskRow()
{
    return {{u"id"_s, clientId.toLower()}, {u"workspace_id"_s, workspaceId}, {u"project_id"_s, projectId},
        {u"name"_s, u"Design"_s}, {u"is_billable"_s, true}, {u"is_archived"_s, false},
        {u"created_at"_s, u"2024-03-05T06:07:08.900"_s}, {u"updated_at"_s, u"2024-03-05T06:07:08.900"_s}};
}

QJsonObject with(QJsonObject row, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    return row;
}

Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QDateTime instant(int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second, ms), Qt::UTC);
}

QStringList keys(const QJsonObject &object)
{
    QStringList list = object.keys();
    list.sort();
    return list;
}

} // namespace

class RemoteTaxonomyRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingRows_data();
    void readingRows();
    void oneBadRowFailsTheResponse();
    void rowValues();
    void payloadKeys_data();
    void payloadKeys();
    void payloadValues();
    void estimatedHoursThatAreNotFiniteCannotBeSent();
    void errorMessages_data();
    void errorMessages();
    void duplicateClientNameErrors_data();
    void duplicateClientNameErrors();
};

void RemoteTaxonomyRecordsTest::readingRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("error"); // empty: reads

    QTest::addRow("client") << u"clients"_s << clientRow() << QString();
    QTest::addRow("client email null")
        << u"clients"_s << with(clientRow(), u"email"_s, QJsonValue::Null) << QString();
    QTest::addRow("client without email")
        << u"clients"_s << with(clientRow(), u"email"_s, QJsonValue::Undefined) << QString();
    QTest::addRow("client name null")
        << u"clients"_s << with(clientRow(), u"name"_s, QJsonValue::Null) << u"Null value for key \"name\""_s;
    QTest::addRow("client extra keys")
        << u"clients"_s << with(clientRow(), u"color_hex"_s, u"#FFF"_s) << QString();
    QTest::addRow("rate as string") << u"clients"_s << with(clientRow(), u"default_rate"_s, u"12.5"_s)
                                    << u"default_rate"_s;
    QTest::addRow("date not ISO") << u"clients"_s << with(clientRow(), u"updated_at"_s, u"05/03/2024"_s)
                                  << u"Invalid date format: 05/03/2024"_s;
    QTest::addRow("id not a UUID") << u"clients"_s << with(clientRow(), u"id"_s, u"abc"_s)
                                   << u"Invalid UUID for key \"id\""_s;
    QTest::addRow("project") << u"projects"_s << projectRow() << QString();
    QTest::addRow("project color null")
        << u"projects"_s << with(projectRow(), u"color_hex"_s, QJsonValue::Null) << u"color_hex"_s;
    QTest::addRow("project without client")
        << u"projects"_s << with(projectRow(), u"client_id"_s, QJsonValue::Undefined)
        << u"Missing key \"client_id\""_s;
    QTest::addRow("task") << u"tasks"_s << taskRow() << QString();
    QTest::addRow("task user null") << u"tasks"_s << with(taskRow(), u"user_id"_s, QJsonValue::Null)
                                    << QString();
    QTest::addRow("task billable as 1")
        << u"tasks"_s << with(taskRow(), u"is_billable"_s, 1) << u"is_billable"_s;
}

void RemoteTaxonomyRecordsTest::readingRows()
{
    QFETCH(QString, table);
    QFETCH(QJsonObject, row);
    QFETCH(QString, error);
    QString thrown;
    try {
        if (table == u"clients"_s)
            RemoteClient::fromJson(row);
        else if (table == u"projects"_s)
            RemoteProject::fromJson(row);
        else
            RemoteTask::fromJson(row);
    } catch (const RemoteDecodingError &e) {
        thrown = e.message();
    }
    if (error.isEmpty())
        QCOMPARE(thrown, QString());
    else
        QVERIFY2(thrown.contains(error), qPrintable(thrown));
}

void RemoteTaxonomyRecordsTest::oneBadRowFailsTheResponse()
{
    const QJsonArray rows {clientRow(), with(clientRow(), u"name"_s, QJsonValue::Null)};
    QVERIFY_THROWS_EXCEPTION(RemoteDecodingError, RemoteRowReader::rows<RemoteClient>(rows));
    QCOMPARE(RemoteRowReader::rows<RemoteClient>(QJsonArray {clientRow(), clientRow()}).size(), 2);
}

void RemoteTaxonomyRecordsTest::rowValues()
{
    const RemoteClient client = RemoteClient::fromJson(clientRow());
    QCOMPARE(client.defaultRate, money("12.5"));
    QCOMPARE(client.createdAt, instant(6, 7, 8, 900));
    QCOMPARE(client.updatedAt, instant(6, 7, 8, 0));
    QCOMPARE(client.email, u"billing@acme.test"_s);

    const RemoteProject project
        = RemoteProject::fromJson(with(projectRow(), u"delivery_mode"_s, u"retainer"_s));
    QCOMPARE(project.deliveryModeRaw, u"retainer"_s);
    QCOMPARE(project.createdAt, instant(6, 7, 8, 123));
    QCOMPARE(RemoteProject::fromJson(projectRow()).deliveryModeRaw, std::nullopt);

    const RemoteTask task = RemoteTask::fromJson(with(taskRow(), u"estimated_hours"_s, 1.5));
    QCOMPARE(task.id, QUuid::fromString(clientId)); // lower case reads the same
    QCOMPARE(task.userId, std::nullopt);
    QCOMPARE(task.colorHex, std::nullopt);
    QCOMPARE(task.estimatedHours, 1.5);
}

void RemoteTaxonomyRecordsTest::payloadKeys_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QStringList>("keys");

    const QUuid id = QUuid::fromString(clientId);
    const QUuid workspace = QUuid::fromString(workspaceId);
    QTest::addRow("client insert, nothing optional")
        << RemoteClientInsertPayload {id, workspace, u"Acme"_s, {}, {}, false}.toJson()
        << QStringList {u"id"_s, u"is_archived"_s, u"name"_s, u"workspace_id"_s};
    // A cleared e-mail or rate goes as null, so the backend forgets it too. No update carries
    // updated_at: the server dates every write with its own clock.
    QTest::addRow("client update, nothing optional")
        << RemoteClientUpdatePayload {u"Acme"_s, {}, {}, false}.toJson()
        << QStringList {u"default_rate"_s, u"email"_s, u"is_archived"_s, u"name"_s};
    QTest::addRow("project insert") << RemoteProjectInsertPayload {id, workspace, id, u"Site"_s, u"#FFF"_s,
        {}, u"ongoing"_s, false}
                                           .toJson()
                                    << QStringList {u"client_id"_s, u"color_hex"_s, u"delivery_mode"_s,
                                           u"id"_s, u"is_archived"_s, u"name"_s, u"workspace_id"_s};
    QTest::addRow("project update")
        << RemoteProjectUpdatePayload {id, u"Site"_s, u"#FFF"_s, {}, u"ongoing"_s, false}.toJson()
        << QStringList {u"client_id"_s, u"color_hex"_s, u"default_rate"_s, u"delivery_mode"_s,
               u"is_archived"_s, u"name"_s};
    QTest::addRow("task insert") << RemoteTaskInsertPayload {id, workspace, id, id, u"Design"_s, {}, {}, {},
        true, {}}.toJson()
                                 << QStringList {u"id"_s, u"is_billable"_s, u"name"_s, u"project_id"_s,
                                        u"user_id"_s, u"workspace_id"_s};
    // The task's own rate is written like its other fields, so a cleared one goes as null.
    QTest::addRow("task update, owner unknown")
        << RemoteTaskUpdatePayload {workspace, id, {}, u"Design"_s, {}, {}, {}, true, false, {}}.toJson()
        << QStringList {u"color_hex"_s, u"estimated_hours"_s, u"hourly_rate"_s, u"is_archived"_s,
               u"is_billable"_s, u"name"_s, u"note"_s, u"project_id"_s, u"workspace_id"_s};
}

void RemoteTaxonomyRecordsTest::payloadKeys()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QStringList, keys);
    QCOMPARE(::keys(payload), keys);
}

void RemoteTaxonomyRecordsTest::payloadValues()
{
    const QUuid id = QUuid::fromString(clientId.toLower());
    const QJsonObject update = RemoteClientUpdatePayload {u"Acme"_s, {}, money("0.1"), true}.toJson();
    QCOMPARE(update.value(u"email"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(QJsonDocument(update).toJson(QJsonDocument::Compact).contains("\"default_rate\":0.1,"), true);

    const QJsonObject task
        = RemoteTaskInsertPayload {id, id, id, id, u"Design"_s, {}, {}, {}, true, 2.5}.toJson();
    QCOMPARE(task.value(u"id"_s).toString(), clientId); // upper case
    QCOMPARE(task.value(u"estimated_hours"_s).toDouble(), 2.5);
}

void RemoteTaxonomyRecordsTest::estimatedHoursThatAreNotFiniteCannotBeSent()
{
    const QUuid id = QUuid::createUuid();
    const RemoteTaskInsertPayload payload {
        id, id, id, id, u"Design"_s, {}, {}, {}, true, std::numeric_limits<double>::infinity()};
    QVERIFY_THROWS_EXCEPTION(RemoteEncodingError, payload.toJson());
}

void RemoteTaxonomyRecordsTest::errorMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    using Kind = TaxonomySyncError::Kind;
    QTest::addRow("fetch failed")
        << int(Kind::FetchFailed)
        << u"We couldn’t load your workspace data. Please check your connection and try again."_s;
    QTest::addRow("persist failed") << int(
        Kind::PersistFailed) << u"We couldn’t save the latest workspace data locally. Please try again."_s;
    QTest::addRow("write failed")
        << int(Kind::WriteFailed)
        << u"We couldn’t save that change to your workspace. Please refresh and try again."_s;
    QTest::addRow("not authenticated")
        << int(Kind::NotAuthenticated) << u"Cannot sync taxonomy: no authenticated session."_s;
    QTest::addRow("missing remote project id")
        << int(Kind::MissingRemoteProjectId)
        << u"We’re still syncing this project. Please wait a moment and try again."_s;
}

void RemoteTaxonomyRecordsTest::errorMessages()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    const auto failure = std::make_exception_ptr(StoreError(StoreError::Kind::WriteFailed, u"disk full"_s));
    const TaxonomySyncError error = [&] {
        switch (TaxonomySyncError::Kind(kind)) {
        case TaxonomySyncError::Kind::FetchFailed:
            return TaxonomySyncError::fetchFailed(failure);
        case TaxonomySyncError::Kind::PersistFailed:
            return TaxonomySyncError::persistFailed(failure);
        case TaxonomySyncError::Kind::WriteFailed:
            return TaxonomySyncError::writeFailed(failure);
        case TaxonomySyncError::Kind::NotAuthenticated:
            return TaxonomySyncError::notAuthenticated();
        case TaxonomySyncError::Kind::MissingRemoteProjectId:
            break;
        }
        return TaxonomySyncError::missingRemoteProjectId();
    }();
    QCOMPARE(error.message(), message);
    QCOMPARE(QString::fromUtf8(error.what()), message);
    // The carried error shows only in the diagnostic text, never in the message.
    if (error.carried()) {
        QVERIFY(error.carried()->description.contains(u"disk full"_s));
        QCOMPARE(error.diagnosticText(), message + u": "_s + error.carried()->description);
    }
}

void RemoteTaxonomyRecordsTest::duplicateClientNameErrors_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("duplicate");

    QTest::addRow("unique index")
        << u"duplicate key value violates unique constraint \"idx_clients_workspace_name_lower\""_s << true;
    QTest::addRow("index named anywhere") << u"something IDX_CLIENTS_WORKSPACE_NAME_LOWER else"_s << true;
    QTest::addRow("capitals") << u"DUPLICATE KEY VALUE on CLIENTS"_s << true;
    QTest::addRow("other table") << u"duplicate key value violates unique constraint \"projects_pkey\""_s
                                 << false;
    QTest::addRow("other failure") << u"clients: permission denied"_s << false;
}

void RemoteTaxonomyRecordsTest::duplicateClientNameErrors()
{
    QFETCH(QString, message);
    QFETCH(bool, duplicate);
    const auto error = std::make_exception_ptr(SupabaseError(SupabaseError::Kind::Http, message, {}, 409));
    QCOMPARE(TaxonomySyncService::isDuplicateClientNameError(error), duplicate);
}

QTEST_GUILESS_MAIN(RemoteTaxonomyRecordsTest)
#include "tst_remotetaxonomyrecords.moc"
