// The report functions of the local backend: "generate-ai-report" at once and as a job,
// "ai-report-jobs", every refusal, the composed report on a small fixture, and the model server
// the stand-ins ask when one is set (a fake one on loopback here).
#include "LocalBackendFixture.h"
#include "LoopbackHttpResponder.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Ann owns the workspace and Bob is in it; Carol is not. Two clients with a project and a task
/// each, and entries around the week of 24-30 March 2025 in Berlin, whose clocks go forward on
/// its Sunday.
struct ReportFixture {
    explicit ReportFixture(localbackend::LocalBackendSettings settings = settingsWith({}))
        : backend(std::move(settings))
    {
        ann = backend.signUp(u"ann@example.com"_s);
        bob = backend.signUp(u"bob@example.com"_s);
        carol = backend.signUp(u"carol@example.com"_s);
        workspace = backend.createWorkspace(ann, u"Studio"_s);
        backend.join(ann, workspace, bob);
        birchwood = add(u"clients"_s, {{u"name"_s, u"Birchwood"_s}});
        acme = add(u"clients"_s, {{u"name"_s, u"Acme"_s}});
        site = add(u"projects"_s,
            {{u"client_id"_s, birchwood}, {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#112233"_s}});
        ops = add(
            u"projects"_s, {{u"client_id"_s, acme}, {u"name"_s, u"Ops"_s}, {u"color_hex"_s, u"#445566"_s}});
        homepage = add(u"tasks"_s, {{u"project_id"_s, site}, {u"name"_s, u"Homepage layout"_s}});
        support = add(u"tasks"_s, {{u"project_id"_s, ops}, {u"name"_s, u"Support"_s}});
        // In the week, in Berlin: its first half hour (still the 23rd in UTC) and its last.
        entry(ann, homepage, u"2025-03-23T23:30:00Z"_s, 3600, true, u"kickoff"_s, u"100"_s);
        entry(ann, support, u"2025-03-30T21:30:00Z"_s, 1800, false, u"late call"_s, {});
        // The 30th in UTC, the 31st in Berlin: after the week. And one in the week before.
        entry(ann, support, u"2025-03-30T22:10:00Z"_s, 3600, true, u"next week"_s, {});
        entry(ann, homepage, u"2025-03-23T22:50:00Z"_s, 7200, true, u"earlier week"_s, u"100"_s);
        entry(bob, homepage, u"2025-03-26T09:00:00Z"_s, 7200, true, u"bob's work"_s, u"80"_s);
    }

    static localbackend::LocalBackendSettings settingsWith(
        const std::function<void(localbackend::LocalBackendSettings &)> &change)
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.reportJobQueuedMs = 0;
        settings.reportJobRunningMs = 0;
        if (change)
            change(settings);
        return settings;
    }

    QString add(const QString &table, QJsonObject row)
    {
        row.insert(u"workspace_id"_s, workspace);
        const Reply reply = backend.post(u"/rest/v1/"_s + table, row, LocalBackendFixture::accessToken(ann),
            {{"Prefer", "return=representation"}});
        return reply.array().first().toObject().value(u"id"_s).toString();
    }

    void entry(const QJsonObject &who, const QString &task, const QString &start, int seconds, bool billable,
        const QString &note, const QString &rate)
    {
        const QDateTime started = QDateTime::fromString(start, Qt::ISODate);
        QJsonObject row {{u"user_id"_s, LocalBackendFixture::userId(who)}, {u"workspace_id"_s, workspace},
            {u"task_id"_s, task}, {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
            {u"ended_at"_s, started.addSecs(seconds).toString(Qt::ISODateWithMs)},
            {u"duration_seconds"_s, seconds}, {u"is_billable"_s, billable}, {u"note"_s, note}};
        if (!rate.isEmpty())
            row.insert(u"hourly_rate"_s, rate.toDouble());
        const Reply reply
            = backend.post(u"/rest/v1/time_entries"_s, row, LocalBackendFixture::accessToken(who));
        if (reply.status != 201)
            qWarning() << "entry not written" << reply.status << reply.body;
    }

    QJsonObject request(QJsonObject extra = {}) const
    {
        QJsonObject body {{u"workspace_id"_s, workspace.toUpper()}, {u"report_type"_s, u"user"_s},
            {u"date_start"_s, u"2025-03-24"_s}, {u"date_end"_s, u"2025-03-30"_s},
            {u"timezone"_s, u"Europe/Berlin"_s}, {u"privacy_mode"_s, false}, {u"deep_analysis"_s, false},
            {u"hide_financials"_s, false}, {u"async_mode"_s, false}, {u"template_version"_s, 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    }

    Reply generate(const QJsonObject &who, const QJsonValue &body)
    {
        const QByteArray bytes = body.isObject() ? QJsonDocument(body.toObject()).toJson()
                                                 : QJsonDocument(body.toArray()).toJson();
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!who.isEmpty())
            headers.append({"X-Auth-Token", LocalBackendFixture::accessToken(who).toUtf8()});
        return backend.send("POST", u"/functions/v1/generate-ai-report"_s, bytes, headers,
            QString::fromLatin1(LocalBackendFixture::anonKey));
    }

    Reply job(const QJsonObject &who, const QString &id)
    {
        return backend.send("GET", u"/functions/v1/ai-report-jobs/"_s + id, {},
            {{"X-Auth-Token", LocalBackendFixture::accessToken(who).toUtf8()}},
            QString::fromLatin1(LocalBackendFixture::anonKey));
    }

    /// The report's content as its owner reads the row.
    QJsonObject reportRow(const QJsonObject &who, const QString &id)
    {
        return backend
            .get(u"/rest/v1/ai_reports?select=*&id=eq."_s + id, LocalBackendFixture::accessToken(who))
            .array()
            .first()
            .toObject();
    }

    LocalBackendFixture backend;
    QJsonObject ann, bob, carol;
    QString workspace, birchwood, acme, site, ops, homepage, support;
};

QString contentOf(const Reply &reply)
{
    return reply.object().value(u"report"_s).toObject().value(u"content"_s).toString();
}

/// A chat-completions answer with the given prose and token counts.
QByteArray completion(const QString &prose, int prompt = 1000, int completionTokens = 500)
{
    return QJsonDocument(
        QJsonObject {{u"model"_s, u"fake-model"_s},
            {u"choices"_s,
                QJsonArray {QJsonObject {
                    {u"message"_s, QJsonObject {{u"role"_s, u"assistant"_s}, {u"content"_s, prose}}}}}},
            {u"usage"_s,
                QJsonObject {{u"prompt_tokens"_s, prompt}, {u"completion_tokens"_s, completionTokens}}}})
        .toJson();
}

} // namespace

class LocalBackendAIReportsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportAtOnce()
    {
        ReportFixture f;
        const Reply reply = f.generate(f.ann, f.request({{u"model"_s, u"openai/gpt-4o-mini"_s}}));
        QCOMPARE(reply.status, 200);
        const QJsonObject body = reply.object();
        const QJsonObject report = body.value(u"report"_s).toObject();
        QCOMPARE(report.keys().size(), 26);
        QCOMPARE(report.value(u"title"_s).toString(), u"Full Portfolio - All - 24 Mar 2025 - 30 Mar 2025"_s);
        QCOMPARE(report.value(u"date_start"_s).toString(), u"2025-03-24"_s);
        QCOMPARE(report.value(u"model_used"_s).toString(), u"openai/gpt-4o-mini"_s);
        QCOMPARE(report.value(u"estimated_cost"_s).toDouble(), 0.0);
        QCOMPARE(report.value(u"is_archived"_s).toBool(), false);
        QCOMPARE(body.value(u"was_model_fallback"_s).toBool(), false);
        QVERIFY(body.contains(u"cost_breakdown"_s) && body.contains(u"actual_model_used"_s));
        const QString content = report.value(u"content"_s).toString();
        // Ann's two entries of the week in Berlin: 1 h and 0.5 h.
        QVERIFY2(content.contains(u"tracked 1.50 hours"_s), qPrintable(content));
        for (const QString &section : {u"## Summary"_s, u"## Time by Client and Project"_s, u"## Top Tasks"_s,
                 u"## Trend"_s, u"## Recommendations"_s})
            QVERIFY2(content.contains(section), qPrintable(section));
        QVERIFY(content.contains(u"| Homepage layout | Birchwood > Site | 1.00 | 1 |"_s));
        QVERIFY(content.contains(u"Previous period (17 Mar 2025 – 23 Mar 2025): 2.00 hours"_s));
        QVERIFY(!content.contains(u"## Individual Time Entries"_s));
        // The row is there for its owner and the workspace.
        const QString id = report.value(u"id"_s).toString();
        QCOMPARE(f.reportRow(f.ann, id).value(u"content"_s).toString(), content);
        QCOMPARE(f.reportRow(f.bob, id).value(u"id"_s).toString(), id);
        QVERIFY(f.reportRow(f.carol, id).isEmpty());
    }

    void composerScopes_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addRow("team report of the owner")
            << u"ann"_s << QJsonObject {{u"report_type"_s, u"workspace"_s}}
            << QStringList {u"The workspace tracked 3.50 hours"_s} << QStringList {};
        QTest::addRow("personal report of a member")
            << u"bob"_s << QJsonObject {}
            << QStringList {u"You tracked 2.00 hours"_s, u"Billable value: $160.00"_s}
            << QStringList {u"kickoff"_s};
        QTest::addRow("deep analysis with notes")
            << u"ann"_s << QJsonObject {{u"deep_analysis"_s, true}}
            << QStringList {u"## Time by Day"_s,
                   u"| Date | Client > Project > Task | Hours | Billable | Notes |"_s,
                   u"| 2025-03-24 | Birchwood > Site > Homepage layout | 1.00 | Yes | kickoff |"_s,
                   u"| 2025-03-30 | Acme > Ops > Support | 0.50 | No | late call |"_s}
            << QStringList {u"next week"_s, u"earlier week"_s};
        QTest::addRow("privacy drops notes")
            << u"ann"_s << QJsonObject {{u"deep_analysis"_s, true}, {u"privacy_mode"_s, true}}
            << QStringList {u"| Date | Client > Project > Task | Hours | Billable |"_s}
            << QStringList {u"kickoff"_s, u"Notes"_s};
        QTest::addRow("financials shown")
            << u"ann"_s << QJsonObject {} << QStringList {u"Billable value: $100.00"_s, u"| $100.00 |"_s}
            << QStringList {};
        QTest::addRow("financials hidden")
            << u"ann"_s << QJsonObject {{u"hide_financials"_s, true}} << QStringList {u"## Summary"_s}
            << QStringList {u"Billable value"_s, u"100.00"_s};
        QTest::addRow("client by name")
            << u"ann"_s << QJsonObject {{u"client_name"_s, u"birchwood"_s}, {u"template_version"_s, 2}}
            << QStringList {u"You tracked 1.00 hours"_s, u"## Client Focus"_s} << QStringList {u"Support"_s};
        QTest::addRow("project execution")
            << u"ann"_s << QJsonObject {{u"template_version"_s, 3}, {u"report_type"_s, u"workspace"_s}}
            << QStringList {u"## Project Focus"_s, u"| Site | Homepage layout | 3.00 | 2 |"_s}
            << QStringList {};
    }
    void composerScopes()
    {
        QFETCH(QString, who);
        QFETCH(QJsonObject, extra);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ReportFixture f;
        const Reply reply = f.generate(who == u"ann"_s ? f.ann : f.bob, f.request(extra));
        QCOMPARE(reply.status, 200);
        const QString content = contentOf(reply);
        for (const QString &text : present)
            QVERIFY2(content.contains(text), qPrintable(text + u"\n"_s + content));
        for (const QString &text : absent)
            QVERIFY2(!content.contains(text), qPrintable(text + u"\n"_s + content));
    }

    // The backend bills an entry at the rate the program does: its own, else its task's project's,
    // else that project's client's, else the caller's default; summed exactly, rounded once.
    void billableValueAtTheEffectiveRate_data()
    {
        QTest::addColumn<QString>("projectRate");
        QTest::addColumn<QString>("clientRate");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        // Ann's week: 1 h at her own 100, three billable minutes on Ops without a rate of their own.
        QTest::addRow("no rate but the entry's")
            << QString() << QString() << QJsonObject {} << QString() << u"Billable value: $100.00."_s;
        // Three minutes at 85 are 4.25, where rounding each (1.42) would give 4.26.
        QTest::addRow("the project's rate")
            << u"85"_s << QString() << QJsonObject {} << QString() << u"Billable value: $104.25."_s;
        QTest::addRow("the client's rate")
            << QString() << u"90"_s << QJsonObject {} << QString() << u"Billable value: $104.50."_s;
        QTest::addRow("the project's rate over the client's")
            << u"85"_s << u"90"_s << QJsonObject {} << QString() << u"Billable value: $104.25."_s;
        QTest::addRow("the caller's default")
            << QString() << QString() << QJsonObject {{u"default_hourly_rate"_s, 70}} << QString()
            << u"Billable value: $103.50."_s;
        QTest::addRow("a record's rate over the caller's default")
            << QString() << u"90"_s << QJsonObject {{u"default_hourly_rate"_s, 70}} << QString()
            << u"Billable value: $104.50."_s;
        // Bob's 2 h at his own 80, and his three minutes get no rate from Ann's default.
        QTest::addRow("a team report: the default is the caller's alone")
            << QString() << QString()
            << QJsonObject {{u"default_hourly_rate"_s, 70}, {u"report_type"_s, u"workspace"_s}} << QString()
            << u"Billable value: $263.50."_s;
        QTest::addRow("in the workspace's currency and the reader's locale")
            << u"85.5"_s << QString() << QJsonObject {{u"locale"_s, u"de"_s}} << u"EUR"_s
            << u"Billable value: 104,28\u00a0€."_s;
    }
    void billableValueAtTheEffectiveRate()
    {
        QFETCH(QString, projectRate);
        QFETCH(QString, clientRate);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        ReportFixture f;
        for (const QString &start :
            {u"2025-03-25T10:00:00Z"_s, u"2025-03-25T10:05:00Z"_s, u"2025-03-25T10:10:00Z"_s}) {
            f.entry(f.ann, f.support, start, 60, true, {}, {});
            f.entry(f.bob, f.support, start, 60, true, {}, {});
        }
        const QString owner = LocalBackendFixture::accessToken(f.ann);
        const auto patch = [&](const QString &table, const QString &id, const QString &rate) {
            if (rate.isEmpty())
                return;
            const QByteArray body
                = QJsonDocument(QJsonObject {{u"default_rate"_s, rate.toDouble()}}).toJson();
            QCOMPARE(
                f.backend.send("PATCH", u"/rest/v1/%1?id=eq.%2"_s.arg(table, id), body, {}, owner).status,
                204);
        };
        patch(u"projects"_s, f.ops, projectRate);
        patch(u"clients"_s, f.acme, clientRate);
        if (!currency.isEmpty())
            f.add(u"workspace_invoice_settings"_s, {{u"default_currency"_s, currency}});
        const Reply reply = f.generate(f.ann, f.request(extra));
        QCOMPARE(reply.status, 200);
        const QString content = contentOf(reply);
        QVERIFY2(content.contains(expected), qPrintable(content));
    }

    void clientByIdNamesTheReport()
    {
        ReportFixture f;
        const Reply reply
            = f.generate(f.ann, f.request({{u"client_id"_s, f.acme}, {u"template_version"_s, 2}}));
        const QJsonObject report = reply.object().value(u"report"_s).toObject();
        QCOMPARE(report.value(u"client_name"_s).toString(), u"Acme"_s);
        QCOMPARE(
            report.value(u"title"_s).toString(), u"Client Deep Dive - Acme - 24 Mar 2025 - 30 Mar 2025"_s);
        QVERIFY(contentOf(reply).contains(u"You tracked 0.50 hours"_s));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<int>("status");
        QTest::addRow("no user token") << u""_s << QJsonObject {} << 401;
        QTest::addRow("bad workspace id") << u"ann"_s << QJsonObject {{u"workspace_id"_s, u"nope"_s}} << 400;
        QTest::addRow("bad type") << u"ann"_s << QJsonObject {{u"report_type"_s, u"team"_s}} << 400;
        QTest::addRow("bad zone") << u"ann"_s << QJsonObject {{u"timezone"_s, u"Mars/Olympus"_s}} << 400;
        QTest::addRow("end first") << u"ann"_s << QJsonObject {{u"date_end"_s, u"2025-03-23"_s}} << 400;
        QTest::addRow("over 366 days")
            << u"ann"_s << QJsonObject {{u"date_start"_s, u"2024-03-23"_s}, {u"date_end"_s, u"2025-03-24"_s}}
            << 400;
        QTest::addRow("366 days") << u"ann"_s
                                  << QJsonObject {{u"date_start"_s, u"2024-03-24"_s},
                                         {u"date_end"_s, u"2025-03-24"_s}}
                                  << 200;
        QTest::addRow("bad client id") << u"ann"_s << QJsonObject {{u"client_id"_s, 12}} << 400;
        QTest::addRow("outside the workspace") << u"carol"_s << QJsonObject {} << 403;
        QTest::addRow("team report of a member")
            << u"bob"_s << QJsonObject {{u"report_type"_s, u"workspace"_s}} << 403;
    }
    void refusals()
    {
        QFETCH(QString, who);
        QFETCH(QJsonObject, extra);
        QFETCH(int, status);
        ReportFixture f;
        const QJsonObject person = who == u"ann"_s ? f.ann
            : who == u"bob"_s                      ? f.bob
            : who == u"carol"_s                    ? f.carol
                                                   : QJsonObject();
        const Reply reply = f.generate(person, f.request(extra));
        QCOMPARE(reply.status, status);
        if (status != 200)
            QVERIFY(!reply.object().value(u"error"_s).toString().isEmpty());
    }

    void notAnObject()
    {
        ReportFixture f;
        QCOMPARE(f.generate(f.ann, QJsonArray {1, 2}).status, 400);
    }

    void jobMovesThroughItsStates()
    {
        ReportFixture f(ReportFixture::settingsWith([](auto &s) {
            s.reportJobQueuedMs = 400;
            s.reportJobRunningMs = 400;
        }));
        const Reply started = f.generate(f.ann, f.request({{u"async_mode"_s, true}}));
        QCOMPARE(started.status, 202);
        const QString jobId = started.object().value(u"job_id"_s).toString();
        QVERIFY(!jobId.isEmpty());
        QCOMPARE(
            started.object().value(u"polling_url"_s).toString(), u"/functions/v1/ai-report-jobs/"_s + jobId);
        QVERIFY(started.object().contains(u"cost_breakdown"_s));
        // One job at a time.
        QCOMPARE(f.generate(f.ann, f.request()).status, 409);
        // Only its owner sees it, and only through the function.
        QCOMPARE(f.job(f.bob, jobId).status, 404);
        QVERIFY(f.backend.get(u"/rest/v1/ai_report_jobs?select=*"_s, LocalBackendFixture::accessToken(f.ann))
                    .array()
                    .isEmpty());

        QStringList seen;
        QJsonObject status;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                status = f.job(f.ann, jobId).object().value(u"status"_s).toObject();
                const QString now = status.value(u"status"_s).toString();
                if (seen.isEmpty() || seen.last() != now)
                    seen.append(now);
                return now == u"completed"_s;
            }(),
            5000);
        QCOMPARE(seen, (QStringList {u"queued"_s, u"running"_s, u"completed"_s}));
        const QString reportId = status.value(u"report_id"_s).toString();
        const QJsonObject row = f.reportRow(f.ann, reportId);
        QVERIFY(row.value(u"content"_s).toString().contains(u"Homepage layout"_s));
        QVERIFY(row.value(u"content"_s).toString().contains(u"1.00"_s));
    }

    void emptyPeriods()
    {
        ReportFixture f;
        const QJsonObject quiet {{u"date_start"_s, u"2025-01-06"_s}, {u"date_end"_s, u"2025-01-12"_s}};
        const Reply atOnce = f.generate(f.ann, f.request(quiet));
        QCOMPARE(atOnce.status, 200);
        QCOMPARE(atOnce.object().value(u"message"_s).toString(),
            u"No time entries found for the specified date range."_s);
        QVERIFY(!atOnce.object().contains(u"report"_s));

        QJsonObject later = quiet;
        later.insert(u"async_mode"_s, true);
        const QString jobId = f.generate(f.ann, f.request(later)).object().value(u"job_id"_s).toString();
        QJsonObject status;
        QTRY_VERIFY([&] {
            status = f.job(f.ann, jobId).object().value(u"status"_s).toObject();
            return status.value(u"status"_s).toString() == u"completed"_s;
        }());
        QVERIFY(!status.contains(u"report_id"_s));
        QCOMPARE(status.value(u"error_message"_s).toString(),
            u"No time entries found for the specified date range."_s);
    }

    void rateLimit()
    {
        ReportFixture f(ReportFixture::settingsWith([](auto &s) { s.reportWindowSeconds = 120; }));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.generate(f.ann, f.request()).status, 200);
        const Reply sixth = f.generate(f.ann, f.request());
        QCOMPARE(sixth.status, 429);
        const int retryAfter = sixth.header("Retry-After").toInt();
        QVERIFY2(retryAfter > 100 && retryAfter <= 120, sixth.header("Retry-After").constData());
        // Others have their own allowance.
        QCOMPARE(f.generate(f.bob, f.request()).status, 200);
    }

    void openJobsFailAtStartUp()
    {
        QTemporaryDir dir;
        auto settings = ReportFixture::settingsWith([&](auto &s) {
            s.dataPath = dir.filePath(u"backend.sqlite"_s);
            s.reportJobQueuedMs = 60000;
        });
        ReportFixture f(settings);
        const QString jobId
            = f.generate(f.ann, f.request({{u"async_mode"_s, true}})).object().value(u"job_id"_s).toString();
        QCOMPARE(f.job(f.ann, jobId).object().value(u"status"_s).toObject().value(u"status"_s).toString(),
            u"queued"_s);
        const quint16 port = f.backend.backend().port();
        f.backend.backend().stop();
        QVERIFY(f.backend.backend().listen(port));
        const QJsonObject status = f.job(f.ann, jobId).object().value(u"status"_s).toObject();
        QCOMPARE(status.value(u"status"_s).toString(), u"failed"_s);
        QCOMPARE(status.value(u"error_message"_s).toString(), u"Report generation was interrupted."_s);
        QCOMPARE(f.generate(f.ann, f.request()).status, 200);
    }

    void modelWritesTheProse()
    {
        LoopbackHttpResponder model;
        model.setResponse(200, completion(u"The model's own summary of the week."_s));
        ReportFixture f(ReportFixture::settingsWith([&](auto &s) {
            s.llmUrl = model.url(u"/v1"_s);
            s.llmModel = u"fake-model"_s;
            s.llmApiKey = "sk-local-test";
            s.llmInputPricePerMillion = 2.0;
            s.llmOutputPricePerMillion = 10.0;
        }));
        const Reply reply = f.generate(f.ann, f.request({{u"deep_analysis"_s, true}}));
        QCOMPARE(reply.status, 200);
        const QJsonObject body = reply.object();
        const QJsonObject report = body.value(u"report"_s).toObject();
        const QString content = report.value(u"content"_s).toString();
        QVERIFY(content.startsWith(u"## Summary\n\nThe model's own summary of the week."_s));
        QVERIFY(content.contains(u"| Homepage layout | Birchwood > Site | 1.00 | 1 |"_s)); // tables computed
        QCOMPARE(body.value(u"was_model_fallback"_s).toBool(), false);
        QCOMPARE(body.value(u"actual_model_used"_s).toString(), u"fake-model"_s);
        // 1000 × 2 / 10^6 + 500 × 10 / 10^6
        QCOMPARE(report.value(u"estimated_cost"_s).toDouble(), 0.007);
        QCOMPARE(body.value(u"cost_breakdown"_s).toObject().value(u"total_cost"_s).toDouble(), 0.007);
        QCOMPARE(report.value(u"input_tokens"_s).toInt(), 1000);
        QCOMPARE(report.value(u"output_tokens"_s).toInt(), 500);

        QCOMPARE(model.requests().size(), 1);
        const LoopbackHttpResponder::Request &asked = model.requests().first();
        QCOMPARE(asked.path, "/v1/chat/completions"_ba);
        QCOMPARE(asked.headers.value("authorization"), "Bearer sk-local-test"_ba);
        QVERIFY(asked.body.contains("kickoff")); // notes go along outside privacy mode
        QVERIFY(!reply.body.contains("sk-local-test"));

        const Reply privateReport = f.generate(f.ann, f.request({{u"privacy_mode"_s, true}}));
        QCOMPARE(privateReport.status, 200);
        QCOMPARE(model.requests().size(), 2);
        QVERIFY(!model.requests().last().body.contains("kickoff"));
        QVERIFY(!model.requests().last().body.contains("late call"));

        // A model that heads its prose anyway: the report keeps one heading, the summary none.
        model.setResponse(200, completion(u"## Summary\n\nA headed week. Then more."_s));
        const Reply headed
            = f.generate(f.ann, f.request({{u"privacy_mode"_s, true}, {u"deep_analysis"_s, true}}));
        QCOMPARE(headed.status, 200);
        const QJsonObject headedReport = headed.object().value(u"report"_s).toObject();
        QVERIFY(headedReport.value(u"content"_s)
                    .toString()
                    .startsWith(u"## Summary\n\nA headed week. Then more.\n\n## "_s));
        QCOMPARE(headedReport.value(u"summary"_s).toString(), u"A headed week."_s);
    }

    void modelFailuresFallBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addRow("server error") << 500 << "{\"error\":\"boom\"}"_ba;
        QTest::addRow("empty reply") << 200 << completion(QString());
        QTest::addRow("connection dropped") << 0 << QByteArray();
        QTest::addRow("not json") << 200 << "<html>"_ba;
    }
    void modelFailuresFallBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        LoopbackHttpResponder model;
        model.setResponse(status, answer);
        ReportFixture f(ReportFixture::settingsWith([&](auto &s) { s.llmUrl = model.url(u"/v1"_s); }));
        const Reply reply = f.generate(f.ann, f.request());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"was_model_fallback"_s).toBool(), true);
        QVERIFY(contentOf(reply).contains(u"You tracked 1.50 hours"_s));
        QCOMPARE(reply.object().value(u"report"_s).toObject().value(u"estimated_cost"_s).toDouble(), 0.0);
    }

    void silentModelFallsBack()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(
            &silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
        ReportFixture f(ReportFixture::settingsWith([&](auto &s) {
            s.llmUrl = QUrl(u"http://127.0.0.1:%1/v1"_s.arg(silent.serverPort()));
            s.llmTimeoutMs = 300;
        }));
        const Reply reply = f.generate(f.ann, f.request());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"was_model_fallback"_s).toBool(), true);
        QVERIFY(!held.isEmpty());
    }

    void remotePlainHttpIsNotAsked()
    {
        ReportFixture f(ReportFixture::settingsWith([](auto &s) {
            s.llmUrl = QUrl(u"http://models.example.com/v1"_s);
            s.llmApiKey = "sk-never-sent";
        }));
        const Reply reply = f.generate(f.ann, f.request());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"was_model_fallback"_s).toBool(), false);
        QCOMPARE(reply.object().value(u"actual_model_used"_s).toString(), u"local-composer"_s);
    }
};

QTEST_GUILESS_MAIN(LocalBackendAIReportsTest)
#include "tst_localbackend_aireports.moc"
