// Share links against the local backend: only the author of a report gets a link; the link opens
// that report alone, in any browser, without a key or an account; an unknown, expired or archived
// link shows one and the same page; titles and text come back escaped. And the sheet: what it
// sends, what it says for each failure, when it may share, copying and e-mailing the link (with
// the summary before it while "Include Summary" is on).
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "LocalBackendFixture.h"
#include "ReportSheetsFixture.h"
#include "ai/views/screen/sheets/AIReportSharingModel.h"
#include "ai/views/screen/sheets/ReportShareLink.h"
#include "platform/foundation/ManualClock.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Page {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

/// A GET as a browser sends it: no apikey, no account, unless `headers` adds them.
Page browse(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Page page {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), {}};
    page.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return page;
}

QString tokenOf(const QUrl &link)
{
    return QUrlQuery(link).queryItemValue(u"token"_s, QUrl::FullyDecoded);
}

} // namespace

Q_DECLARE_METATYPE(SupabaseError::Kind)

class ReportSharingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QJsonObject m_ben;
    QJsonObject m_cal;
    QString m_workspace;
    QString m_reportA;
    QString m_reportB;
    std::unique_ptr<ReportSheetsFixture> m_data;

    QString addReport(const QString &title, const QString &content)
    {
        const Reply added = m_backend->post(u"/rest/v1/ai_reports"_s,
            QJsonObject {{u"workspace_id"_s, m_workspace}, {u"report_type"_s, u"user"_s}, {u"title"_s, title},
                {u"content"_s, content}, {u"date_start"_s, u"2026-03-02"_s}, {u"date_end"_s, u"2026-03-08"_s},
                {u"model_used"_s, u"default"_s}},
            LocalBackendFixture::accessToken(m_ann), {{"Prefer", "return=representation"}});
        return added.array().first().toObject().value(u"id"_s).toString();
    }

    std::unique_ptr<SupabaseClient> clientFor(const QString &email, const QUrl &base = {})
    {
        auto client = std::make_unique<SupabaseClient>(base.isEmpty() ? m_backend->backend().url() : base,
            QString::fromLatin1(LocalBackendFixture::anonKey));
        if (!email.isEmpty())
            awaitBlocking(client->auth().signInWithPassword(email, u"password1"_s));
        return client;
    }

    /// The local copy of a backend report, synced.
    AIReport *localCopy(const QString &backendId, const QString &title = u"Shared"_s)
    {
        AIReport::Values values;
        values.supabaseId = QUuid::fromString(backendId);
        values.id = QUuid::fromString(backendId);
        values.isSyncedToCloud = true;
        values.workspaceId = QUuid::fromString(m_workspace);
        return m_data->report(title, values);
    }

    /// Runs the sheet's request to its end; the link, or empty with the error in the model.
    QUrl share(AIReportSharingModel &sheet)
    {
        sheet.createShareLink();
        if (!QTest::qWaitFor([&] { return !sheet.isGeneratingLink(); }, 10000))
            return {};
        return sheet.shareLink();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init()
    {
        m_backend = std::make_unique<LocalBackendFixture>();
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_ben = m_backend->signUp(u"ben@example.com"_s);
        m_cal = m_backend->signUp(u"cal@example.com"_s);
        m_workspace = m_backend->createWorkspace(m_ann, u"Studio"_s);
        m_backend->createWorkspace(m_cal, u"Elsewhere"_s);
        m_backend->join(m_ann, m_workspace, m_ben);
        m_reportA = addReport(u"March for Acme"_s, u"Report A tells of the launch."_s);
        m_reportB = addReport(u"Secret B"_s, u"Report B must stay unseen."_s);
        m_data = std::make_unique<ReportSheetsFixture>();
    }
    void cleanup()
    {
        m_data.reset();
        m_backend.reset();
    }

    // The page shows the report as the program does: its display text (a JSON body rendered),
    // Markdown as HTML (tables as tables), and nothing of the report as markup.
    void thePageShowsTheDisplayText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("notShown");
        QTest::addRow("table")
            << u"## Hours\n\n| Client | Hours |\n|---|---:|\n| Acme | 2.50 |"_s
            << "<h2>Hours</h2>\n<table><thead><tr><th>Client</th><th>Hours</th></tr></thead>"
               "<tbody>\n<tr><td>Acme</td><td>2.50</td></tr>\n</tbody></table>"_ba
            << "| Acme |"_ba;
        QTest::addRow("stored as JSON")
            << uR"({"title":"T","content":"## Summary\n\n- **Busy** week"})"_s
            << "<h2>Summary</h2>\n<ul>\n<li><strong>Busy</strong> week</li>\n</ul>"_ba
            << "&quot;content&quot;"_ba;
        QTest::addRow("markup stays text")
            << u"Fish <b>&</b> *chips*"_s << "<p>Fish &lt;b&gt;&amp;&lt;/b&gt; <em>chips</em></p>"_ba
            << "<b>"_ba;
    }
    void thePageShowsTheDisplayText()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, notShown);
        const QString id = addReport(u"Shown"_s, content);
        auto client = clientFor(u"ann@example.com"_s);
        AIReportSharingModel sheet(&m_data->context(), localCopy(id), client.get());
        const QUrl link = share(sheet);
        QVERIFY2(!link.isEmpty(), qPrintable(sheet.shareError()));
        const Page page = browse(link);
        QCOMPARE(page.status, 200);
        QVERIFY2(page.body.contains(shown), page.body.constData());
        QVERIFY2(!page.body.contains(notShown), page.body.constData());
    }

    void theLinkOpensThatReportAloneWithoutAnAccount()
    {
        auto client = clientFor(u"ann@example.com"_s);
        AIReportSharingModel sheet(&m_data->context(), localCopy(m_reportA), client.get());
        sheet.setExpirationIndex(0); // "1 Hour"
        const QUrl link = share(sheet);
        QVERIFY2(!link.isEmpty(), qPrintable(sheet.shareError()));
        QCOMPARE(link.toString().section(u'?', 0, 0),
            m_backend->backend().url().toString() + u"/functions/v1/shared-report"_s);
        QCOMPARE(sheet.shareLink(), link);

        const Page page = browse(link);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("March for Acme"));
        QVERIFY(page.body.contains("Report A tells of the launch."));
        QVERIFY(page.body.contains("2 Mar 2026"));
        QVERIFY(!page.body.contains("Secret B"));
        QVERIFY(!page.body.contains("Report B"));
        QCOMPARE(page.header("Content-Security-Policy"), "default-src 'none'; style-src 'unsafe-inline'"_ba);
        QCOMPARE(page.header("Referrer-Policy"), "no-referrer"_ba);
        QCOMPARE(page.header("Cache-Control"), "no-store"_ba);

        // Someone else's session changes nothing: the link is the only key.
        const Page asBen = browse(link,
            {{"apikey", LocalBackendFixture::anonKey},
                {"Authorization", "Bearer " + LocalBackendFixture::accessToken(m_ben).toUtf8()}});
        QCOMPARE(asBen.status, 200);
        QCOMPARE(asBen.body, page.body);

        // The token opens no other door.
        const QString token = tokenOf(link);
        QCOMPARE(m_backend->get(u"/rest/v1/ai_reports?select=title"_s, token).status, 401);
        QCOMPARE(
            m_backend->send("GET", u"/rest/v1/ai_reports?select=title"_s, {}, {{"apikey", token.toUtf8()}})
                .status,
            401);
        QCOMPARE(m_backend
                     ->get(u"/rest/v1/ai_report_sharing_tokens?select=*"_s,
                         LocalBackendFixture::accessToken(m_ann))
                     .array()
                     .size(),
            0);
        // Only its hash is kept.
        const localbackend::SqlRows kept = m_backend->backend().database().query(
            u"SELECT token_hash, expires_at, created_by FROM ai_report_sharing_tokens"_s);
        QCOMPARE(kept.rows.size(), 1);
        QVERIFY(!kept.rows.first().at(0).toString().contains(token));
        QCOMPARE(kept.rows.first().at(2).toString(), LocalBackendFixture::userId(m_ann));
        const QDateTime expires
            = QDateTime::fromString(kept.rows.first().at(1).toString(), Qt::ISODateWithMs);
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(expires) - 3600) < 60);

        // With a link shown, the choices change nothing and no second link is asked for.
        sheet.setExpirationIndex(4);
        sheet.createShareLink();
        QCOMPARE(sheet.shareLink(), link);
        QCOMPARE(m_backend->rowCount(u"ai_report_sharing_tokens"_s), 1);
    }

    void brokenLinksLookAlike()
    {
        auto client = clientFor(u"ann@example.com"_s);
        AIReportSharingModel first(&m_data->context(), localCopy(m_reportA), client.get());
        const QUrl link = share(first);
        QVERIFY(!link.isEmpty());
        const QString token = tokenOf(link);
        QString changed = token;
        changed[5] = changed[5] == u'A' ? u'B' : u'A';
        const QUrl base = m_backend->backend().url();
        const Page unknown = browse(ReportShareLink::link(base, changed));
        const Page missing = browse(QUrl(base.toString() + u"/functions/v1/shared-report"_s));
        QCOMPARE(unknown.status, 404);
        QVERIFY(unknown.body.contains("This link is not valid or has expired."));
        QCOMPARE(missing.body, unknown.body);

        // Expired: the stamp moved into the past.
        m_backend->backend().database().query(
            u"UPDATE ai_report_sharing_tokens SET expires_at = '2020-01-01T00:00:00+00:00'"_s);
        const Page expired = browse(link);
        QCOMPARE(expired.status, 404);
        QCOMPARE(expired.body, unknown.body);

        // Archived: a new link works until the author archives the report.
        AIReportSharingModel second(
            &m_data->context(), m_data->context().find<AIReport>(QUuid::fromString(m_reportA)), client.get());
        const QUrl fresh = share(second);
        QCOMPARE(browse(fresh).status, 200);
        QCOMPARE(m_backend
                     ->send("PATCH", u"/rest/v1/ai_reports?id=eq."_s + m_reportA, R"({"is_archived":true})",
                         {}, LocalBackendFixture::accessToken(m_ann))
                     .status,
            204);
        const Page archived = browse(fresh);
        QCOMPARE(archived.status, 404);
        QCOMPARE(archived.body, unknown.body);
        // And an archived report gets no new link.
        AIReportSharingModel third(
            &m_data->context(), m_data->context().find<AIReport>(QUuid::fromString(m_reportA)), client.get());
        QVERIFY(share(third).isEmpty());
        QCOMPARE(third.shareError(), u"Report not found. It may have been deleted."_s);
    }

    void hostileTitleAndTextComeBackEscaped()
    {
        const QString id
            = addReport(u"<script>alert('t')</script>"_s, u"</pre><img src=x onerror=alert(1)>&amp;"_s);
        auto client = clientFor(u"ann@example.com"_s);
        AIReportSharingModel sheet(&m_data->context(), localCopy(id), client.get());
        const Page page = browse(share(sheet));
        QCOMPARE(page.status, 200);
        QVERIFY(!page.body.contains("<script>"));
        QVERIFY(!page.body.contains("<img"));
        QVERIFY(page.body.contains("&lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt;")
            || page.body.contains("&lt;script&gt;alert('t')&lt;/script&gt;"));
        QVERIFY(page.body.contains("&lt;/pre&gt;&lt;img src=x onerror=alert(1)&gt;&amp;amp;"));
        QCOMPARE(page.header("Content-Security-Policy"), "default-src 'none'; style-src 'unsafe-inline'"_ba);
    }

    void onlyTheAuthorGetsALink_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("message");
        const QString refused = u"You are not authorized to share reports from this workspace."_s;
        QTest::addRow("a teammate") << u"ben@example.com"_s << u"A"_s << refused;
        QTest::addRow("an outsider") << u"cal@example.com"_s << u"A"_s << refused;
        QTest::addRow("signed out")
            << QString() << u"A"_s
            << u"You need to be signed in to share reports. Please sign in and try again."_s;
        QTest::addRow("no such report")
            << u"ann@example.com"_s << u"unknown"_s << u"Report not found. It may have been deleted."_s;
    }
    void onlyTheAuthorGetsALink()
    {
        QFETCH(QString, email);
        QFETCH(QString, report);
        QFETCH(QString, message);
        auto client = clientFor(email);
        const QString id = report == u"A"_s ? m_reportA : QUuid::createUuid().toString(QUuid::WithoutBraces);
        AIReportSharingModel sheet(&m_data->context(), localCopy(id), client.get());
        QVERIFY(share(sheet).isEmpty());
        QCOMPARE(sheet.shareError(), message);
        QVERIFY(!sheet.isGeneratingLink());
        QCOMPARE(m_backend->rowCount(u"ai_report_sharing_tokens"_s), 0);
    }

    void theProcedureChecksItsParameters_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // The data rows run before init(): the test fills in the ids.
        const auto with = [](const QString &hours, const QString &report) {
            return QJsonObject {{u"p_report_id"_s, report}, {u"p_expires_hours"_s, hours}};
        };
        QTest::addRow("168 hours, upper-case ids") << with(u"168"_s, u"A"_s) << 200 << QString();
        QTest::addRow("876000 hours") << with(u"876000"_s, u"A"_s) << 200 << QString();
        QTest::addRow("876001 hours") << with(u"876001"_s, u"A"_s) << 400 << u"22023"_s;
        QTest::addRow("0 hours") << with(u"0"_s, u"A"_s) << 400 << u"22023"_s;
        QTest::addRow("hours as words") << with(u"a week"_s, u"A"_s) << 400 << u"22023"_s;
        QTest::addRow("a malformed id") << with(u"1"_s, u"not-an-id"_s) << 400 << u"22023"_s;
    }
    void theProcedureChecksItsParameters()
    {
        QFETCH(QJsonObject, params);
        QFETCH(int, status);
        QFETCH(QString, code);
        if (params.value(u"p_report_id"_s).toString() == u"A"_s)
            params.insert(u"p_report_id"_s, m_reportA.toUpper());
        params.insert(u"p_workspace_id"_s, m_workspace.toUpper());
        const Reply reply = m_backend->post(u"/rest/v1/rpc/ai_report_create_sharing_token"_s, params,
            LocalBackendFixture::accessToken(m_ann));
        QCOMPARE(reply.status, status);
        if (status == 200) {
            const QJsonObject row = reply.array().first().toObject();
            QCOMPARE(row.value(u"report_id"_s).toString(), m_reportA);
            QCOMPARE(QByteArray::fromBase64(
                         row.value(u"token"_s).toString().toLatin1(), QByteArray::Base64UrlEncoding)
                         .size(),
                32);
            const QDateTime expires
                = QDateTime::fromString(row.value(u"expires_at"_s).toString(), Qt::ISODateWithMs);
            QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(expires)
                        - params.value(u"p_expires_hours"_s).toString().toLongLong() * 3600)
                < 60);
        } else {
            QCOMPARE(reply.object().value(u"code"_s).toString(), code);
        }
        // Without a session: refused before anything else is looked at.
        const Reply anonymous = m_backend->post(u"/rest/v1/rpc/ai_report_create_sharing_token"_s, params);
        QCOMPARE(anonymous.status, 401);
        QCOMPARE(anonymous.object().value(u"message"_s).toString(), u"not authenticated"_s);
    }

    void theSheetSendsStringsAndUpperCaseIds_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hours");
        QTest::addRow("1 Hour") << 0 << u"1"_s;
        QTest::addRow("7 Days, untouched") << -1 << u"168"_s;
        QTest::addRow("30 Days") << 3 << u"720"_s;
        QTest::addRow("Never") << 4 << u"876000"_s;
    }
    void theSheetSendsStringsAndUpperCaseIds()
    {
        QFETCH(int, index);
        QFETCH(QString, hours);
        const QUuid report = QUuid::createUuid();
        const QUuid workspace = QUuid::createUuid();
        AIReportSharingModel sheet(&m_data->context(), nullptr, nullptr);
        if (index >= 0)
            sheet.setExpirationIndex(index);
        const QJsonObject params = ReportShareLink::parameters(report, workspace, sheet.expiration());
        QCOMPARE(params.value(u"p_expires_hours"_s), QJsonValue(hours));
        QCOMPARE(params.value(u"p_report_id"_s), QJsonValue(report.toString(QUuid::WithoutBraces).toUpper()));
        QCOMPARE(params.value(u"p_workspace_id"_s),
            QJsonValue(workspace.toString(QUuid::WithoutBraces).toUpper()));
        QCOMPARE(params.size(), 3);
    }

    void linksAreBuiltAsFunctionAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("link");
        QTest::addRow("plain") << u"http://127.0.0.1:5000"_s << u"abc-_09"_s
                               << u"http://127.0.0.1:5000/functions/v1/shared-report?token=abc-_09"_s;
        QTest::addRow("a trailing slash") << u"http://127.0.0.1:5000/"_s << u"t"_s
                                          << u"http://127.0.0.1:5000/functions/v1/shared-report?token=t"_s;
        QTest::addRow("characters of a query")
            << u"https://x.example.co"_s << u"a+b/c=&d#"_s
            << u"https://x.example.co/functions/v1/shared-report?token=a%2Bb%2Fc%3D%26d%23"_s;
    }
    void linksAreBuiltAsFunctionAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, token);
        QFETCH(QString, link);
        const QUrl built = ReportShareLink::link(QUrl(base), token);
        QCOMPARE(built.toString(QUrl::FullyEncoded), link);
        QCOMPARE(tokenOf(built), token);
    }

    void failuresSayWhatWentWrong_data()
    {
        QTest::addColumn<SupabaseError::Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        const QString signIn = u"You need to be signed in to share reports. Please sign in and try again."_s;
        const QString refused = u"You are not authorized to share reports from this workspace."_s;
        const QString notFound = u"Report not found. It may have been deleted."_s;
        const QString network = u"Network error. Please check your connection and try again."_s;
        const QString generic = u"Could not create share link. Please try again."_s;
        using K = SupabaseError::Kind;
        QTest::addRow("no connection")
            << K::Network << 0 << QString() << u"Connection refused"_s << QString() << network;
        QTest::addRow("timed out") << K::Timeout << 0 << QString() << u"slow"_s << QString() << network;
        QTest::addRow("no session") << K::NotAuthenticated << 0 << QString() << u"x"_s << QString() << signIn;
        QTest::addRow("401") << K::Http << 401 << u"42501"_s << u"not authenticated"_s << QString() << signIn;
        QTest::addRow("an expired JWT")
            << K::Http << 403 << u"PGRST303"_s << u"JWT expired"_s << QString() << signIn;
        QTest::addRow("42501") << K::Http << 403 << u"42501"_s << u"denied"_s << QString() << refused;
        QTest::addRow("not a member")
            << K::Http << 403 << QString() << u"not a member of this workspace"_s << QString() << refused;
        QTest::addRow("42703") << K::Http << 400 << u"42703"_s << u"column"_s << QString() << notFound;
        QTest::addRow("not found before network")
            << K::Http << 404 << u"P0002"_s << u"not found: network"_s << QString() << notFound;
        QTest::addRow("Internet with a capital")
            << K::Http << 500 << QString() << u"Internet down"_s << QString() << generic;
        QTest::addRow("offline in the message")
            << K::Http << 503 << QString() << u"upstream offline"_s << QString() << network;
        QTest::addRow("texts in the URL only")
            << K::Http << 500 << QString() << u"boom"_s << u"http://h/not found/401/network"_s << generic;
        QTest::addRow("a row that does not decode")
            << K::Decoding << 200 << QString() << u"lacks a field"_s << QString() << generic;
    }
    void failuresSayWhatWentWrong()
    {
        QFETCH(SupabaseError::Kind, kind);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, url);
        QFETCH(QString, shown);
        SupabaseError error(kind, message, QUrl(url), status);
        error.withCode(code);
        QCOMPARE(ReportShareLink::failureMessage(error), shown);
    }

    void answersDecodeOnlyWhenComplete_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("rows");
        QTest::addRow("one row") << R"([{"token":"t","expires_at":"e","report_id":"r"}])"_ba << 1;
        QTest::addRow("empty") << "[]"_ba << 0;
        QTest::addRow("no expires_at") << R"([{"token":"t","report_id":"r"}])"_ba << -1;
        QTest::addRow("null report_id") << R"([{"token":"t","expires_at":"e","report_id":null}])"_ba << -1;
        QTest::addRow("a number token") << R"([{"token":7,"expires_at":"e","report_id":"r"}])"_ba << -1;
        QTest::addRow("an object") << R"({"token":"t","expires_at":"e","report_id":"r"})"_ba << -1;
    }
    void answersDecodeOnlyWhenComplete()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, rows);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        const QJsonValue value
            = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        try {
            QCOMPARE(SharingTokenResponse::listFromJson(value).size(), rows);
        } catch (const SupabaseError &error) {
            QCOMPARE(rows, -1);
            QCOMPARE(error.kind(), SupabaseError::Kind::Decoding);
        }
    }

    void aNetworkFailureAndTheSyncStateGateTheSheet()
    {
        // Nothing listens there: the network message, and the button comes back.
        auto offline = clientFor(QString(), QUrl(u"http://127.0.0.1:9"_s));
        AIReport *report = localCopy(m_reportA);
        AIReportSharingModel sheet(&m_data->context(), report, offline.get());
        QVERIFY(share(sheet).isEmpty());
        QCOMPARE(sheet.shareError(), u"Network error. Please check your connection and try again."_s);

        // Not synced yet: the notice and a disabled button, until the sync finishes.
        report->setSyncedToCloud(false);
        m_data->context().save(u"pending"_s);
        QVERIFY(!sheet.canShare());
        QCOMPARE(sheet.createTooltip(), u"Report must be synced before sharing"_s);
        QSignalSpy changed(&sheet, &AIReportSharingModel::reportChanged);
        report->setSyncedToCloud(true);
        m_data->context().save(u"synced"_s);
        QVERIFY(changed.size() >= 1);
        QVERIFY(sheet.canShare());
        QCOMPARE(sheet.createTooltip(), u"Generate a secure share link for this report"_s);

        // No backend row at all: said at once, nothing asked.
        AIReport *local = m_data->report(u"Local only"_s);
        auto client = clientFor(u"ann@example.com"_s);
        AIReportSharingModel unsynced(&m_data->context(), local, client.get());
        unsynced.createShareLink();
        QVERIFY(!unsynced.isGeneratingLink());
        QCOMPARE(unsynced.shareError(), u"Report must be synced to the cloud before sharing."_s);
    }

    void anAnswerForAnEarlierSessionIsDropped()
    {
        auto client = clientFor(u"ann@example.com"_s);
        SessionScope scope;
        AIReportSharingModel sheet(&m_data->context(), localCopy(m_reportA), client.get(), scope);
        sheet.createShareLink();
        scope.retire();
        QTRY_COMPARE(m_backend->rowCount(u"ai_report_sharing_tokens"_s), 1);
        // The answer has come and been handled.
        QVERIFY(EventLoopWaits::settleNetwork(*client->network()));
        QVERIFY(sheet.shareLink().isEmpty());
    }

    void copyAndMailHandTheLinkOn()
    {
        auto client = clientFor(u"ann@example.com"_s);
        AIReport *report = localCopy(m_reportA);
        report->setSummary(u"Twelve hours on the launch, most of them on Tuesday."_s);
        m_data->context().save(u"summary"_s);
        AIReportSharingModel sheet(&m_data->context(), report, client.get());
        QList<QUrl> opened;
        sheet.setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        ManualClock clock(QDateTime::currentDateTimeUtc());
        sheet.setClock(&clock);
        sheet.setCopiedToastMs(300);
        const QUrl link = share(sheet);
        QVERIFY(!link.isEmpty());
        sheet.copyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), link.toString(QUrl::FullyEncoded));
        QVERIFY(sheet.showCopiedToast());
        // A second copy does not extend the first one's time.
        clock.advance(150);
        sheet.copyToClipboard();
        clock.advance(149);
        EventLoopWaits::runDueEvents();
        QVERIFY(sheet.showCopiedToast());
        clock.advance(1);
        QTRY_VERIFY(!sheet.showCopiedToast());

        // "Include Summary" (on at first) puts the summary before the link; off, the link alone.
        sheet.shareByEmail();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().scheme(), u"mailto"_s);
        QCOMPARE(QUrlQuery(opened.first()).queryItemValue(u"body"_s, QUrl::FullyDecoded),
            u"Twelve hours on the launch, most of them on Tuesday.\n\n"_s
                + link.toString(QUrl::FullyEncoded));
        sheet.setIncludeSummary(false);
        sheet.shareByEmail();
        QCOMPARE(QUrlQuery(opened.last()).queryItemValue(u"body"_s, QUrl::FullyDecoded),
            link.toString(QUrl::FullyEncoded));
    }
};

QTEST_MAIN(ReportSharingTest)
#include "tst_reportsharing.moc"
