// The local backend's "report-insights": who may ask, which bodies it refuses, the brief it
// composes from the evidence sent, and the model server it asks instead when one is set (with the
// composition as its fallback).
#include "LocalBackendFixture.h"
#include "LoopbackHttpResponder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct BriefFixture {
    explicit BriefFixture(
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings())
        : backend(std::move(settings))
    {
        ann = backend.signUp(u"ann@example.com"_s);
        carol = backend.signUp(u"carol@example.com"_s);
        workspace = backend.createWorkspace(ann, u"Studio"_s);
    }

    QJsonObject week(QJsonObject extra = {}) const
    {
        QJsonObject body {{u"workspace_id"_s, workspace}, {u"period"_s, u"week"_s},
            {u"surface"_s, u"reports"_s}, {u"date_start"_s, u"2026-12-14"_s},
            {u"date_end"_s, u"2026-12-20"_s}, {u"work_days"_s, u"0,1,1,1,1,1,0"_s}, {u"week_start_day"_s, 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    }

    /// The program's request: the anon key as bearer, the user's token in "X-Auth-Token".
    Reply ask(const QJsonObject &who, const QByteArray &body)
    {
        QList<QPair<QByteArray, QByteArray>> headers {{"Content-Type", "application/json"}};
        if (!who.isEmpty())
            headers.append({"X-Auth-Token", LocalBackendFixture::accessToken(who).toUtf8()});
        return backend.send("POST", u"/functions/v1/report-insights"_s, body, headers,
            QString::fromLatin1(LocalBackendFixture::anonKey));
    }
    Reply ask(const QJsonObject &who, const QJsonObject &body)
    {
        return ask(who, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    LocalBackendFixture backend;
    QJsonObject ann, carol;
    QString workspace;
};

QJsonObject signal(const QString &severity, const QString &title, const QString &recommendation)
{
    return {{u"kind"_s, u"projectBudgetBurn"_s}, {u"severity"_s, severity}, {u"title"_s, title},
        {u"evidence"_s, u"9h tracked against a 10h project estimate (90% used)."_s},
        {u"recommendation"_s, recommendation}};
}

QJsonObject risk(const QString &title, int days, double required)
{
    return {{u"project_name"_s, u"Site"_s}, {u"milestone_title"_s, title},
        {u"target_date"_s, u"2026-12-19"_s}, {u"remaining_hours"_s, 8.0},
        {u"required_daily_hours"_s, required}, {u"recent_daily_hours"_s, 1.0}, {u"days_remaining"_s, days},
        {u"workdays_remaining"_s, days}};
}

const QJsonObject twoSignalsAndARisk {
    {u"deterministic_insights"_s,
        QJsonArray {signal(u"watch"_s, u"Ops is nearing its project budget"_s, u"Review the scope."_s),
            signal(u"atRisk"_s, u"Site is nearing its project budget"_s, u"Pause new scope"_s)}},
    {u"milestone_risks"_s, QJsonArray {risk(u"Launch"_s, 6, 1.5), risk(u"Beta"_s, 2, 4.0)}}};

QByteArray insightCompletion(const QString &prose)
{
    return QJsonDocument(QJsonObject {{u"choices"_s,
                             QJsonArray {QJsonObject {{u"message"_s,
                                 QJsonObject {{u"role"_s, u"assistant"_s}, {u"content"_s, prose}}}}}}})
        .toJson();
}

} // namespace

class LocalBackendReportInsightsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusals()
    {
        BriefFixture f;
        QCOMPARE(f.ask({}, f.week()).status, 401);
        QCOMPARE(f.ask(f.ann, f.week({{u"workspace_id"_s, QJsonValue()}})).status, 400);
        QCOMPARE(f.ask(f.ann, f.week({{u"date_start"_s, u"14.12.2026"_s}})).status, 400);
        QCOMPARE(f.ask(f.ann, f.week({{u"date_end"_s, u"2026-02-30"_s}})).status, 400);
        QCOMPARE(f.ask(f.ann, f.week({{u"milestone_risks"_s, u"none"_s}})).status, 400);
        QCOMPARE(f.ask(f.ann, QByteArray("not json")).status, 400);
        const Reply outsider = f.ask(f.carol, f.week());
        QCOMPARE(outsider.status, 403);
        QVERIFY(!outsider.object().value(u"error"_s).toString().isEmpty());
    }

    void composedBrief()
    {
        BriefFixture f;
        Reply reply = f.ask(f.ann, f.week());
        QCOMPARE(reply.status, 200);
        QCOMPARE(
            reply.object().value(u"insights"_s).toString(), u"No delivery risks stand out for this week."_s);

        // The first at-risk signal, not the first sent; the nearest milestone, not the first.
        reply = f.ask(f.ann, f.week(twoSignalsAndARisk));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"insights"_s).toString(),
            u"2 delivery signals stand out this week. At risk: Site is nearing its project budget. Pause new "
            u"scope. The nearest milestone, Beta of Site, needs 4.0h per workday across 2 workdays; recent "
            u"pace is 1.0h per workday."_s);

        reply = f.ask(f.ann, f.week({{u"milestone_risks"_s, QJsonArray {risk(u"Beta"_s, 1, 3.0)}}}));
        QCOMPARE(reply.object().value(u"insights"_s).toString(),
            u"1 milestone is behind pace this week. The nearest milestone, Beta of Site, needs 3.0h per "
            u"workday "
            u"across 1 workday; recent pace is 1.0h per workday."_s);
    }

    void modelWritesTheBrief()
    {
        LoopbackHttpResponder model;
        model.setResponse(200, insightCompletion(u"  Site needs two protected mornings.  "_s));
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.llmUrl = model.url(u"/v1"_s);
        settings.llmApiKey = "sk-local-test";
        BriefFixture f(settings);
        const Reply reply = f.ask(f.ann, f.week(twoSignalsAndARisk));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"insights"_s).toString(), u"Site needs two protected mornings."_s);
        QCOMPARE(model.requests().size(), 1);
        const QByteArray sent = model.requests().first().body;
        QVERIFY(sent.contains("Site is nearing its project budget"));
        QVERIFY(sent.contains("Beta"));
        QVERIFY(!sent.contains(f.workspace.toUtf8())); // only the evidence leaves
        QCOMPARE(model.requests().first().headers.value("authorization"), "Bearer sk-local-test"_ba);
        // A refused caller never reaches the model.
        QCOMPARE(f.ask(f.carol, f.week(twoSignalsAndARisk)).status, 403);
        QCOMPARE(model.requests().size(), 1);
    }

    void modelFailuresFallBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addRow("server error") << 500 << "{\"error\":\"boom\"}"_ba;
        QTest::addRow("empty reply") << 200 << insightCompletion(u"   "_s);
        QTest::addRow("connection dropped") << 0 << QByteArray();
    }
    void modelFailuresFallBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        LoopbackHttpResponder model;
        model.setResponse(status, answer);
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.llmUrl = model.url(u"/v1"_s);
        BriefFixture f(settings);
        const Reply reply = f.ask(f.ann, f.week());
        QCOMPARE(reply.status, 200);
        QCOMPARE(
            reply.object().value(u"insights"_s).toString(), u"No delivery risks stand out for this week."_s);
        QVERIFY(!model.requests().isEmpty()); // the network retries a dropped connection once
    }

    void silentModelFallsBack()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.llmUrl = QUrl(u"http://127.0.0.1:%1/v1"_s.arg(silent.serverPort()));
        settings.llmTimeoutMs = 300;
        BriefFixture f(settings);
        const Reply reply = f.ask(f.ann, f.week());
        QCOMPARE(reply.status, 200);
        QCOMPARE(
            reply.object().value(u"insights"_s).toString(), u"No delivery risks stand out for this week."_s);
    }
};

QTEST_GUILESS_MAIN(LocalBackendReportInsightsTest)
#include "tst_localbackend_reportinsights.moc"
