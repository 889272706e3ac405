// The "work-management" stand-in: a connection through its consent page with PKCE, the person's
// projects and issues, the workspaces' links and who may change them, suggestions, and imports.
#include "LocalBackendFixture.h"

#include "localbackend/Database.h"
#include "localbackend/ServerClock.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString base = u"/functions/v1/work-management/"_s;
const QString verifier = u"a-verifier-of-forty-three-characters-xxxxxx"_s;

QString challengeOf(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject connectBody(const QString &challenge = challengeOf(verifier))
{
    return {{u"redirectTo"_s, u"velto://work-management-callback"_s}, {u"codeChallenge"_s, challenge},
        {u"codeChallengeMethod"_s, u"S256"_s}};
}

/// The consent page's path and query, from the connect answer's absolute URL.
QString pagePath(const QString &url)
{
    const QUrl parsed(url);
    return parsed.path() + u'?' + parsed.query(QUrl::FullyEncoded);
}

} // namespace

class LocalBackendWorkManagementTest : public QObject {
    Q_OBJECT

    struct Person {
        QJsonObject session;
        QString token;
        QString workspaceId;
        QString projectId;
    };

    std::unique_ptr<LocalBackendFixture> m_fixture;

    LocalBackendFixture &fx() { return *m_fixture; }

    Person person(const QString &email, bool withWorkspace = true)
    {
        Person p;
        p.session = fx().signUp(email);
        p.token = LocalBackendFixture::accessToken(p.session);
        if (!withWorkspace)
            return p;
        p.workspaceId = fx().createWorkspace(p.session, u"Studio"_s);
        const QString clientId
            = fx().post(u"/rest/v1/clients"_s,
                      QJsonObject {{u"workspace_id"_s, p.workspaceId}, {u"name"_s, u"Acme"_s}}, p.token,
                      {{"Prefer", "return=representation"}})
                  .array()
                  .first()
                  .toObject()
                  .value(u"id"_s)
                  .toString();
        p.projectId = fx().post(u"/rest/v1/projects"_s,
                              QJsonObject {{u"workspace_id"_s, p.workspaceId}, {u"client_id"_s, clientId},
                                  {u"name"_s, u"Website Redesign"_s}, {u"color_hex"_s, u"#007AFF"_s}},
                              p.token, {{"Prefer", "return=representation"}})
                          .array()
                          .first()
                          .toObject()
                          .value(u"id"_s)
                          .toString();
        return p;
    }

    /// The browser at the consent page: the question it shows, then the answer's redirect.
    QUrl answerConsent(const QString &url, const QString &action, QString *question = nullptr)
    {
        const Reply page = fx().send("GET", pagePath(url), {}, {{"apikey", {}}});
        if (page.status != 200)
            return {};
        static const QRegularExpression paragraph(u"<p>([^<]*)</p>"_s);
        if (question)
            *question = paragraph.match(QString::fromUtf8(page.body)).captured(1);
        const QString state = QUrlQuery(QUrl(url)).queryItemValue(u"state"_s, QUrl::FullyDecoded);
        const Reply answer = fx().send("POST", QUrl(url).path(),
            "state=" + QUrl::toPercentEncoding(state) + "&action=" + action.toUtf8(),
            {{"apikey", {}}, {"Content-Type", "application/x-www-form-urlencoded"}});
        if (answer.status != 303)
            return {};
        return QUrl(QString::fromUtf8(answer.header("location")));
    }

    /// Connects the person's provider all the way; returns the callback the browser landed on.
    QUrl connectProvider(const Person &p, const QString &provider)
    {
        const Reply started = fx().post(base + provider + u"/connect"_s, connectBody(), p.token);
        const QUrl landed = answerConsent(started.object().value(u"url"_s).toString(), u"allow"_s);
        const QUrlQuery query(landed);
        const Reply done = fx().post(base + provider + u"/complete"_s,
            QJsonObject {{u"code"_s, query.queryItemValue(u"code"_s)},
                {u"state"_s, query.queryItemValue(u"state"_s)}, {u"codeVerifier"_s, verifier}},
            p.token);
        if (done.status != 200)
            qWarning() << "complete:" << done.body;
        return landed;
    }

    void setRule(const QString &key, bool enabled, const QString &workspaceId = {})
    {
        fx().backend().database().query(
            u"INSERT INTO release_flag_rules (feature_key, workspace_id, enabled) VALUES (?, ?, ?)"_s,
            {key, workspaceId.isEmpty() ? QVariant() : QVariant(workspaceId), enabled});
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<LocalBackendFixture>(); }
    void cleanup()
    {
        m_fixture.reset();
        localbackend::ServerClock::setOffsetMs(0);
    }

    void connectsThroughTheConsentPageWithPkce()
    {
        const Person ann = person(u"ann@example.com"_s);
        Reply state = fx().get(base, ann.token);
        QCOMPARE(state.status, 200);
        const QJsonObject linear
            = state.object().value(u"providers"_s).toObject().value(u"linear"_s).toObject();
        QCOMPARE(linear.value(u"enabled"_s).toBool(), true);
        QCOMPARE(linear.value(u"connected"_s).toBool(), false);
        QCOMPARE(fx().get(base, {}).status, 401);

        const Reply started = fx().post(base + u"linear/connect"_s, connectBody(), ann.token);
        QCOMPARE(started.status, 200);
        const QString url = started.object().value(u"url"_s).toString();
        QVERIFY(url.startsWith(u"http://127.0.0.1:"_s));
        QString question;
        const QUrl landed = answerConsent(url, u"allow"_s, &question);
        QCOMPARE(question, u"Connect Linear (stand-in) to Velto for ann@example.com?"_s);
        QCOMPARE(landed.scheme() + u"://"_s + landed.host(), u"velto://work-management-callback"_s);
        const QUrlQuery query(landed);
        const QJsonObject exchange {{u"code"_s, query.queryItemValue(u"code"_s)},
            {u"state"_s, query.queryItemValue(u"state"_s)}, {u"codeVerifier"_s, verifier}};

        // Another person's session, or a wrong verifier, gets nothing; the right one connects.
        const Person bob = person(u"bob@example.com"_s, false);
        QCOMPARE(
            fx().post(base + u"linear/complete"_s, exchange, bob.token).object().value(u"code"_s).toString(),
            u"invalid_grant"_s);
        QJsonObject wrong = exchange;
        wrong.insert(u"codeVerifier"_s, u"another-verifier-of-forty-three-characters-x"_s);
        QCOMPARE(fx().post(base + u"linear/complete"_s, wrong, ann.token).status, 400);
        QCOMPARE(fx().post(base + u"asana/complete"_s, exchange, ann.token).status, 400);
        const Reply done = fx().post(base + u"linear/complete"_s, exchange, ann.token);
        QCOMPARE(done.object().value(u"status"_s).toString(), u"connected"_s);
        // A retry of the same exchange answers the same; after a disconnect the code is spent.
        QCOMPARE(fx().post(base + u"linear/complete"_s, exchange, ann.token).object(), done.object());
        state = fx().get(base, ann.token);
        QCOMPARE(state.object().value(u"providers"_s)[u"linear"_s][u"externalAccountName"_s].toString(),
            u"ann (stand-in)"_s);
        QCOMPARE(fx().post(base + u"linear/disconnect"_s, QJsonObject {}, ann.token).status, 200);
        QCOMPARE(fx().post(base + u"linear/complete"_s, exchange, ann.token).status, 400);
        // The page of an answered request is gone.
        QCOMPARE(fx().send("GET", pagePath(url), {}, {{"apikey", {}}}).status, 404);
    }

    void theConsentPageAgesOnTheBackendsClock_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<qint64>("waitedMs");
        QTest::addColumn<int>("pageStatus");
        QTest::newRow("backend an hour behind the computer") << qint64(-3'600'000) << qint64(0) << 200;
        QTest::newRow("backend an hour ahead") << qint64(3'600'000) << qint64(0) << 200;
        QTest::newRow("left eleven minutes by the backend's clock") << qint64(0) << qint64(660'000) << 404;
    }

    void theConsentPageAgesOnTheBackendsClock()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(qint64, waitedMs);
        QFETCH(int, pageStatus);
        localbackend::ServerClock::setOffsetMs(offsetMs);
        const Person ann = person(u"ann@example.com"_s, false);
        const Reply started = fx().post(base + u"linear/connect"_s, connectBody(), ann.token);
        localbackend::ServerClock::setOffsetMs(offsetMs + waitedMs);
        const QString url = started.object().value(u"url"_s).toString();
        QCOMPARE(fx().send("GET", pagePath(url), {}, {{"apikey", {}}}).status, pageStatus);
        if (pageStatus != 200)
            return;
        const QUrlQuery landed(answerConsent(url, u"allow"_s));
        const Reply done = fx().post(base + u"linear/complete"_s,
            QJsonObject {{u"code"_s, landed.queryItemValue(u"code"_s)},
                {u"state"_s, landed.queryItemValue(u"state"_s)}, {u"codeVerifier"_s, verifier}},
            ann.token);
        QCOMPARE(done.object().value(u"status"_s).toString(), u"connected"_s);
    }

    void connectRefusesBadRequestsAndDenyReturnsAnError()
    {
        const Person ann = person(u"ann@example.com"_s, false);
        QJsonObject otherRedirect = connectBody();
        otherRedirect.insert(u"redirectTo"_s, u"velto://work-management-callback/extra"_s);
        QJsonObject plain = connectBody();
        plain.insert(u"codeChallengeMethod"_s, u"plain"_s);
        for (const QJsonObject &body : {otherRedirect, plain, connectBody(u"short"_s)})
            QCOMPARE(fx().post(base + u"linear/connect"_s, body, ann.token).status, 400);

        const Reply started = fx().post(base + u"asana/connect"_s, connectBody(), ann.token);
        const QUrl landed = answerConsent(started.object().value(u"url"_s).toString(), u"deny"_s);
        QCOMPARE(QUrlQuery(landed).queryItemValue(u"error"_s), u"access_denied"_s);
        QVERIFY(!QUrlQuery(landed).hasQueryItem(u"code"_s));
    }

    void listsThePersonsWorkAndRefusesOffFlags()
    {
        const Person ann = person(u"ann@example.com"_s);
        QCOMPARE(fx().get(base + u"linear/issues"_s, ann.token).status, 409);
        connectProvider(ann, u"linear"_s);
        connectProvider(ann, u"asana"_s);
        const QJsonArray projects
            = fx().get(base + u"linear/projects"_s, ann.token).object().value(u"projects"_s).toArray();
        QCOMPARE(projects.size(), 3);
        QCOMPARE(projects.first()[u"teams"_s][u"nodes"_s].toArray().at(0)[u"key"_s].toString(), u"ENG"_s);
        const QJsonArray mine
            = fx().get(base + u"linear/issues"_s, ann.token).object().value(u"issues"_s).toArray();
        QCOMPARE(mine.size(), 8);
        int withoutProject = 0;
        for (const QJsonValue &issue : mine)
            withoutProject += issue[u"project"_s].isUndefined() ? 1 : 0;
        QCOMPARE(withoutProject, 2);
        QCOMPARE(
            fx().get(base + u"asana/issues"_s, ann.token).object().value(u"issues"_s).toArray().size(), 6);
        const QString website = projects.first()[u"id"_s].toString();
        QCOMPARE(fx().get(base + u"linear/issues?projectId="_s + website, ann.token)
                     .object()
                     .value(u"issues"_s)
                     .toArray()
                     .size(),
            4);
        QCOMPARE(fx().get(base + u"linear/issues?projectId=nope"_s, ann.token).status, 404);
        // An issue's address is a read-only page a browser opens.
        const QUrl page(mine.first()[u"url"_s].toString());
        QCOMPARE(fx().send("GET", page.path(), {}, {{"apikey", {}}}).status, 200);

        // A rule naming no workspace switches the provider off for the person; a workspace's own
        // rule refuses calls on its projects.
        setRule(u"asana_integration"_s, false);
        QCOMPARE(fx().get(base, ann.token).object().value(u"providers"_s)[u"asana"_s][u"enabled"_s].toBool(),
            false);
        QCOMPARE(fx().get(base + u"asana/issues"_s, ann.token).status, 403);
        setRule(u"linear_integration"_s, false, ann.workspaceId);
        QCOMPARE(fx().get(base, ann.token).object().value(u"providers"_s)[u"linear"_s][u"enabled"_s].toBool(),
            true);
        QCOMPARE(
            fx().post(base + u"linear/project-links"_s,
                    QJsonObject {{u"veltoProjectId"_s, ann.projectId}, {u"externalProjectId"_s, website}},
                    ann.token)
                .status,
            403);
    }

    void linksAreTheWorkspacesAndOnlyManagersChangeThem()
    {
        const Person ann = person(u"ann@example.com"_s);
        const Person bob = person(u"bob@example.com"_s, false);
        fx().join(ann.session, ann.workspaceId, bob.session);
        connectProvider(ann, u"linear"_s);
        connectProvider(bob, u"linear"_s);
        const QString website = fx().get(base + u"linear/projects"_s, ann.token)
                                    .object()
                                    .value(u"projects"_s)
                                    .toArray()
                                    .at(0)[u"id"_s]
                                    .toString();
        const QJsonObject body {{u"veltoProjectId"_s, ann.projectId.toUpper()},
            {u"externalProjectId"_s, website}, {u"externalProjectName"_s, u"Website"_s},
            {u"externalParentName"_s, u"Engineering"_s}};
        QCOMPARE(fx().post(base + u"linear/project-links"_s, body, bob.token).status, 403);
        const Reply saved = fx().post(base + u"linear/project-links"_s, body, ann.token);
        QCOMPARE(saved.status, 200);
        // Saving again updates the one link.
        QCOMPARE(
            fx().post(base + u"linear/project-links"_s, body, ann.token).object().value(u"link"_s)[u"id"_s],
            saved.object().value(u"link"_s)[u"id"_s]);
        const QJsonArray bobsLinks
            = fx().get(base + u"linear/project-links"_s, bob.token).object().value(u"links"_s).toArray();
        QCOMPARE(bobsLinks.size(), 1);
        QCOMPARE(bobsLinks.first()[u"external_parent_name"_s].toString(), u"Engineering"_s);

        // Suggestions: the open issues of Website in the person's own catalogue.
        const QJsonArray suggestions
            = fx().get(base + u"suggestions?veltoProjectId="_s + ann.projectId, ann.token)
                  .object()
                  .value(u"suggestions"_s)
                  .toArray();
        QCOMPARE(suggestions.size(), 4);
        QCOMPARE(suggestions.first()[u"source"_s][u"externalProjectName"_s].toString(), u"Website"_s);

        const QString linkId = saved.object().value(u"link"_s)[u"id"_s].toString();
        QCOMPARE(
            fx().send("DELETE", base + u"linear/project-links?linkId="_s + linkId, {}, {}, bob.token).status,
            403);
        // A disconnect keeps the links.
        fx().post(base + u"linear/disconnect"_s, QJsonObject {}, ann.token);
        QCOMPARE(
            fx().get(base + u"linear/project-links"_s, ann.token).object().value(u"links"_s).toArray().size(),
            1);
        QCOMPARE(
            fx().send("DELETE", base + u"linear/project-links?linkId="_s + linkId, {}, {}, ann.token).status,
            200);
        QCOMPARE(
            fx().get(base + u"linear/project-links"_s, ann.token).object().value(u"links"_s).toArray().size(),
            0);
    }

    void anItemImportedTwiceIsOneTask()
    {
        const Person ann = person(u"ann@example.com"_s);
        const Person bob = person(u"bob@example.com"_s, false);
        fx().join(ann.session, ann.workspaceId, bob.session);
        connectProvider(ann, u"linear"_s);
        connectProvider(bob, u"linear"_s);
        const QJsonObject body {{u"externalTaskId"_s, u"lin-issue-1"_s}, {u"taskName"_s, u"Homepage hero"_s},
            {u"externalUrl"_s, u"http://127.0.0.1/item"_s}, {u"projectId"_s, ann.projectId.toUpper()}};
        const Reply first = fx().post(base + u"linear/import-task"_s, body, ann.token);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.object().value(u"reused"_s).toBool(), false);
        const QJsonObject task = first.object().value(u"task"_s).toObject();
        QCOMPARE(task[u"note"_s].toString(), u"Imported from linear: http://127.0.0.1/item"_s);
        QCOMPARE(task[u"user_id"_s].toString(), LocalBackendFixture::userId(ann.session));
        // The same item from another member of the workspace is the same task.
        const Reply again = fx().post(base + u"linear/import-task"_s, body, bob.token);
        QCOMPARE(again.object().value(u"reused"_s).toBool(), true);
        QCOMPARE(again.object().value(u"task"_s)[u"id"_s], task[u"id"_s]);
        QCOMPARE(fx().rowCount(u"tasks"_s), 1);
        // Once the task is gone, the item makes a new one.
        fx().send("DELETE", u"/rest/v1/tasks?id=eq."_s + task[u"id"_s].toString(), {}, {}, ann.token);
        QCOMPARE(
            fx().post(base + u"linear/import-task"_s, body, ann.token).object().value(u"reused"_s).toBool(),
            false);
        // Someone outside the workspace cannot import into it.
        const Person eve = person(u"eve@example.com"_s, false);
        connectProvider(eve, u"linear"_s);
        QCOMPARE(fx().post(base + u"linear/import-task"_s, body, eve.token).status, 404);
    }
};

QTEST_GUILESS_MAIN(LocalBackendWorkManagementTest)
#include "tst_localbackend_workmanagement.moc"
