// The work-management records as the function sends them and as they are stored, the callback
// URL's two forms, PKCE, and the texts a failed call shows.
#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementCacheWriter.h"
#include "workmanagement/WorkManagementCallback.h"
#include "workmanagement/WorkManagementJson.h"
#include "workmanagement/WorkManagementRequests.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Reader = std::function<void(const QJsonValue &)>;
Q_DECLARE_METATYPE(Reader)

namespace {

QJsonValue json(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

template <typename T> Reader reads()
{
    return [](const QJsonValue &value) { T::fromJson(value); };
}

const QByteArray stateJson
    = R"({"provider":"linear","enabled":true,"connectConfigured":true,"callbackImplemented":true,
        "externalTaskPickerEnabled":true,"externalProjectLinkingEnabled":false,"connected":true})";

QByteArray replacing(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    return text.replace(from, to);
}

} // namespace

class WorkManagementRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        const QByteArray task = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","project_id":
            "0F8FAD5B-D9CB-469F-A165-70867728950F","name":"Fix","is_billable":true,"created_at":"%1"})";
        QTest::addRow("state") << reads<WorkManagementProviderState>() << stateJson << true;
        QTest::addRow("state, provider in another case")
            << reads<WorkManagementProviderState>() << replacing(stateJson, "\"linear\"", "\"Linear\"")
            << false;
        QTest::addRow("state, another provider") << reads<WorkManagementProviderState>()
                                                 << replacing(stateJson, "\"linear\"", "\"jira\"") << false;
        QTest::addRow("state, connected null")
            << reads<WorkManagementProviderState>()
            << replacing(stateJson, "\"connected\":true", "\"connected\":null") << false;
        QTest::addRow("state, no callbackImplemented")
            << reads<WorkManagementProviderState>()
            << replacing(stateJson, "\"callbackImplemented\":true,", "") << false;
        QTest::addRow("state reply without linear")
            << reads<WorkManagementStateResponse>()
            << (R"({"providers":{"asana":)" + replacing(stateJson, "linear", "asana") + "}}") << false;
        QTest::addRow("issue, only id and title")
            << reads<WorkManagementExternalIssue>() << QByteArray(R"({"id":"1","title":"T"})") << true;
        QTest::addRow("issue without title")
            << reads<WorkManagementExternalIssue>() << QByteArray(R"({"id":"1"})") << false;
        QTest::addRow("issue, state a string")
            << reads<WorkManagementExternalIssue>()
            << QByteArray(R"({"id":"1","title":"T","state":"In Progress"})") << false;
        QTest::addRow("issues reply with one bad issue")
            << reads<WorkManagementIssuesResponse>()
            << QByteArray(R"({"provider":"linear","issues":[{"id":"1","title":"T"},{"id":"2"}]})") << false;
        QTest::addRow("projects reply without teams")
            << reads<WorkManagementProjectsResponse>() << QByteArray(R"({"provider":"asana","projects":[]})")
            << false;
        QTest::addRow("project, teams a list") << reads<WorkManagementExternalProject>()
                                               << QByteArray(R"({"id":"p","name":"P","teams":[]})") << false;
        QTest::addRow("link, lower-case id")
            << reads<WorkManagementProjectLink>()
            << QByteArray(
                   R"({"id":"l","velto_project_id":"0f8fad5b-d9cb-469f-a165-70867728950e","external_project_id":"e","updated_at":"x"})")
            << true;
        QTest::addRow("link, id not a uuid")
            << reads<WorkManagementProjectLink>()
            << QByteArray(
                   R"({"id":"l","velto_project_id":"0f8fad5bd9cb469fa16570867728950e","external_project_id":"e","updated_at":"x"})")
            << false;
        QTest::addRow("task, whole seconds")
            << reads<WorkManagementImportedTask>() << replacing(task, "%1", "2024-05-06T07:08:09Z") << true;
        QByteArray withFraction = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","project_id":
            "0F8FAD5B-D9CB-469F-A165-70867728950F","name":"Fix","is_billable":true,"created_at":"2024-05-06T07:08:09.123+02:00"})";
        QTest::addRow("task, fraction and offset")
            << reads<WorkManagementImportedTask>() << withFraction << true;
        QTest::addRow("task, a day only")
            << reads<WorkManagementImportedTask>()
            << replacing(withFraction, "2024-05-06T07:08:09.123+02:00", "2024-05-06") << false;
        QTest::addRow("task, created_at null")
            << reads<WorkManagementImportedTask>()
            << replacing(withFraction, "\"2024-05-06T07:08:09.123+02:00\"", "null") << true;
        QTest::addRow("mutation reply {}")
            << reads<WorkManagementProjectLinkMutationResponse>() << QByteArray("{}") << true;
        QTest::addRow("disconnect reply without ok")
            << reads<WorkManagementDisconnectResponse>() << QByteArray(R"({"provider":"asana"})") << false;
        QTest::addRow("error body {}") << reads<WorkManagementRequestError>() << QByteArray("{}") << true;
        QTest::addRow("cache without asanaProjectLinks")
            << reads<WorkManagementCachedIssues>()
            << QByteArray(
                   R"({"workspaceId":"0f8fad5b-d9cb-469f-a165-70867728950e","cachedAt":1.5,"linearIssues":[],
                "asanaIssues":[],"linearProjects":[],"asanaProjects":[],"linearProjectLinks":[]})")
            << false;
    }

    void reading()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        bool read_ok = true;
        try {
            read(json(text));
        } catch (const WorkManagementDecodingError &) {
            read_ok = false;
        }
        QCOMPARE(read_ok, readable);
    }

    void writingLeavesAbsentFieldsOutAndIdsUpperCase()
    {
        const WorkManagementExternalIssue issue
            = WorkManagementExternalIssue::fromJson(json(R"({"id":"1","title":"T"})"));
        QCOMPARE(issue.toJson(), (QJsonObject {{u"id"_s, u"1"_s}, {u"title"_s, u"T"_s}}));
        // An empty state is a state: not equal to none.
        WorkManagementExternalIssue withState
            = WorkManagementExternalIssue::fromJson(json(R"({"id":"1","title":"T","state":{}})"));
        QVERIFY(withState.state && !withState.state->name);
        QVERIFY(!(withState == issue));
        QCOMPARE(
            WorkManagementExternalIssue::fromJson(json(R"({"id":"1","title":"T","state":null})")), issue);

        const WorkManagementProjectLink link = WorkManagementProjectLink::fromJson(json(
            R"({"id":"l","velto_project_id":"0f8fad5b-d9cb-469f-a165-70867728950e","external_project_id":"e","updated_at":"x"})"));
        QCOMPARE(
            link.toJson().value(u"velto_project_id"_s).toString(), u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
        const WorkManagementConnectRequest connect {u"velto://work-management-callback"_s, {}, {}};
        QCOMPARE(connect.toJson().keys(), QStringList {u"redirectTo"_s});
        const WorkManagementProjectLinkRequest bare {link.veltoProjectId, u"e"_s, {}, {}, {}};
        QCOMPARE(bare.toJson().keys(), (QStringList {u"externalProjectId"_s, u"veltoProjectId"_s}));
        WorkManagementImportTaskRequest import {u"i"_s, {}, {}, u"T"_s, link.veltoProjectId};
        QCOMPARE(import.toJson().keys(), (QStringList {u"externalTaskId"_s, u"projectId"_s, u"taskName"_s}));

        // The cache: all eight keys, read back equal; cachedAt in seconds since 2001.
        const WorkManagementCachedIssues empty {link.veltoProjectId,
            QDateTime(QDate(2001, 1, 1), QTime(0, 1, 30, 500), Qt::UTC), {}, {}, {}, {}, {link}, {}};
        const QJsonObject written = empty.toJson();
        QCOMPARE(written.keys().size(), 8);
        QCOMPARE(written.value(u"cachedAt"_s).toDouble(), 90.5);
        QCOMPARE(WorkManagementCachedIssues::fromJson(written).linearProjectLinks.first(), link);
    }

    // The cache's own writer says what the JSON objects say, texts of every kind included.
    void theCacheWriterMatchesTheRecordsJson()
    {
        const QString awkward = u"Quote \" back\\slash \n\t\r\b\f \u0001\u001f é 日本 😀 </script>"_s;
        WorkManagementExternalIssue full;
        full.id = u"i-1"_s;
        full.identifier = u"ENG-1"_s;
        full.title = awkward;
        full.url = u"https://tracker.example/i?a=1&b=2"_s;
        full.updatedAt = u"2026-12-17T09:00:00Z"_s;
        full.dueDate = u"2026-12-18"_s;
        full.state = WorkManagementExternalIssueState {u"In Progress"_s};
        full.project = WorkManagementExternalIssueProject {u"p-1"_s, awkward};
        WorkManagementExternalIssue bare;
        bare.id = u"i-2"_s;
        bare.title = QString();
        bare.state = WorkManagementExternalIssueState {};
        bare.project = WorkManagementExternalIssueProject {};
        WorkManagementExternalProject withTeams {u"p-1"_s, u"Web"_s, u"started"_s,
            WorkManagementExternalTeamList {{{u"t-1"_s, awkward, u"ENG"_s}, {u"t-2"_s, u"Design"_s, {}}}}};
        WorkManagementExternalProject noTeams {u"p-2"_s, awkward, {}, WorkManagementExternalTeamList {}};
        WorkManagementProjectLink link {u"l-1"_s, QUuid::createUuid(), u"p-1"_s, awkward, {}, u"x"_s};
        WorkManagementProjectLink plain {u"l-2"_s, QUuid::createUuid(), u"p-2"_s, {}, u"Team"_s, u"y"_s};
        const QList<WorkManagementCachedIssues> caches {
            {QUuid::createUuid(), QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0, 123), Qt::UTC), {full, bare},
                {bare}, {withTeams}, {noTeams, withTeams}, {link, plain}, {plain}},
            {QUuid::createUuid(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), {}, {}, {}, {}, {}, {}},
        };
        for (const WorkManagementCachedIssues &cache : caches) {
            QJsonParseError error;
            const QJsonDocument written
                = QJsonDocument::fromJson(WorkManagementCacheWriter::compactJson(cache), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(written.object(), cache.toJson());
            const WorkManagementCachedIssues read = WorkManagementCachedIssues::fromJson(written.object());
            QCOMPARE(read.linearIssues, cache.linearIssues);
            QCOMPARE(read.asanaProjects, cache.asanaProjects);
            QCOMPARE(read.linearProjectLinks, cache.linearProjectLinks);
            QCOMPARE(read.cachedAt, cache.cachedAt);
        }
    }

    void callbackForms_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("pendingCallback");
        QTest::addColumn<QString>("outcome");
        const QString stored = u"velto://work-management-callback"_s;
        QTest::addRow("result")
            << u"velto://work-management-callback?wm_provider=linear&wm_status=connected"_s << stored
            << u"result linear connected -"_s;
        QTest::addRow("result, details decoded")
            << u"velto://work-management-callback?wm_provider=asana&wm_status=access_denied&wm_details=Denied%20by%20user"_s
            << stored << u"result asana access_denied Denied by user"_s;
        QTest::addRow("result, provider in another case, nothing else")
            << u"velto://work-management-callback?wm_provider=Asana&wm_status=connected"_s << stored
            << u"none"_s;
        QTest::addRow("path form") << u"velto:///work-management-callback?code=c&state=s"_s << stored
                                   << u"authorization c s -"_s;
        QTest::addRow("code and error") << u"velto://work-management-callback?code=c&error=denied"_s << stored
                                        << u"authorization c - denied"_s;
        QTest::addRow("first of repeated names") << u"velto://work-management-callback?code=a&code=b&state="_s
                                                 << stored << u"authorization a - -"_s;
        QTest::addRow("timer link") << u"velto://timer/start?code=c"_s << stored << u"none"_s;
        QTest::addRow("other scheme") << u"https://work-management-callback?code=c"_s << stored << u"none"_s;
        QTest::addRow("stored callback unusable")
            << u"velto://work-management-callback?code=c"_s << QString() << u"none"_s;
    }

    void callbackForms()
    {
        QFETCH(QString, url);
        QFETCH(QString, pendingCallback);
        QFETCH(QString, outcome);
        const auto text = [](const std::optional<QString> &value) { return value.value_or(u"-"_s); };
        QString seen = u"none"_s;
        if (const auto result = WorkManagementCallback::result(QUrl(url))) {
            seen = u"result %1 %2 %3"_s.arg(
                workManagementProviderRawValue(result->provider), result->status, text(result->details));
        } else if (const auto callback = WorkManagementCallback::authorization(
                       QUrl(url), WorkManagementProvider::Linear, pendingCallback)) {
            QCOMPARE(callback->provider, WorkManagementProvider::Linear);
            seen = u"authorization %1 %2 %3"_s.arg(
                text(callback->code), text(callback->state), text(callback->error));
        }
        QCOMPARE(seen, outcome);
    }

    void pkceAndStatusTexts()
    {
        for (int i = 0; i < 20; ++i) {
            const QString verifier = WorkManagementCallback::makeCodeVerifier();
            const QString challenge = WorkManagementCallback::codeChallenge(verifier);
            for (const QString &text : {verifier, challenge}) {
                QCOMPARE(text.size(), 43);
                QVERIFY(!text.contains(u'+') && !text.contains(u'/') && !text.contains(u'='));
            }
            QCOMPARE(QByteArray::fromBase64(challenge.toLatin1(), QByteArray::Base64UrlEncoding),
                QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
        }
        QCOMPARE(WorkManagementCallback::humanizedStatus(u"access_denied"_s), u"Access Denied"_s);
        QCOMPARE(WorkManagementRequests::errorMessage(404, R"({"code":"PROVIDER_not_connected"})"),
            u"Provider Not Connected"_s);
        QCOMPARE(WorkManagementRequests::errorMessage(503, ""), u"Service Unavailable"_s);
        QCOMPARE(
            WorkManagementRequests::encodedQueryValue(u"a b&c=d+e#f~g.h"_s), u"a%20b%26c%3Dd%2Be%23f~g.h"_s);
        QCOMPARE(WorkManagementRequests::defaultFunctionBaseURL(QUrl(u"http://127.0.0.1:54321"_s)).toString(),
            u"http://127.0.0.1:54321/functions/v1/work-management/"_s);
    }
};

QTEST_GUILESS_MAIN(WorkManagementRecordsTest)
#include "tst_workmanagementrecords.moc"
