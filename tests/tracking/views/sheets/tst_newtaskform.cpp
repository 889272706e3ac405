// The new-task sheet's form over a real store: when Create is enabled, which clients and projects
// are offered, how the choices depend on each other, the stage options, the appear pass and its
// trace line.
#include "SheetsFixture.h"
#include "platform/foundation/Logging.h"

#include <QTest>

Q_DECLARE_METATYPE(NewTaskFormState)
Q_DECLARE_METATYPE(ProjectEstimateBudget)

using namespace Qt::StringLiterals;

namespace {

/// The lines written to the voice trace while `capture` listened.
QStringList voiceLines(const LogCapture &capture)
{
    QStringList lines;
    for (const LogCapture::Line &line : capture.lines()) {
        if (line.category == u"com.fernlake.Velto.voice"_s)
            lines.append(line.message);
    }
    return lines;
}

ProjectEstimateBudget estimate(const QUuid &project, int minutesAgo, QMap<EstimateCategory, double> hours,
    QMap<EstimateCategory, Decimal> amounts = {})
{
    return {project, QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc()).addSecs(-60 * minutesAgo),
        hours, amounts};
}

} // namespace

class NewTaskFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void canCreate_data()
    {
        QTest::addColumn<NewTaskFormState>("state");
        QTest::addColumn<bool>("issue");
        QTest::addColumn<bool>("backendId");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<bool>("expected");

        NewTaskFormState ready;
        ready.selectedClientId = QUuid::createUuid();
        ready.selectedProjectId = QUuid::createUuid();
        ready.taskName = u"  Design\t"_s;
        QTest::addRow("describe with a name") << ready << false << false << false << true;
        NewTaskFormState s = ready;
        s.selectedClientId.reset();
        QTest::addRow("no client") << s << false << false << false << false;
        s = ready;
        s.selectedProjectId.reset();
        QTest::addRow("no project") << s << false << false << false << false;
        s = ready;
        s.isSaving = true;
        QTest::addRow("while saving") << s << false << false << false << false;
        s = ready;
        s.taskName = u" \t "_s;
        QTest::addRow("name of spaces and tabs") << s << false << false << false << false;
        s.taskEntryMode = TaskEntryMode::Linear;
        QTest::addRow("linear with a picked issue") << s << true << true << false << true;
        QTest::addRow("linear without an issue") << s << false << true << false << false;
        QTest::addRow("linear, project without backend id") << s << true << false << false << false;
        QTest::addRow("linear while importing") << s << true << true << true << false;
    }

    void canCreate()
    {
        QFETCH(NewTaskFormState, state);
        QFETCH(bool, issue);
        QFETCH(bool, backendId);
        QFETCH(bool, importing);
        const NewTaskForm::ExternalCreateGate gate {issue, backendId, importing};
        QTEST(NewTaskForm::canCreate(state, gate), "expected");
    }

    void offeredListsFollowWorkspaceAndArchive()
    {
        SheetsFixture f;
        Client *harbor = f.addClient(u"Harbor"_s);
        Client *acme = f.addClient(u"Acme"_s);
        Client *gone = f.addClient(u"Gone"_s);
        f.archive(gone);
        Project *site = f.addProject(u"Website"_s, harbor);
        Project *old = f.addProject(u"Old site"_s, harbor);
        f.archive(old);
        f.addProject(u"Elsewhere"_s, harbor, QUuid::createUuid());
        Project *loose = f.addProject(u"Loose"_s);
        auto sheet = f.newTaskSheet();

        QCOMPARE(sheet->scopedClients(), (std::vector<Client *> {acme, harbor}));
        QCOMPARE(sheet->scopedProjects(), (std::vector<Project *> {loose, site}));
        QVERIFY(sheet->projectEmptyText().isEmpty());
        sheet->setSelectedClientId(harbor->id());
        QCOMPARE(sheet->projectsForSelectedClient(), (std::vector<Project *> {site}));
        sheet->setSelectedClientId(acme->id());
        QCOMPARE(sheet->projectEmptyText(),
            u"No projects for this client — pick another client or create a project."_s);

        f.session.workspaceId.reset();
        sheet->setSelectedClientId(std::nullopt);
        QVERIFY(!sheet->hasClients());
        QCOMPARE(sheet->projectEmptyText(), u"No projects yet — create a project first."_s);
    }

    void dependentChoices()
    {
        SheetsFixture f;
        Client *harbor = f.addClient(u"Harbor"_s);
        Client *acme = f.addClient(u"Acme"_s);
        Project *site = f.colouredProject(u"Website"_s, harbor, u"#34C759"_s);
        f.estimates = {estimate(site->id(), 0, {{EstimateCategory::Design, 4}, {EstimateCategory::Qa, 2}})};
        auto sheet = f.newTaskSheet();

        // A project chosen first leaves the client empty and Create off; its own client keeps it.
        sheet->setSelectedColorHex(u"#FF3B30"_s);
        sheet->setTaskName(u"Copy"_s);
        sheet->selectProject(*site);
        QCOMPARE(sheet->state().selectedColorHex, u"#34C759"_s);
        QCOMPARE(sheet->state().selectedStage, EstimateCategory::Design);
        QVERIFY(!sheet->canCreate());
        sheet->selectClient(*harbor);
        QCOMPARE(sheet->state().selectedProjectId, site->id());
        QVERIFY(sheet->canCreate());

        // Another client's choice clears the project.
        sheet->selectClient(*acme);
        QCOMPARE(sheet->state().selectedProjectId, std::nullopt);
        QVERIFY(!sheet->canCreate());

        // The dropdowns are chained: choosing through the client dropdown feeds the project list.
        sheet->clientDropdown()->selectItem(harbor->id().toString(QUuid::WithoutBraces));
        QCOMPARE(sheet->state().selectedClientId, harbor->id());
        QCOMPARE(sheet->projectDropdown()->items().size(), size_t(1));
    }

    void stageOptions_data()
    {
        QTest::addColumn<std::vector<ProjectEstimateBudget>>("estimates");
        QTest::addColumn<QStringList>("expected");
        const QUuid project = QUuid::fromString(u"44444444-0000-4000-8000-000000000004"_s);
        const Decimal zero = *Decimal::fromString(u"0");
        QTest::addRow("no estimate") << std::vector<ProjectEstimateBudget> {} << QStringList();
        QTest::addRow("declaration order, hours above 0 or any amount") << std::vector {estimate(project, 0,
            {{EstimateCategory::Other, 1}, {EstimateCategory::Development, 0}, {EstimateCategory::Qa, 3}},
            {{EstimateCategory::ProjectManagement,
                zero}})} << QStringList {u"QA"_s, u"Project Management"_s, u"Other"_s};
        QTest::addRow("the newest estimate decides")
            << std::vector {estimate(project, 5, {{EstimateCategory::Research, 2}}),
                   estimate(project, 60, {{EstimateCategory::Design, 2}})}
            << QStringList {u"Research"_s};
        QTest::addRow("another project's estimate")
            << std::vector {estimate(QUuid::createUuid(), 0, {{EstimateCategory::Design, 2}})}
            << QStringList();
    }

    void stageOptions()
    {
        QFETCH(std::vector<ProjectEstimateBudget>, estimates);
        const QUuid project = QUuid::fromString(u"44444444-0000-4000-8000-000000000004"_s);
        QStringList texts;
        for (const EstimateCategory stage : ProjectStages::options(estimates, project))
            texts.append(storedText(stage));
        QTEST(texts, "expected");
    }

    void appearPass_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("color");
        // Clients Acme (Apps #5856D6, Api #30B0C7) and Harbor (Website #34C759); Loose #FF9500 has none.
        QTest::addRow("project and client: the project's own client")
            << u"project Website, client Acme"_s << u"Harbor"_s << u"Website"_s << u"#34C759"_s;
        QTest::addRow("client with one project")
            << u"client Harbor"_s << u"Harbor"_s << u"Website"_s << u"#34C759"_s;
        QTest::addRow("client with two projects")
            << u"client Acme"_s << u"Acme"_s << QString() << u"#007AFF"_s;
        QTest::addRow("nothing: first client, its first project")
            << QString() << u"Acme"_s << u"Api"_s << u"#30B0C7"_s;
        QTest::addRow("no usable client: first project and its client")
            << u"archive clients"_s << u"Acme"_s << u"Api"_s << u"#30B0C7"_s;
        QTest::addRow("archived project with its client is cleared")
            << u"project Old"_s << u"Harbor"_s << QString() << u"#A2845E"_s;
        QTest::addRow("project without client stays")
            << u"project Loose"_s << QString() << u"Loose"_s << u"#FF9500"_s;
        QTest::addRow("empty workspace") << u"no workspace"_s << QString() << QString() << u"#007AFF"_s;
    }

    void appearPass()
    {
        QFETCH(QString, setup);
        SheetsFixture f;
        Client *acme = f.addClient(u"Acme"_s);
        Client *harbor = f.addClient(u"Harbor"_s);
        f.colouredProject(u"Apps"_s, acme, u"#5856D6"_s);
        f.colouredProject(u"Api"_s, acme, u"#30B0C7"_s);
        Project *site = f.colouredProject(u"Website"_s, harbor, u"#34C759"_s);
        Project *old = f.colouredProject(u"Old"_s, harbor, u"#A2845E"_s);
        f.archive(old);
        Project *loose = f.colouredProject(u"Loose"_s, nullptr, u"#FF9500"_s);

        NewTaskSheetInputs inputs;
        if (setup.startsWith(u"project Website"_s)) {
            inputs.preselectedProject = site;
            inputs.preselectedClient = acme;
        } else if (setup == u"client Harbor"_s) {
            inputs.preselectedClient = harbor;
        } else if (setup == u"client Acme"_s) {
            inputs.preselectedClient = acme;
        } else if (setup == u"archive clients"_s) {
            f.archive(acme);
            f.archive(harbor);
        } else if (setup == u"project Old"_s) {
            inputs.preselectedProject = old;
        } else if (setup == u"project Loose"_s) {
            inputs.preselectedProject = loose;
        } else if (setup == u"no workspace"_s) {
            f.session.workspaceId.reset();
        }
        auto sheet = f.newTaskSheet(inputs);
        sheet->appear();

        auto clientName = [&](const std::optional<QUuid> &id) {
            Client *c = id ? f.context().find<Client>(*id) : nullptr;
            return c ? c->name() : QString();
        };
        auto projectName = [&](const std::optional<QUuid> &id) {
            Project *p = id ? f.context().find<Project>(*id) : nullptr;
            return p ? p->name() : QString();
        };
        QTEST(clientName(sheet->state().selectedClientId), "client");
        QTEST(projectName(sheet->state().selectedProjectId), "project");
        QTEST(sheet->state().selectedColorHex, "color");
        QCOMPARE(sheet->focusedField(), NewTaskField::ClientTrigger);
    }

    void appearFillsTextsStageAndTraceLine()
    {
        SheetsFixture f;
        Client *harbor = f.addClient(u"Harbor"_s);
        Project *site = f.colouredProject(u"Website"_s, harbor, u"#34C759"_s);
        f.estimates = {estimate(site->id(), 0, {{EstimateCategory::Research, 1}})};
        NewTaskSheetInputs inputs;
        inputs.preselectedProject = site;
        inputs.initialTaskName = u"Copy \"v2\""_s;
        inputs.initialTaskNote = u"notes"_s;
        inputs.initialProjectSearchText = u"web"_s;
        auto sheet = f.newTaskSheet(inputs);
        {
            LogCapture trace;
            sheet->appear();
            QCOMPARE(voiceLines(trace),
                QStringList {
                    u"[NewTaskSheet] onAppear initialTaskName=\"Copy \"v2\"\" initialProjectSearch=\"web\" "
                    u"initialClientSearch=\"\" preselectedProject=\"Website\" preselectedClient=\"\""_s});
        }
        QCOMPARE(sheet->taskName(), u"Copy \"v2\""_s);
        QCOMPARE(sheet->taskNote(), u"notes"_s);
        QCOMPARE(sheet->projectDropdown()->searchText(), u"web"_s);
        QCOMPARE(sheet->state().selectedStage, EstimateCategory::Research);
        QCOMPARE(sheet->focusedField(), NewTaskField::ClientTrigger);

        // Opened from the popover: five pairs of empty quotes.
        LogCapture trace;
        f.newTaskSheet()->appear();
        QCOMPARE(voiceLines(trace),
            QStringList {u"[NewTaskSheet] onAppear initialTaskName=\"\" initialProjectSearch=\"\" "
                         u"initialClientSearch=\"\" preselectedProject=\"\" preselectedClient=\"\""_s});
    }

    void projectsDidChangeRebuildsTheProjectDropdown()
    {
        SheetsFixture f;
        Project *site = f.addProject(u"Website"_s, f.addClient(u"Harbor"_s));
        auto sheet = f.newTaskSheet();
        sheet->appear();
        sheet->projectDropdown()->setSearchText(u"web"_s);
        sheet->projectDropdown()->moveHighlight(+1);
        f.notifications.post(u"projectsDidChange"_s);
        QCOMPARE(sheet->projectPickerGeneration(), 1);
        QCOMPARE(sheet->projectDropdown()->highlightedId(), std::nullopt);
        QCOMPARE(sheet->projectDropdown()->searchText(), u"web"_s);
        QCOMPARE(sheet->state().selectedProjectId, site->id());
    }
};

QTEST_MAIN(NewTaskFormTest)
#include "tst_newtaskform.moc"
