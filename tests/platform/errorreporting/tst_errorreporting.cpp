#include "platform/errorreporting/ErrorReporting.h"

#include "LoopbackHttpResponder.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<QJsonObject> readEventLog(const QString &path)
{
    QList<QJsonObject> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

QJsonObject httpClientErrorEvent(int status, const QString &url)
{
    return QJsonObject {
        {u"exception"_s,
            QJsonObject {{u"values"_s,
                QJsonArray {QJsonObject {{u"type"_s, u"HTTPClientError"_s},
                    {u"mechanism"_s, QJsonObject {{u"type"_s, u"HTTPClientError"_s}}}}}}}},
        {u"contexts"_s, QJsonObject {{u"response"_s, QJsonObject {{u"status_code"_s, status}}}}},
        {u"request"_s, QJsonObject {{u"url"_s, url}}},
    };
}

} // namespace

class ErrorReportingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    ErrorReportingConfig config(const QString &key, const QUrl &endpoint = {}) const
    {
        ErrorReportingConfig config;
        config.key = key;
        config.endpoint = endpoint;
        config.eventLogPath = m_dir.filePath(u"logs/events.jsonl"_s);
        config.shortVersion = u"1.2.0"_s;
        config.buildVersion = u"42"_s;
        return config;
    }

private Q_SLOTS:
    void init() { QFile::remove(m_dir.filePath(u"logs/events.jsonl"_s)); }

    void startEnablesOnlyWithUsableKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("missing") << QString() << false;
        QTest::addRow("unexpanded build variable") << u"$(VELTO_REPORTER_KEY)"_s << false;
        QTest::addRow("unexpanded cmake variable") << u"${VELTO_REPORTER_KEY}"_s << false;
        QTest::addRow("configured") << u"abc123"_s << true;
    }

    void startEnablesOnlyWithUsableKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        ErrorReporting reporting;
        reporting.start(config(key));
        QCOMPARE(reporting.isEnabled(), enabled);
    }

    void captureWhileDisabledLeavesNoTrace()
    {
        ErrorReporting reporting;
        reporting.start(config({}));
        QSignalSpy recorded(&reporting, &ErrorReporting::eventRecorded);
        reporting.captureFailure({u"StoreError"_s, u"damaged"_s}, u"model_container_startup_failure"_s);
        reporting.addBreadcrumb(u"sync"_s, u"pulled"_s);
        QCOMPARE(recorded.count(), 0);
        QVERIFY(!QFile::exists(config({}).eventLogPath));
    }

    void captureCarriesContextTagAndBlock()
    {
        ErrorReporting reporting;
        reporting.start(config(u"secret-key-value"_s));
        reporting.addBreadcrumb(u"integrations"_s, u"linear connected"_s);
        reporting.captureFailure({u"RescueError"_s, u"could not read copy"_s},
            u"rescue_unsynced_time_entries_failed"_s, {{u"entries"_s, u"3"_s}});

        const QList<QJsonObject> events = readEventLog(config({}).eventLogPath);
        QCOMPARE(events.size(), 1);
        const QJsonObject event = events.first();
        QCOMPARE(event[u"tags"_s][u"velto.context"_s].toString(), u"rescue_unsynced_time_entries_failed"_s);
        QCOMPARE(event[u"contexts"_s][u"velto"_s].toObject(),
            (QJsonObject {{u"context"_s, u"rescue_unsynced_time_entries_failed"_s}, {u"entries"_s, u"3"_s}}));
        QCOMPARE(event[u"exception"_s][u"values"_s][0][u"value"_s].toString(), u"could not read copy"_s);
        QCOMPARE(event[u"release"_s].toString(), u"com.fernlake.Velto@1.2.0+42"_s);
        QCOMPARE(event[u"environment"_s].toString(), u"direct"_s);
        QCOMPARE(event[u"breadcrumbs"_s][0][u"message"_s].toString(), u"linear connected"_s);

        QFile log(config({}).eventLogPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains("secret-key-value"));
        QCOMPARE(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
    }

    void captureFromWorkerThreadIsRecorded()
    {
        ErrorReporting reporting;
        reporting.start(config(u"key"_s));
        QSignalSpy recorded(&reporting, &ErrorReporting::eventRecorded);
        QThread *worker = QThread::create([&reporting] {
            reporting.captureFailure(
                {u"StoreError"_s, u"locked"_s}, u"model_container_open_failed_recovering"_s);
        });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_COMPARE(recorded.count(), 1);
        QCOMPARE(readEventLog(config({}).eventLogPath).size(), 1);
    }

    void sentToCollectorOnlyWithEndpoint()
    {
        LoopbackHttpResponder collector;
        {
            ErrorReporting localOnly;
            localOnly.start(config(u"key-1"_s));
            localOnly.captureFailure({u"E"_s, u"x"_s}, u"activity_session_sync_failed"_s);
        }
        ErrorReporting reporting;
        reporting.start(config(u"key-2"_s, collector.url(u"/events"_s)));
        reporting.captureFailure({u"E"_s, u"y"_s}, u"taxonomy_task_write_failed"_s, {{u"task"_s, u"42"_s}});

        QTRY_COMPARE(collector.requests().size(), 1);
        const LoopbackHttpResponder::Request request = collector.requests().first();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/events");
        QCOMPARE(request.headers.value("authorization"), "Bearer key-2");
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(sent[u"tags"_s][u"velto.context"_s].toString(), u"taxonomy_task_write_failed"_s);
    }

    void plainHttpToAnotherHostIsRefused()
    {
        QVERIFY(!ErrorReportingConfig::isAcceptableEndpoint(QUrl(u"http://reports.example.com/events"_s)));
        QVERIFY(ErrorReportingConfig::isAcceptableEndpoint(QUrl(u"https://reports.example.com/events"_s)));
        QVERIFY(ErrorReportingConfig::isAcceptableEndpoint(QUrl(u"http://127.0.0.1:9000/events"_s)));
    }

    void ignoredServerErrors_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<bool>("ignored");
        QTest::addRow("auth 503") << httpClientErrorEvent(503, u"https://x.supabase.co/auth/v1/token"_s)
                                  << true;
        QTest::addRow("work-management 500")
            << httpClientErrorEvent(500, u"https://x.supabase.co/functions/v1/work-management"_s) << true;
        QTest::addRow("auth 404") << httpClientErrorEvent(404, u"https://x.supabase.co/auth/v1/token"_s)
                                  << false;
        QTest::addRow("auth 499") << httpClientErrorEvent(499, u"https://x.supabase.co/auth/v1/token"_s)
                                  << false;
        QTest::addRow("other endpoint 503")
            << httpClientErrorEvent(503, u"https://x.supabase.co/rest/v1/tasks"_s) << false;
        QJsonObject otherMechanism = httpClientErrorEvent(503, u"https://x.supabase.co/auth/v1/token"_s);
        otherMechanism[u"exception"_s] = QJsonObject {{u"values"_s,
            QJsonArray {QJsonObject {{u"mechanism"_s, QJsonObject {{u"type"_s, u"generic"_s}}}}}}};
        QTest::addRow("other mechanism") << otherMechanism << false;
        QJsonObject textStatus = httpClientErrorEvent(503, u"https://x.supabase.co/auth/v1/token"_s);
        textStatus[u"contexts"_s] = QJsonObject {{u"response"_s, QJsonObject {{u"status_code"_s, u"503"_s}}}};
        QTest::addRow("status as text") << textStatus << false;
        QJsonObject noRequest = httpClientErrorEvent(503, u"https://x.supabase.co/auth/v1/token"_s);
        noRequest.remove(u"request"_s);
        QTest::addRow("no request") << noRequest << false;
        QTest::addRow("no exception") << QJsonObject {{u"message"_s, u"hi"_s}} << false;
    }

    void ignoredServerErrors()
    {
        QFETCH(QJsonObject, event);
        QFETCH(bool, ignored);
        QCOMPARE(ErrorEvent::isIgnoredServerError(event), ignored);
    }

    void feedback_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("emailLine");
        QTest::addRow("reporting off")
            << QString() << u"It crashed"_s << QString()
            << u"Feedback reporting is not configured for this build."_s << QString();
        QTest::addRow("blank message") << u"key"_s << u"  \n\t "_s << u"a@b.c"_s
                                       << u"Please enter feedback before sending."_s << QString();
        QTest::addRow("blank e-mail")
            << u"key"_s << u"Great app"_s << u"   "_s << QString() << u"Email: Not provided"_s;
        QTest::addRow("e-mail trimmed")
            << u"key"_s << u"Great app"_s << u" a@b.c \n"_s << QString() << u"Email: a@b.c"_s;
    }

    void feedback()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(QString, email);
        QFETCH(QString, failure);
        QFETCH(QString, emailLine);
        ErrorReporting reporting;
        reporting.start(config(key));
        const FeedbackOutcome outcome = reporting.sendFeedback(FeedbackKind::Suggestion, message, email);
        QCOMPARE(outcome.errorMessage, failure);
        QCOMPARE(outcome.sent, failure.isEmpty());
        const QList<QJsonObject> events = readEventLog(config({}).eventLogPath);
        QCOMPARE(events.size(), failure.isEmpty() ? 1 : 0);
        if (!failure.isEmpty())
            return;
        QCOMPARE(events.first()[u"event_id"_s].toString(), outcome.eventId);
        QCOMPARE(events.first()[u"level"_s].toString(), u"info"_s);
        const QString text = events.first()[u"message"_s][u"formatted"_s].toString();
        QVERIFY(text.startsWith(u"User Feedback\nType: Suggestion\n"_s + emailLine
            + u"\nApp: com.fernlake.Velto@1.2.0+42\nOS: "_s));
        QVERIFY(text.endsWith(u"\n\nGreat app"_s));
    }

    void releaseNameFillsMissingVersions()
    {
        QCOMPARE(ErrorReportingConfig::releaseName(u"1.0"_s, {}), u"com.fernlake.Velto@1.0+0"_s);
        QCOMPARE(ErrorReportingConfig::releaseName({}, {}), u"com.fernlake.Velto@0+0"_s);
    }

    void feedbackKindsRoundTrip()
    {
        QCOMPARE(feedbackKindRawValues(), (QStringList {u"Issue"_s, u"Suggestion"_s, u"Other"_s}));
        QCOMPARE(feedbackKindFromRawValue(u"Suggestion"_s), FeedbackKind::Suggestion);
        QCOMPARE(feedbackKindFromRawValue(u"issue"_s), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ErrorReportingTest)
#include "tst_errorreporting.moc"
