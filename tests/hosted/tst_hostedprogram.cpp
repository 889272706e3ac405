// The program's own services against a hosted project: the edge functions in their runtime on the
// migrations, e-mail through an SMTP server and a model server for the AI, all on loopback. Each
// path runs once as a person would start it, and its outcome is read where the person would see it.
#include "AwaitBlocking.h"
#include "FakeModelServer.h"
#include "HostedProject.h"
#include "ai/AIReportIntents.h"
#include "ai/AIReportService.h"
#include "ai/chat/AIChatService.h"
#include "invoices/sending/SendInvoiceService.h"
#include "models/AIChatMessage.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "team/TeamService.h"

#include <QTest>

using namespace Qt::StringLiterals;

class HostedProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theAssistantStreamsTheModelsAnswer();
    void anAIReportIsWrittenIntoTheProject();
    void anInvoiceIsMailedWithItsPdf();
    void anInvitationIsMailedAndRecorded();

private:
    FakeModelServer m_model;
    std::unique_ptr<HostedProject> m_project;
    std::unique_ptr<SupabaseClient> m_client;
    SystemClock m_clock;
};

void HostedProgramTest::initTestCase()
{
    m_model.streamEvents(
        {FakeModelServer::delta(u"You tracked "_s), FakeModelServer::delta(u"**4h** this week."_s)});
    m_project = std::make_unique<HostedProject>(HostedProject::Services {true, m_model.url()});
    QVERIFY2(m_project->error().isEmpty(), qPrintable(m_project->error()));
    // One address for the whole project, as the program has: functions, REST and auth.
    m_client = std::make_unique<SupabaseClient>(
        m_project->runtime().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
    awaitBlocking(m_client->auth().signInWithPassword(u"owner@hosted.test"_s, u"password1"_s));
}

void HostedProgramTest::theAssistantStreamsTheModelsAnswer()
{
    auto store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIChatMessage>());
    AIChatService service(m_client.get(), &m_clock);
    ChatQuestion question;
    question.text = u"How much time did I track this week?"_s;
    question.conversationId = QUuid::createUuid();
    question.workspaceId = QUuid::fromString(m_project->id(u"W"_s));
    question.model = u"openai/gpt-4o-mini"_s;
    awaitBlocking(service.sendMessage(question, store->mainContext()));
    QVERIFY(!service.errorMessage());
    const auto messages = store->mainContext().fetch<AIChatMessage>({});
    const auto reply = std::find_if(
        messages.begin(), messages.end(), [](const AIChatMessage *m) { return m->role() == u"assistant"_s; });
    QVERIFY(reply != messages.end());
    QCOMPARE((*reply)->content(), u"You tracked **4h** this week."_s);
    // The model got the person's own figures and the question, never a note.
    QVERIFY(!m_model.requests().isEmpty());
    const QByteArray asked = m_model.requests().last().body;
    QVERIFY(asked.contains("How much time did I track this week?"));
    QVERIFY(asked.contains("Acme Bakery"));
    QVERIFY(!asked.contains("Hero layout"));
}

void HostedProgramTest::anAIReportIsWrittenIntoTheProject()
{
    auto store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
    AIReportService service(m_client.get(), &m_clock);
    GenerateAIReportIntent intent;
    AIReportGenerationRequest request
        = intent.request(m_clock.now(), QUuid::fromString(m_project->id(u"W"_s)));
    request.dateStart = QDate::currentDate().addDays(-7).startOfDay();
    request.dateEnd = QDate::currentDate().addDays(1).startOfDay();
    // At once: a job's report is fetched through REST, which this set-up serves from the local
    // backend rather than the cluster the function wrote to.
    request.asyncMode = false;
    AIReport *report = awaitBlocking(service.generate(request, store->mainContext(), true, false));
    QVERIFY(report);
    QVERIFY(report->isSyncedToCloud());
    QVERIFY2(report->content().contains(u"Homepage"_s), qPrintable(report->content()));
    // The model server answers only streams: the composed prose stands in for its reply.
    QVERIFY2(report->content().contains(u"Billable value: $"_s), qPrintable(report->content()));
    const SqlOutcome stored = m_project->database().asSuperuser(
        u"SELECT title, user_id::text FROM public.ai_reports WHERE id = ?"_s,
        {report->supabaseId().value_or(QUuid()).toString(QUuid::WithoutBraces)});
    QVERIFY2(stored.ok && stored.rows.size() == 1, qPrintable(stored.message));
    QCOMPARE(stored.rows.first().at(0).toString(), report->title());
    QCOMPARE(stored.rows.first().at(1).toString(), m_project->id(u"owner"_s));
}

void HostedProgramTest::anInvoiceIsMailedWithItsPdf()
{
    auto store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment,
            SyncTombstone, WorkspaceInvoiceSettings>());
    Invoice *invoice
        = store->mainContext().insert(Invoice::make({.supabaseId = QUuid::fromString(m_project->id(u"vS"_s)),
            .workspaceId = QUuid::fromString(m_project->id(u"W"_s))}));
    SendInvoiceService service(*m_client);
    const QByteArray document = "%PDF-1.4\n% an invoice\n";
    const QString messageId = awaitBlocking(service.sendInvoice(*invoice, u"ap@acme.test"_s,
        InvoiceAttachment {u"INV-7.pdf"_s, QString::fromLatin1(document.toBase64())}));
    QVERIFY(messageId.endsWith(u"@velto.test"_s));
    QCOMPARE(m_project->smtp().messages().size(), 1);
    const ScriptedSmtp::Message &mail = m_project->smtp().messages().first();
    QCOMPARE(mail.from, QByteArray("<billing@velto.test>"));
    QCOMPARE(mail.to, QByteArray("<ap@acme.test>"));
    QVERIFY(mail.data.contains("Subject: Invoice INV-7 from Studio"));
    QVERIFY(mail.data.contains("filename=\"INV-7.pdf\""));
    QVERIFY(mail.data.contains(QByteArray("Please find invoice INV-7 for $1,278.41 attached.").toBase64()));
    QVERIFY(mail.data.contains(document.toBase64()));
}

void HostedProgramTest::anInvitationIsMailedAndRecorded()
{
    TeamService team(*m_client);
    const TeamInviteResponse answer = awaitBlocking(
        team.sendInvite(QUuid::fromString(m_project->id(u"W"_s)), u"joiner@example.com"_s, u"admin"_s));
    QCOMPARE(answer.delivery, u"email_sent"_s);
    QCOMPARE(answer.email, u"joiner@example.com"_s);
    const SqlOutcome invited = m_project->database().asSuperuser(
        u"SELECT role, status FROM public.workspace_invites WHERE id = ?"_s,
        {answer.inviteId.toString(QUuid::WithoutBraces)});
    QVERIFY2(invited.ok && invited.rows.size() == 1, qPrintable(invited.message));
    QCOMPARE(invited.rows.first(), (QVariantList {u"admin"_s, u"pending"_s}));
    QCOMPARE(m_project->smtp().messages().last().to, QByteArray("<joiner@example.com>"));
}

QTEST_GUILESS_MAIN(HostedProgramTest)
#include "tst_hostedprogram.moc"
