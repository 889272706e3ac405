// The new-task sheet's external-issue picker with a stand-in work-management service: the mapped
// sources and their order, the issue search, the fall-back to describe mode, the source choice
// across refreshes, a load or refresh that finishes after its source or project changed, and
// Create from an issue.
#include "ControllableWorkManagementService.h"
#include "SheetsFixture.h"
#include "tracking/views/sheets/ExternalTaskPicker.h"
#include "workmanagement/WorkManagementError.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ExternalTaskSources::Inputs)

namespace {

const QUuid mapped = QUuid::fromString(u"55555555-0000-4000-8000-000000000005"_s);
const QUuid otherMapped = QUuid::fromString(u"66666666-0000-4000-8000-000000000006"_s);

WorkManagementProjectLink link(const QString &externalId, std::optional<QString> name,
    std::optional<QString> parent = std::nullopt, QUuid project = mapped)
{
    return {externalId, project, externalId, std::move(name), std::move(parent), {}};
}

WorkManagementExternalIssue issue(const QString &id, std::optional<QString> identifier, const QString &title,
    std::optional<QString> state = std::nullopt, std::optional<QString> project = std::nullopt)
{
    WorkManagementExternalIssue result;
    result.id = id;
    result.identifier = std::move(identifier);
    result.title = title;
    if (state)
        result.state = WorkManagementExternalIssueState {state};
    if (project)
        result.project = WorkManagementExternalIssueProject {std::nullopt, project};
    return result;
}

} // namespace

class ExternalTaskPickerTest : public QObject {
    Q_OBJECT

    struct Scene : SheetsFixture {
        ControllableWorkManagementService service;
        Project *site = nullptr;
        Project *shop = nullptr;
        std::unique_ptr<NewTaskSheetModel> sheet;

        Scene()
        {
            service.keepPublishedStates = true;
            workManagement = &service;
            Client *harbor = addClient(u"Harbor"_s);
            site = addProject(u"Website"_s, harbor);
            site->setSupabaseId(mapped);
            shop = addProject(u"Shop"_s, harbor);
            shop->setSupabaseId(otherMapped);
            context().save(u"backend ids"_s);
            service.connect(WorkManagementProvider::Linear);
            service.publishLinks(WorkManagementProvider::Linear,
                {link(u"lin-site"_s, u"Website"_s), link(u"lin-shop"_s, u"Shop"_s, {}, otherMapped)});
            service.issuesByProject[int(WorkManagementProvider::Linear)]
                = {{u"lin-site"_s,
                       {issue(u"i1"_s, u"ENG-1"_s, u"Fix header"_s, u"Todo"_s, u"Website"_s),
                           issue(u"i2"_s, u"ENG-2"_s, u"Footer"_s)}},
                    {u"lin-shop"_s, {issue(u"s1"_s, u"SHP-1"_s, u"Checkout"_s)}}};
        }

        NewTaskSheetModel &open()
        {
            sheet = newTaskSheet();
            sheet->appear();
            sheet->selectProject(*site);
            settle();
            return *sheet;
        }

        QStringList issueIds()
        {
            QStringList ids;
            for (const WorkManagementExternalIssue &i : sheet->picker()->issues())
                ids.append(i.id);
            return ids;
        }
    };

private Q_SLOTS:
    void sources_data()
    {
        QTest::addColumn<ExternalTaskSources::Inputs>("inputs");
        QTest::addColumn<QStringList>("labels");
        const WorkManagementProviderState on {true};
        const WorkManagementProviderState off {false};
        ExternalTaskSources::Inputs base;
        base.projectBackendId = mapped;
        base.linearState = on;
        base.asanaState = on;

        ExternalTaskSources::Inputs in = base;
        in.linearLinks = {link(u"l1"_s, std::nullopt)};
        in.asanaLinks = {link(u"a1"_s, u"Website"_s, u"Marketing"_s)};
        QTest::addRow("names, parents, Asana before Linear")
            << in << QStringList {u"Asana · Website · Marketing"_s, u"Linear · Linear project"_s};
        in.asanaLinks = {link(u"a1"_s, std::nullopt, u""_s)};
        QTest::addRow("empty parent left out")
            << in << QStringList {u"Asana · Asana project"_s, u"Linear · Linear project"_s};
        in = base;
        in.linearLinks = {link(u"l2"_s, u"web"_s), link(u"l1"_s, u"Apps"_s), link(u"l3"_s, u"Web"_s),
            link(u"x"_s, u"Other"_s, {}, otherMapped)};
        QTest::addRow("case-insensitive order, equal labels keep link order, other projects' links left out")
            << in << QStringList {u"Linear · Apps"_s, u"Linear · web"_s, u"Linear · Web"_s};
        in.linearState = off;
        QTest::addRow("a disconnected provider gives none") << in << QStringList();
        in = base;
        in.linearLinks = {link(u"l1"_s, u"Apps"_s)};
        in.pickerEnabled = false;
        QTest::addRow("release flag off") << in << QStringList();
        in.pickerEnabled = true;
        in.projectBackendId.reset();
        QTest::addRow("project without backend id") << in << QStringList();
    }

    void sources()
    {
        QFETCH(ExternalTaskSources::Inputs, inputs);
        QStringList labels;
        for (const ExternalTaskSource &source : ExternalTaskSources::sources(inputs))
            labels.append(source.label());
        QTEST(labels, "labels");
    }

    void issueFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");
        QTest::addRow("blank keeps all") << u"  "_s << QStringList {u"i1"_s, u"i2"_s, u"i3"_s};
        QTest::addRow("trimmed identifier, any case") << u"  eng-1 "_s << QStringList {u"i1"_s};
        QTest::addRow("state and project names") << u"in review"_s << QStringList {u"i2"_s};
        QTest::addRow("the source label is in every search text")
            << u"linear"_s << QStringList {u"i1"_s, u"i2"_s, u"i3"_s};
        QTest::addRow("nothing matches") << u"zzz"_s << QStringList();
    }

    void issueFilter()
    {
        const QList<WorkManagementExternalIssue> issues {
            issue(u"i1"_s, u"ENG-1"_s, u"Fix header"_s, u"Todo"_s),
            issue(u"i2"_s, std::nullopt, u"Footer"_s, u"In Review"_s, u"Website"_s),
            issue(u"i3"_s, u""_s, u"Logo"_s)};
        QFETCH(QString, search);
        QStringList kept;
        for (const WorkManagementExternalIssue &i :
            ExternalTaskSources::filter(issues, search, u"Linear · Website"_s))
            kept.append(i.id);
        QTEST(kept, "kept");
        // An identifier present but empty still leads the title.
        QCOMPARE(ExternalTaskSources::issueTitleLine(issues[2]), u" · Logo"_s);
    }

    void fallsBackToDescribe()
    {
        Scene flagOff;
        flagOff.externalPickerFlag = false;
        NewTaskSheetModel &sheet = flagOff.open();
        QVERIFY(!sheet.showsEntryModePicker());
        sheet.setTaskEntryMode(TaskEntryMode::Linear);
        QCOMPARE(TaskEntryMode(sheet.taskEntryModeValue()), TaskEntryMode::Describe);
        QCOMPARE(sheet.focusedField(), NewTaskField::TaskName);

        Scene local;
        NewTaskSheetModel &localSheet = local.open();
        QCOMPARE(localSheet.availableEntryModes().size(), size_t(2));
        local.site->setSupabaseId(std::nullopt);
        local.context().save(u"no backend id"_s);
        localSheet.setTaskEntryMode(TaskEntryMode::Linear);
        QCOMPARE(TaskEntryMode(localSheet.taskEntryModeValue()), TaskEntryMode::Describe);

        // Signed out, the refresh leaves the mode alone and asks the service nothing.
        Scene signedOut;
        NewTaskSheetModel &outSheet = signedOut.open();
        signedOut.session.userId.reset();
        const int loads = signedOut.service.issueLoads;
        outSheet.setTaskEntryMode(TaskEntryMode::Linear);
        signedOut.settle();
        QCOMPARE(TaskEntryMode(outSheet.taskEntryModeValue()), TaskEntryMode::Linear);
        QCOMPARE(signedOut.service.issueLoads, loads);
    }

    void keepsTheSourceAndDropsAStaleLoad()
    {
        Scene s;
        s.service.publishLinks(WorkManagementProvider::Linear,
            {link(u"lin-site"_s, u"Website"_s), link(u"lin-shop"_s, u"Shop"_s, {}, otherMapped)});
        NewTaskSheetModel &sheet = s.open();
        sheet.setTaskEntryMode(TaskEntryMode::Linear);
        s.settle();
        QCOMPARE(sheet.focusedField(), NewTaskField::ExternalTaskSearch);
        QCOMPARE(sheet.state().selectedExternalSourceID, u"linear:lin-site"_s);
        QCOMPARE(s.issueIds(), (QStringList {u"i1"_s, u"i2"_s}));
        sheet.selectExternalIssue(u"i1"_s);
        QCOMPARE(sheet.taskName(), u"Fix header"_s);

        // A new link that sorts first does not replace a choice that is still mapped.
        s.service.publishLinks(WorkManagementProvider::Linear,
            {link(u"lin-a"_s, u"A site"_s), link(u"lin-site"_s, u"Website"_s)});
        s.sheet->picker()->refreshSources();
        s.settle();
        QCOMPARE(sheet.state().selectedExternalSourceID, u"linear:lin-site"_s);
        QCOMPARE(sheet.state().selectedExternalIssueID, u"i1"_s);

        // The site's load is held; the project changes and the shop's issues arrive first. The
        // site's load then finishes and must not show its issues under the shop.
        s.service.publishLinks(WorkManagementProvider::Linear,
            {link(u"lin-site"_s, u"Website"_s), link(u"lin-shop"_s, u"Shop"_s, {}, otherMapped)});
        s.service.holdLoads = true;
        s.sheet->picker()->loadIssues();
        s.service.holdLoads = false;
        sheet.selectProject(*s.shop);
        s.settle();
        QCOMPARE(s.issueIds(), QStringList {u"s1"_s});
        s.service.release();
        s.settle();
        QCOMPARE(s.service.linearIssues().first().id, u"i1"_s); // the service holds the stale answer
        QCOMPARE(s.issueIds(), QStringList {u"s1"_s});
        QVERIFY(sheet.state().selectedExternalIssueID.isEmpty());
    }

    void dropsARefreshThatOutlivedItsProject_data()
    {
        QTest::addColumn<bool>("holdLinkLoad");
        QTest::addRow("held at the state refresh") << false;
        QTest::addRow("held at the link load") << true;
    }

    void dropsARefreshThatOutlivedItsProject()
    {
        QFETCH(bool, holdLinkLoad);
        Scene s;
        NewTaskSheetModel &sheet = s.open();
        sheet.setTaskEntryMode(TaskEntryMode::Linear);
        s.settle();

        // The site's refresh is held; the project changes to the shop, whose refresh runs through.
        bool &hold = holdLinkLoad ? s.service.holdLinkLoads : s.service.holdStateRefreshes;
        hold = true;
        s.sheet->picker()->refreshSources();
        hold = false;
        sheet.selectProject(*s.shop);
        s.settle();
        QCOMPARE(sheet.state().selectedExternalSourceID, u"linear:lin-shop"_s);
        QCOMPARE(s.issueIds(), QStringList {u"s1"_s});
        sheet.selectExternalIssue(u"s1"_s);
        sheet.requestCreate();
        QTRY_VERIFY(!sheet.isSaving());
        const QString error = sheet.externalTaskErrorText();
        QVERIFY(!error.isEmpty());

        // The site's refresh finishes late: it asks the service nothing more and leaves the shop's
        // issues, pick and error row alone.
        const int linkLoads = s.service.linkLoads;
        const int issueLoads = s.service.issueLoads;
        s.service.release();
        s.settle();
        QCOMPARE(s.service.linkLoads, linkLoads);
        QCOMPARE(s.service.issueLoads, issueLoads);
        QCOMPARE(s.issueIds(), QStringList {u"s1"_s});
        QCOMPARE(sheet.state().selectedExternalIssueID, u"s1"_s);
        QCOMPARE(sheet.externalTaskErrorText(), error);
    }

    void createsTheImportedTaskAndStartsIt()
    {
        Scene s;
        NewTaskSheetModel &sheet = s.open();
        sheet.setTaskEntryMode(TaskEntryMode::Linear);
        s.settle();
        QVERIFY(!sheet.canCreate());
        const QUuid imported = QUuid::createUuid();
        s.service.importHandler
            = [&](WorkManagementProvider, WorkManagementExternalIssue picked,
                  QUuid projectBackendId) -> QCoro::Task<WorkManagementImportTaskResponse> {
            WorkManagementImportTaskResponse response;
            response.reused = true;
            response.task.id = imported;
            response.task.projectId = projectBackendId;
            response.task.name = picked.title;
            response.task.createdAt = s.clock.now();
            response.task.updatedAt = s.clock.now();
            co_return response;
        };
        sheet.selectExternalIssue(u"i2"_s);
        QVERIFY(sheet.canCreate());
        QSignalSpy dismissed(&sheet, &NewTaskSheetModel::dismissRequested);
        sheet.requestCreate();
        QTRY_COMPARE(dismissed.size(), 1);
        TaskItem *task
            = s.context()
                  .fetch<TaskItem>({[&](const TaskItem &t) { return t.supabaseId() == imported; }, {}, {}, 0})
                  .front();
        QCOMPARE(task->name(), u"Footer"_s);
        QCOMPARE(task->project(), s.site);
        QVERIFY(s.engine->isRunning());
        QCOMPARE(s.engine->currentTaskName(), u"Footer"_s);
        QCOMPARE(s.service.importedIssues.first().id, u"i2"_s);
    }

    void importAndAttachFailuresStayOnTheSheet()
    {
        Scene s;
        NewTaskSheetModel &sheet = s.open();
        sheet.setTaskEntryMode(TaskEntryMode::Linear);
        s.settle();
        sheet.selectExternalIssue(u"i1"_s);

        // Without a handler the stand-in fails as the not-connected service does.
        sheet.requestCreate();
        QTRY_VERIFY(!sheet.isSaving());
        QCOMPARE(sheet.externalTaskErrorText(), WorkManagementError::notAvailable().message());
        QVERIFY(s.service.lastError() == std::nullopt);

        // The chosen project is gone by the time the task comes back: nothing to attach it to.
        s.service.importHandler = [&](WorkManagementProvider, WorkManagementExternalIssue,
                                      QUuid) -> QCoro::Task<WorkManagementImportTaskResponse> {
            s.context().remove(s.site);
            s.context().save(u"project deleted"_s);
            WorkManagementImportTaskResponse response;
            response.task.id = QUuid::createUuid();
            response.task.projectId = QUuid::createUuid();
            response.task.name = u"Fix header"_s;
            co_return response;
        };
        sheet.requestCreate();
        QTRY_VERIFY(!sheet.isSaving());
        QCOMPARE(sheet.externalTaskErrorText(),
            u"Imported task could not be attached to a local Velto project."_s);
        QVERIFY(!s.engine->isRunning());
        QVERIFY(!sheet.isDismissed());
    }
};

QTEST_MAIN(ExternalTaskPickerTest)
#include "tst_externaltaskpicker.moc"
