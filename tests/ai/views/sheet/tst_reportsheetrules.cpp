// The report sheet's rules: when Generate is allowed, what the count covers, finding clients and
// projects by name, the validation order, the custom range's messages, the request and the notices.
#include "../../AITestMetaTypes.h"
#include "ai/AIReportError.h"
#include "ai/views/sheet/ReportSheetRules.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ReportSheetSession)
Q_DECLARE_METATYPE(ReportServiceState)
Q_DECLARE_METATYPE(AIReportPresentationStyle)

namespace {

const QTimeZone sheetZone("Europe/Berlin");
const QUuid ownWorkspace = QUuid::createUuid();
const QUuid me = QUuid::createUuid();
const QUuid teammate = QUuid::createUuid();

QDateTime rulesAt(int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), sheetZone);
}

ReportSheetSession signedInAs(std::optional<UserRole> role)
{
    return {true, me, role, ownWorkspace};
}

} // namespace

class ReportSheetRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;

    ModelContext &context() { return m_store->mainContext(); }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    }

    void generateNeedsEveryCheckToPass_data()
    {
        QTest::addColumn<ReportSheetChoices>("choices");
        QTest::addColumn<ReportSheetSession>("session");
        QTest::addColumn<ReportServiceState>("service");
        QTest::addColumn<bool>("validationError");
        QTest::addColumn<bool>("allowed");
        ReportSheetChoices personal;
        personal.customStart = rulesAt(3, 10, 9);
        personal.customEnd = rulesAt(3, 10, 9);
        const ReportSheetSession member = signedInAs(UserRole::Member);
        QTest::newRow("all pass") << personal << member << ReportServiceState {} << false << true;
        QTest::newRow("a stage runs")
            << personal << member << ReportServiceState {true, false} << false << false;
        QTest::newRow("signed out") << personal
                                    << ReportSheetSession {false, me, UserRole::Owner, ownWorkspace}
                                    << ReportServiceState {} << false << false;
        ReportSheetChoices team = personal;
        team.reportType = AIReportType::Workspace;
        QTest::newRow("team, owner") << team << signedInAs(UserRole::Owner) << ReportServiceState {} << false
                                     << true;
        QTest::newRow("team, admin") << team << signedInAs(UserRole::Admin) << ReportServiceState {} << false
                                     << false;
        QTest::newRow("team, member") << team << member << ReportServiceState {} << false << false;
        QTest::newRow("team, no role")
            << team << signedInAs(std::nullopt) << ReportServiceState {} << false << false;
        ReportSheetChoices custom = personal;
        custom.datePreset = DateRangePreset::Custom;
        QTest::newRow("custom, start equals end")
            << custom << member << ReportServiceState {} << false << true;
        custom.customStart = custom.customEnd.addSecs(1);
        QTest::newRow("custom, start a second late")
            << custom << member << ReportServiceState {} << false << false;
        ReportSheetChoices presetOut = custom;
        presetOut.datePreset = DateRangePreset::ThisWeek;
        QTest::newRow("out-of-order custom dates unused")
            << presetOut << member << ReportServiceState {} << false << true;
        QTest::newRow("rate limited")
            << personal << member << ReportServiceState {false, true} << false << false;
        QTest::newRow("validation text") << personal << member << ReportServiceState {} << true << false;
        ReportSheetChoices clientFocused = personal;
        clientFocused.presentationStyle = AIReportPresentationStyle::ClientFocused;
        QTest::newRow("client layout, no client")
            << clientFocused << member << ReportServiceState {} << false << false;
        clientFocused.clientId = QUuid::createUuid();
        QTest::newRow("client layout, client")
            << clientFocused << member << ReportServiceState {} << false << true;
        ReportSheetChoices projectFocused = clientFocused;
        projectFocused.presentationStyle = AIReportPresentationStyle::ProjectFocused;
        QTest::newRow("project layout, client only")
            << projectFocused << member << ReportServiceState {} << false << false;
        projectFocused.projectId = QUuid::createUuid();
        QTest::newRow("project layout, project")
            << projectFocused << member << ReportServiceState {} << false << true;
    }
    void generateNeedsEveryCheckToPass()
    {
        QFETCH(ReportSheetChoices, choices);
        QFETCH(ReportSheetSession, session);
        QFETCH(ReportServiceState, service);
        QFETCH(bool, validationError);
        QFETCH(bool, allowed);
        const std::optional<QString> error = validationError ? std::optional(u"x"_s) : std::nullopt;
        QCOMPARE(ReportSheetRules::canGenerate(choices, session, service, error), allowed);
    }

    void theCountCoversTheNamedDays_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QList<QDateTime>>("starts");
        QTest::addColumn<qint64>("count");
        const QDateTime monday = rulesAt(3, 9, 0);
        const QDateTime today = rulesAt(3, 12, 0);
        QTest::newRow("both ends and today's entries")
            << monday << today << QList<QDateTime> {monday, rulesAt(3, 12, 8), rulesAt(3, 12, 23, 59, 59)}
            << qint64(3);
        QTest::newRow("outside the days")
            << monday << today << QList<QDateTime> {monday.addSecs(-1), rulesAt(3, 13, 0)} << qint64(0);
        QTest::newRow("custom times count whole days")
            << rulesAt(3, 9, 15, 30) << rulesAt(3, 10, 9)
            << QList<QDateTime> {rulesAt(3, 9, 8), rulesAt(3, 10, 22)} << qint64(2);
        // Summer time starts on 29 March: the week's last day is 23 hours long.
        QTest::newRow("a week across the clock change")
            << rulesAt(3, 23, 0) << rulesAt(3, 29, 0)
            << QList<QDateTime> {rulesAt(3, 23, 0), rulesAt(3, 29, 23, 30), rulesAt(3, 30, 0)} << qint64(2);
    }
    void theCountCoversTheNamedDays()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QList<QDateTime>, starts);
        QFETCH(qint64, count);
        std::vector<TimeEntry *> entries;
        for (const QDateTime &started : starts) {
            entries.push_back(context().insert(TimeEntry::make({.startedAt = started,
                .endedAt = started.addSecs(60),
                .userId = me,
                .workspaceId = ownWorkspace})));
        }
        const auto span = ReportSheetRules::countedSpan({start, end}, sheetZone);
        QCOMPARE(ReportSheetRules::countEntries(entries, span, signedInAs(UserRole::Member)), count);
    }

    void theCountFollowsTheRole_data()
    {
        QTest::addColumn<ReportSheetSession>("session");
        QTest::addColumn<qint64>("count");
        QTest::newRow("owner sees the workspace") << signedInAs(UserRole::Owner) << qint64(3);
        QTest::newRow("admin sees the workspace") << signedInAs(UserRole::Admin) << qint64(3);
        QTest::newRow("member sees their own") << signedInAs(UserRole::Member) << qint64(2);
        QTest::newRow("no role sees their own") << signedInAs(std::nullopt) << qint64(2);
        QTest::newRow("no workspace")
            << ReportSheetSession {true, me, UserRole::Owner, std::nullopt} << qint64(0);
        QTest::newRow("signed out") << ReportSheetSession {false, me, UserRole::Member, ownWorkspace}
                                    << qint64(0);
    }
    void theCountFollowsTheRole()
    {
        QFETCH(ReportSheetSession, session);
        QFETCH(qint64, count);
        Project *project = context().insert(Project::make({.workspaceId = ownWorkspace, .name = u"Site"_s}));
        TaskItem *task = context().insert(TaskItem::make({.name = u"Design"_s, .project = project}));
        const QDateTime started = rulesAt(3, 10, 9);
        const auto make = [&](TimeEntry::Values values) {
            values.startedAt = started;
            values.endedAt = started.addSecs(600);
            return context().insert(TimeEntry::make(values));
        };
        const std::vector<TimeEntry *> entries {make({.userId = me, .workspaceId = ownWorkspace}),
            // Its workspace through its task's project.
            make({.task = task, .userId = me}), make({.userId = teammate, .workspaceId = ownWorkspace}),
            make({.userId = me, .workspaceId = QUuid::createUuid()})};
        const auto span = ReportSheetRules::countedSpan({rulesAt(3, 9, 0), rulesAt(3, 12, 0)}, sheetZone);
        QCOMPARE(ReportSheetRules::countEntries(entries, span, session), count);
    }

    void clientsAndProjectsByName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("project");
        QTest::newRow("blanks and case")
            << QStringList {u"Acme"_s, u"Birchwood"_s} << u"  BIRCHWOOD \n"_s << 1 << 1;
        QTest::newRow("exact wins for clients, not for projects")
            << QStringList {u"Acme Labs"_s, u"Acme"_s} << u"acme"_s << 1 << 0;
        QTest::newRow("inside a name")
            << QStringList {u"North"_s, u"Big Acme Co"_s, u"Acme Two"_s} << u"acme"_s << 1 << 1;
        QTest::newRow("nothing") << QStringList {u"Acme"_s} << u"zeta"_s << -1 << -1;
        QTest::newRow("blank") << QStringList {u"Acme"_s} << u"  "_s << -1 << -1;
    }
    void clientsAndProjectsByName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, needle);
        QFETCH(int, client);
        QFETCH(int, project);
        std::vector<Client *> clients;
        std::vector<Project *> projects;
        for (const QString &name : names) {
            clients.push_back(context().insert(Client::make({.name = name})));
            projects.push_back(context().insert(Project::make({.name = name})));
        }
        QCOMPARE(ReportSheetRules::findClientByName(clients, needle),
            client < 0 ? nullptr : clients[size_t(client)]);
        QCOMPARE(ReportSheetRules::findProjectByName(projects, needle),
            project < 0 ? nullptr : projects[size_t(project)]);
    }

    void projectsOfTheChosenClient()
    {
        Client *acme = context().insert(Client::make({.name = u"Acme"_s}));
        Client *birch = context().insert(Client::make({.name = u"Birch"_s}));
        Project *a = context().insert(Project::make({.name = u"A"_s, .client = acme}));
        Project *loose = context().insert(Project::make({.name = u"Loose"_s}));
        Project *b = context().insert(Project::make({.name = u"B"_s, .client = birch}));
        const std::vector<Project *> all {a, loose, b};
        QCOMPARE(ReportSheetRules::availableProjects(all, std::nullopt), all);
        QCOMPARE(ReportSheetRules::availableProjects(all, acme->id()), std::vector<Project *> {a});
        QCOMPARE(ReportSheetRules::availableProjects(all, QUuid::createUuid()), std::vector<Project *> {});
    }

    void validationTakesTheFirstFailingCheck_data()
    {
        QTest::addColumn<AIReportPresentationStyle>("style");
        QTest::addColumn<bool>("workspace");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("message");
        const auto client = AIReportPresentationStyle::ClientFocused;
        const auto balanced = AIReportPresentationStyle::Balanced;
        QTest::newRow("layout before workspace") << client << false << rulesAt(3, 1, 0) << rulesAt(3, 2, 0)
                                                 << u"Client Focused layout requires a selected client."_s;
        QTest::newRow("project layout")
            << AIReportPresentationStyle::ProjectFocused << true << rulesAt(3, 1, 0) << rulesAt(3, 2, 0)
            << u"Project Focused layout requires a selected project."_s;
        QTest::newRow("workspace before dates")
            << balanced << false << rulesAt(3, 5, 0) << rulesAt(3, 2, 0) << u"No workspace selected."_s;
        QTest::newRow("order of the dates") << balanced << true << rulesAt(3, 5, 0) << rulesAt(3, 2, 0)
                                            << u"End date must be on or after the start date."_s;
        QTest::newRow("too long") << balanced << true << rulesAt(1, 1, 0).addYears(-2) << rulesAt(1, 1, 0)
                                  << u"Date range cannot exceed 366 days. Please select a shorter range."_s;
        QTest::newRow("future") << balanced << true << rulesAt(3, 13, 0) << rulesAt(3, 14, 0)
                                << u"Start date cannot be in the future."_s;
        QTest::newRow("fine") << balanced << true << rulesAt(3, 1, 0) << rulesAt(3, 12, 0) << QString();
    }
    void validationTakesTheFirstFailingCheck()
    {
        QFETCH(AIReportPresentationStyle, style);
        QFETCH(bool, workspace);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, message);
        ReportSheetChoices choices;
        choices.presentationStyle = style;
        const std::optional<QString> error = ReportSheetRules::validationError(choices,
            workspace ? std::optional(ownWorkspace) : std::nullopt, {start, end}, rulesAt(3, 12, 15),
            sheetZone);
        QCOMPARE(error.value_or(QString()), message);
    }

    void customRangeMessagesShowTogether_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QStringList>("messages");
        const QString order = u"End date must be on or after the start date."_s;
        const QString length = u"Date range cannot exceed 366 days."_s;
        const QString future = u"Start date cannot be in the future."_s;
        const auto day = [](int y, int m, int d) { return QDate(y, m, d).startOfDay(sheetZone); };
        QTest::newRow("a leap year's 365 days") << day(2024, 1, 1) << day(2024, 12, 31) << QStringList {};
        QTest::newRow("367 days") << day(2024, 1, 1) << day(2025, 1, 2) << QStringList {length};
        QTest::newRow("366 days") << day(2024, 1, 1) << day(2025, 1, 1) << QStringList {};
        QTest::newRow("end first, no length") << day(2026, 3, 5) << day(2025, 1, 1) << QStringList {order};
        QTest::newRow("later today is the future")
            << rulesAt(3, 12, 18) << rulesAt(3, 12, 19) << QStringList {future};
        QTest::newRow("end first and future")
            << rulesAt(3, 13, 0) << rulesAt(3, 13, 0).addYears(-2) << QStringList {order, future};
        QTest::newRow("long and future")
            << rulesAt(3, 13, 0) << rulesAt(3, 13, 0).addYears(2) << QStringList {length, future};
    }
    void customRangeMessagesShowTogether()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QStringList, messages);
        QCOMPARE(ReportSheetRules::customRangeMessages(start, end, rulesAt(3, 12, 15), sheetZone), messages);
    }

    void theRequestCarriesTheChoices_data()
    {
        QTest::addColumn<AIReportPresentationStyle>("style");
        QTest::addColumn<int>("templateVersion");
        QTest::newRow("balanced") << AIReportPresentationStyle::Balanced << 1;
        QTest::newRow("client focused") << AIReportPresentationStyle::ClientFocused << 2;
        QTest::newRow("project focused") << AIReportPresentationStyle::ProjectFocused << 3;
    }
    void theRequestCarriesTheChoices()
    {
        QFETCH(AIReportPresentationStyle, style);
        QFETCH(int, templateVersion);
        const QUuid synced = QUuid::createUuid();
        Client *unsynced = context().insert(Client::make({.name = u"Acme"_s}));
        Project *project = context().insert(Project::make({.supabaseId = synced, .name = u"Site"_s}));
        ReportSheetChoices choices;
        choices.presentationStyle = style;
        choices.reportType = AIReportType::Workspace;
        choices.deepAnalysis = true;
        choices.hideFinancials = true;
        const std::pair range {rulesAt(3, 9, 0), rulesAt(3, 12, 0)};
        const AIReportGenerationRequest request = ReportSheetRules::request(choices, ownWorkspace, range,
            unsynced, project, sheetZone, QLocale(QLocale::German, QLocale::Switzerland));
        QCOMPARE(request.workspaceId, ownWorkspace);
        QCOMPARE(request.reportType, AIReportType::Workspace);
        QCOMPARE(request.dateStart, range.first);
        QCOMPARE(request.dateEnd, range.second);
        QCOMPARE(request.model, std::optional(u"openai/gpt-4o"_s));
        QCOMPARE(request.timezone, u"Europe/Berlin"_s);
        QCOMPARE(request.locale, std::optional(u"de"_s));
        QVERIFY(request.deepAnalysis && request.hideFinancials && !request.privacyMode);
        QVERIFY(request.asyncMode);
        QVERIFY(!request.timeoutSeconds);
        // A client the backend does not know yet goes by name only.
        QVERIFY(!request.clientId);
        QCOMPARE(request.clientName, std::optional(u"Acme"_s));
        QCOMPARE(request.projectId, std::optional(synced));
        QCOMPARE(request.projectName, std::optional(u"Site"_s));
        QCOMPARE(request.templateVersion, templateVersion);

        const AIReportGenerationRequest bare = ReportSheetRules::request(
            choices, ownWorkspace, range, nullptr, nullptr, sheetZone, QLocale::c());
        QVERIFY(!bare.clientName);
        QVERIFY(!bare.projectId);
        QVERIFY(!bare.locale);
    }

    void noticeTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("line");
        QTest::newRow("45") << qint64(45) << u"Please wait 45 seconds before generating another report."_s;
        QTest::newRow("1") << qint64(1) << u"Please wait 1 seconds before generating another report."_s;
        QTest::newRow("60") << qint64(60) << u"Please wait 1 minute before generating another report."_s;
        QTest::newRow("119") << qint64(119) << u"Please wait 1 minute before generating another report."_s;
        QTest::newRow("120") << qint64(120) << u"Please wait 2 minutes before generating another report."_s;
        QTest::newRow("150") << qint64(150) << u"Please wait 2 minutes before generating another report."_s;
        QTest::newRow("1500") << qint64(1500)
                              << u"Please wait 25 minutes before generating another report."_s;
    }
    void noticeTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, line);
        QCOMPARE(ReportSheetRules::rateLimitWaitLine(seconds), line);
    }

    void quotaAndTemporaryErrors()
    {
        QCOMPARE(ReportSheetRules::rateLimitQuotaLine(1), u"1 request remaining this period"_s);
        QCOMPARE(ReportSheetRules::rateLimitQuotaLine(0), u"0 requests remaining this period"_s);
        QCOMPARE(ReportSheetRules::rateLimitQuotaLine(12), u"12 requests remaining this period"_s);
        for (const AIReportError &error : {AIReportError::networkError(u"x"_s), AIReportError::rateLimited(5),
                 AIReportError::serverError(u"x"_s), AIReportError::timeout(), AIReportError::offline()})
            QVERIFY2(ReportSheetRules::isTemporary(error), qPrintable(error.description()));
        for (const AIReportError &error : {AIReportError::unknown(u"x"_s), AIReportError::cancelled(),
                 AIReportError::emptyData(u"x"_s), AIReportError::notAuthenticated()})
            QVERIFY2(!ReportSheetRules::isTemporary(error), qPrintable(error.description()));
        for (AIModelOption option : allAIModelOptions)
            QCOMPARE(aiModelOptionFromRaw(rawValue(option)), option);
        QVERIFY(!aiModelOptionFromRaw(u"OpenAI/GPT-4o"_s));
    }
};

QTEST_GUILESS_MAIN(ReportSheetRulesTest)
#include "tst_reportsheetrules.moc"
