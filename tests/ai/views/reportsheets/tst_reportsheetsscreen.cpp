// The reports screen's way into the sheets, against the local backend: a row's Share… opens the
// sharing sheet for that report and its link opens the report; Compare offers the visible list and
// opens the pair side by side; a new session closes what was open.
#include "../screen/ScreenFixture.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/sheets/AIReportComparisonModel.h"
#include "ai/views/screen/sheets/AIReportComparisonPickerModel.h"
#include "ai/views/screen/sheets/AIReportSharingModel.h"
#include "ai/views/screen/sheets/AIReportSheetsPresenter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

class ReportSheetsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QUuid m_workspace;

    QUuid serverReport(const QString &title, const QString &start)
    {
        const QUuid id = QUuid::createUuid();
        const Reply reply = m_backend->post(u"/rest/v1/ai_reports"_s,
            QJsonObject {{u"id"_s, UuidText::lower(id)}, {u"workspace_id"_s, UuidText::lower(m_workspace)},
                {u"report_type"_s, u"user"_s}, {u"title"_s, title},
                {u"content"_s, u"# "_s + title + u"\n\nBody"_s}, {u"date_start"_s, start},
                {u"date_end"_s, u"2025-03-09"_s}, {u"model_used"_s, u"default"_s}},
            LocalBackendFixture::accessToken(m_ann));
        if (reply.status != 201)
            qWarning() << "insert failed" << reply.status << reply.body;
        return id;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init()
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_workspace = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
    }
    void cleanup() { m_backend.reset(); }

    void theScreenSharesAndComparesItsReports()
    {
        const QUuid march = serverReport(u"March"_s, u"2025-03-03"_s);
        const QUuid again = serverReport(u"March again"_s, u"2025-03-03"_s);
        serverReport(u"Longer"_s, u"2025-03-01"_s);
        ScreenDevice ann(m_backend->backend().port(), QDateTime::currentDateTimeUtc());
        ann.signIn(u"ann@example.com"_s, m_workspace);
        QVERIFY(ann.settle());
        QCOMPARE(ann.screen->filteredReports().size(), std::size_t(3));
        AIReportSheetsPresenter *sheets = ann.screen->sheets();

        ann.screen->shareRow(ann.screen->rows()->rowOf(march));
        AIReportSharingModel *sharing = sheets->sharing();
        QVERIFY(sharing);
        QCOMPARE(sharing->title(), ann.report(march)->title());
        QVERIFY(sharing->canShare());
        sharing->createShareLink();
        QTRY_VERIFY(!sharing->isGeneratingLink());
        QVERIFY2(!sharing->shareLink().isEmpty(), qPrintable(sharing->shareError()));
        QNetworkAccessManager browser;
        QNetworkReply *page = browser.get(QNetworkRequest(sharing->shareLink()));
        QSignalSpy finished(page, &QNetworkReply::finished);
        QVERIFY(page->isFinished() || finished.wait(10000));
        QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The page shows the backend's row.
        QVERIFY(page->readAll().contains("<h1>March</h1>"));
        page->deleteLater();
        sharing->close();
        QCOMPARE(sheets->sharing(), nullptr);

        ann.screen->openComparison();
        AIReportComparisonPickerModel *picker = sheets->picker();
        QVERIFY(picker);
        QCOMPARE(picker->reports(), ann.screen->filteredReports());
        picker->setFirst(march);
        QCOMPARE(picker->matchingReports(), std::vector<AIReport *> {ann.report(again)});
        picker->setSecond(again);
        picker->compare();
        QCOMPARE(sheets->picker(), nullptr);
        QVERIFY(sheets->comparison());
        QCOMPARE(sheets->comparison()->left().value(u"title"_s).toString(), ann.report(march)->title());
        QCOMPARE(sheets->comparison()->right().value(u"title"_s).toString(), ann.report(again)->title());

        // Another workspace: what was open closes.
        ann.screen->setSessionScope(SessionScope(ann.userId, QUuid::createUuid()));
        QCOMPARE(sheets->comparison(), nullptr);
    }
};

QTEST_MAIN(ReportSheetsScreenTest)
#include "tst_reportsheetsscreen.moc"
