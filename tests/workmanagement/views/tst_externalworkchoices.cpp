// What the project association sheet works out from an item and the store, without the network:
// name matching and inference, the clients and projects it offers, who may keep a mapping, the
// records' identities and search text, and every text it shows or reports.
#include "backend/UserRole.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/ExternalProjectMatching.h"
#include "workmanagement/views/ExternalWorkAssociationChoices.h"
#include "workmanagement/views/ExternalWorkAssociationTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace Choices = ExternalWorkAssociationChoices;
namespace Texts = ExternalWorkAssociationTexts;
using ExternalProjectMatching::inferredProjectCandidates;
using ExternalProjectMatching::normalizedProjectName;

namespace {

const QUuid workspace = QUuid::fromString(u"11111111-0000-4000-8000-000000000001"_s);
const QUuid otherWorkspace = QUuid::fromString(u"22222222-0000-4000-8000-000000000002"_s);

struct Store {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context() { return container->mainContext(); }

    Client *client(const QString &name, bool archived = false, const QUuid &in = workspace)
    {
        return context().insert(Client::make(
            {.supabaseId = QUuid::createUuid(), .workspaceId = in, .name = name, .isArchived = archived}));
    }
    Project *project(const QString &name, Client *owner = nullptr, bool synced = true, bool archived = false,
        const QUuid &in = workspace)
    {
        return context().insert(
            Project::make({.supabaseId = synced ? std::optional(QUuid::createUuid()) : std::nullopt,
                .workspaceId = in,
                .name = name,
                .isArchived = archived,
                .client = owner}));
    }
    std::vector<Project *> synced()
    {
        context().save(u"fixture"_s);
        return Choices::syncedProjects(context(), workspace);
    }
};

std::optional<WorkManagementExternalIssueProject> source(
    const std::optional<QString> &name, const std::optional<QString> &id = u"ext-1"_s)
{
    return WorkManagementExternalIssueProject {id, name};
}

QStringList namesOf(const auto &objects)
{
    QStringList names;
    for (const auto *object : objects)
        names.append(object->name());
    return names;
}

ExternalWorkItem linearItem(std::optional<WorkManagementExternalIssueProject> project = source(u"Web app"_s))
{
    WorkManagementExternalIssue issue;
    issue.id = u"4b1e9c"_s;
    issue.identifier = u"ENG-42"_s;
    issue.title = u"Fix login"_s;
    issue.state = WorkManagementExternalIssueState {u"In Progress"_s};
    issue.project = project;
    return {WorkManagementProvider::Linear, issue};
}

} // namespace

class ExternalWorkChoicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalisesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("ampersand and dash") << u"R&D – Web"_s << u"r and d web"_s;
        QTest::addRow("accented letter drops out") << u"Café"_s << u"caf"_s;
        QTest::addRow("punctuation runs") << u"R&D Web-Site!"_s << u"r and d web site"_s;
        QTest::addRow("spaces and newlines") << u"  Design\n&\tBuild  "_s << u"design and build"_s;
        QTest::addRow("no latin letters") << u"東京"_s << QString();
    }
    void normalisesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(normalizedProjectName(name), expected);
    }

    void infersOneProjectOrNone_data()
    {
        QTest::addColumn<std::optional<QString>>("sourceName");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QString>("inferred");
        const auto name = [](const QString &text) { return std::optional<QString>(text); };
        QTest::addRow("contained in a longer name")
            << name(u"Design & Build"_s) << QStringList {u"Design and Build Co"_s}
            << u"Design and Build Co"_s;
        QTest::addRow("exact wins over containment")
            << name(u"Web"_s) << QStringList {u"Website"_s, u"Web"_s} << u"Web"_s;
        QTest::addRow("short names take no part in containment")
            << name(u"Web"_s) << QStringList {u"Website"_s} << QString();
        QTest::addRow("two names with one key")
            << name(u"Website & Apps"_s) << QStringList {u"Website and Apps"_s, u"website-and-apps"_s}
            << QString();
        QTest::addRow("exact after normalising")
            << name(u"Website & Apps"_s) << QStringList {u"Website and Apps"_s} << u"Website and Apps"_s;
        QTest::addRow("source contains the project")
            << name(u"Harbor Website Relaunch 2024"_s) << QStringList {u"Website Relaunch"_s}
            << u"Website Relaunch"_s;
        QTest::addRow("project under six characters")
            << name(u"Harbor Website Relaunch 2024"_s) << QStringList {u"Relau"_s} << QString();
        QTest::addRow("two contained")
            << name(u"Website Relaunch"_s) << QStringList {u"Website"_s, u"Relaunch"_s} << QString();
        QTest::addRow("blank source name") << name(u"  \n"_s) << QStringList {u"Web"_s} << QString();
        QTest::addRow("source without a name")
            << std::optional<QString>() << QStringList {u"Web"_s} << QString();
    }
    void infersOneProjectOrNone()
    {
        QFETCH(std::optional<QString>, sourceName);
        QFETCH(QStringList, projects);
        QFETCH(QString, inferred);
        Store store;
        for (const QString &name : projects)
            store.project(name);
        const std::vector<Project *> found = inferredProjectCandidates(source(sourceName), store.synced());
        QCOMPARE(namesOf(found), inferred.isEmpty() ? QStringList() : QStringList {inferred});
        QVERIFY(inferredProjectCandidates(std::nullopt, store.synced()).empty());
    }

    // Archived, unsynced and other workspaces' projects are neither offered nor inferred.
    void offersOnlyTheWorkspacesSyncedProjects()
    {
        Store store;
        Client *bravo = store.client(u"Bravo Ltd"_s);
        store.project(u"Mobile App"_s, bravo, true, true);
        store.project(u"Mobile App"_s, bravo, false);
        Client *elsewhere = store.client(u"Elsewhere"_s, false, otherWorkspace);
        store.project(u"Mobile App"_s, elsewhere, true, false, otherWorkspace);
        QVERIFY(store.synced().empty());
        QVERIFY(inferredProjectCandidates(source(u"Mobile App"_s), store.synced()).empty());
        QVERIFY(Choices::availableClients(store.context(), workspace, store.synced()).empty());

        Project *mobile = store.project(u"Mobile app"_s, bravo);
        QCOMPARE(inferredProjectCandidates(source(u"Mobile App"_s), store.synced()), std::vector {mobile});
        QVERIFY(Choices::syncedProjects(store.context(), std::nullopt).empty());
    }

    void ordersAndFiltersClients()
    {
        Store store;
        for (const QString &name : {u"delta"_s, u"Bravo Ltd"_s, u"bravo"_s})
            store.project(u"P "_s + name, store.client(name));
        store.project(u"Old"_s, store.client(u"Only archived projects"_s), true, true);
        store.project(u"Draft"_s, store.client(u"Only unsynced projects"_s), false);
        store.project(u"Live"_s, store.client(u"Archived client"_s, true));
        store.project(u"Theirs"_s, store.client(u"Other workspace"_s, false, otherWorkspace));
        const std::vector<Project *> synced = store.synced();
        QCOMPARE(namesOf(Choices::availableClients(store.context(), workspace, synced)),
            (QStringList {u"bravo"_s, u"Bravo Ltd"_s, u"delta"_s}));
        QVERIFY(Choices::availableClients(store.context(), std::nullopt, synced).empty());
    }

    void projectsOfAClientAndTheClientRule()
    {
        Store store;
        Client *north = store.client(u"Northwind"_s);
        Client *acme = store.client(u"Acme"_s);
        Project *zeta = store.project(u"zeta"_s, north);
        Project *alpha = store.project(u"Alpha"_s, north);
        Project *loose = store.project(u"Loose"_s);
        store.project(u"Acme site"_s, acme);
        const std::vector<Project *> synced = store.synced();
        QCOMPARE(Choices::projectsOfClient(synced, north->id()), (std::vector {alpha, zeta}));
        QVERIFY(Choices::projectsOfClient(synced, std::nullopt).empty());

        QVERIFY(Choices::keepsProject(synced, north->id(), zeta->id()));
        QVERIFY(!Choices::keepsProject(synced, acme->id(), zeta->id()));
        QVERIFY(!Choices::keepsProject(synced, std::nullopt, zeta->id()));
        QVERIFY(!Choices::keepsProject(synced, north->id(), loose->id()));
        zeta->setArchived(true);
        QVERIFY(!Choices::keepsProject(store.synced(), north->id(), zeta->id()));
    }

    void mayRememberMapping_data()
    {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<std::optional<WorkManagementExternalIssueProject>>("project");
        QTest::addColumn<bool>("allowed");
        const auto web = source(u"Web"_s);
        QTest::addRow("owner") << std::optional(UserRole::Owner) << web << true;
        QTest::addRow("admin") << std::optional(UserRole::Admin) << web << true;
        QTest::addRow("member") << std::optional(UserRole::Member) << web << false;
        QTest::addRow("no role") << std::optional<UserRole>() << web << false;
        QTest::addRow("no source project")
            << std::optional(UserRole::Owner) << std::optional<WorkManagementExternalIssueProject>() << false;
        QTest::addRow("empty id") << std::optional(UserRole::Owner) << source(u"Web"_s, u""_s) << false;
        QTest::addRow("no id") << std::optional(UserRole::Owner) << source(u"Web"_s, std::nullopt) << false;
        QTest::addRow("empty name") << std::optional(UserRole::Owner) << source(u""_s) << false;
        QTest::addRow("blank name is a name") << std::optional(UserRole::Owner) << source(u" "_s) << true;
    }
    void mayRememberMapping()
    {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(std::optional<WorkManagementExternalIssueProject>, project);
        QFETCH(bool, allowed);
        const ExternalWorkItem item = linearItem(project);
        QCOMPARE(Choices::canRememberMapping(role, item), allowed);
        QCOMPARE(item.externalProject().has_value(),
            project && project->id && !project->id->isEmpty() && project->name && !project->name->isEmpty());
    }

    void labelsProjects()
    {
        Store store;
        QCOMPARE(ExternalProjectMatching::projectLabel(
                     *store.project(u"Website"_s, store.client(u"Harbor Labs"_s))),
            u"Harbor Labs · Website"_s);
        QCOMPARE(ExternalProjectMatching::projectLabel(*store.project(u"Roadmap"_s, store.client(QString()))),
            u"Roadmap"_s);
        QCOMPARE(ExternalProjectMatching::projectLabel(*store.project(u"Loose"_s)), u"Loose"_s);
    }

    void identitiesAndSearchText()
    {
        ExternalWorkItem item = linearItem();
        QCOMPARE(item.id(), u"linear-4b1e9c"_s);
        QCOMPARE(item.searchableText(), u"Linear ENG-42 Fix login Web app In Progress"_s);
        QCOMPARE((PendingExternalWorkImport {item, true, true}).id(), u"linear-4b1e9c-map"_s);
        QCOMPARE((PendingExternalWorkImport {item, true, false}).id(), u"linear-4b1e9c-timer"_s);
        QCOMPARE((PendingExternalWorkImport {item, false, false}).id(), u"linear-4b1e9c-import"_s);

        item.provider = WorkManagementProvider::Asana;
        item.issue.id = u"42"_s;
        item.issue.identifier.reset();
        item.issue.state = WorkManagementExternalIssueState {};
        item.issue.project = source(u""_s);
        item.issue.dueDate = u"2026-12-18"_s;
        QCOMPARE((PendingExternalWorkImport {item, true, false}).id(), u"asana-42-timer"_s);
        // Absent values go; an empty one stays, between single spaces.
        QCOMPARE(item.searchableText(), u"Asana Fix login  2026-12-18"_s);
    }

    void sheetTexts()
    {
        ExternalWorkItem item = linearItem();
        QCOMPARE(Texts::itemLine(item.issue), u"ENG-42 · Fix login"_s);
        QCOMPARE(Texts::metaLine(item), u"Linear meta: Web app"_s);
        QCOMPARE(
            Texts::rememberToggleLabel(item), u"Remember this mapping for future Linear items in Web app"_s);
        QCOMPARE(Texts::explanation({item, false, true}),
            u"Choose the Velto project that should receive future Linear items from Web app."_s);
        QVERIFY(Texts::explanation({item, true, false})
                    .startsWith(u"Velto could not confidently match this Linear"_s));
        QCOMPARE(Texts::title(Texts::modeOf({item, true, true})), u"Map external project"_s);
        QCOMPARE(Texts::primaryButtonTitle(Texts::modeOf({item, true, false})), u"Import & Start Timer"_s);
        QCOMPARE(Texts::primaryButtonTitle(Texts::modeOf({item, false, false})), u"Import"_s);

        item.provider = WorkManagementProvider::Asana;
        item.issue.identifier.reset();
        item.issue.project.reset();
        QCOMPARE(Texts::itemLine(item.issue), u"Fix login"_s);
        QCOMPARE(Texts::metaLine(item), u"Asana meta: No project"_s);
        QVERIFY(Texts::explanation({item, false, true}).endsWith(u"items from this source project."_s));
        QCOMPARE(Texts::mapped(u"Website Relaunch"_s, u"Harbor Labs · Website"_s),
            u"Mapped Website Relaunch to Harbor Labs · Website."_s);
    }

    void successMessages_data()
    {
        QTest::addColumn<WorkManagementProvider>("provider");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<bool>("map");
        QTest::addColumn<QString>("message");
        const auto asana = WorkManagementProvider::Asana;
        const auto linear = WorkManagementProvider::Linear;
        QTest::newRow("1") << asana << false << false << false << u"Imported Asana task as a Velto task."_s;
        QTest::newRow("2") << linear << false << false << true
                           << u"Imported Linear issue as a Velto task. Saved the project map."_s;
        QTest::newRow("3") << asana << false << true << false << u"Imported Asana task and started timer."_s;
        QTest::newRow("4") << linear << false << true << true
                           << u"Imported Linear issue and started timer. Saved the project map."_s;
        QTest::newRow("5") << linear << true << false << false << u"Reused linked task as a Velto task."_s;
        QTest::newRow("6") << asana << true << false << true
                           << u"Reused linked task as a Velto task. Saved the project map."_s;
        QTest::newRow("7") << asana << true << true << false << u"Reused linked task and started timer."_s;
        QTest::newRow("8") << linear << true << true << true
                           << u"Reused linked task and started timer. Saved the project map."_s;
    }
    void successMessages()
    {
        QFETCH(WorkManagementProvider, provider);
        QFETCH(bool, reused);
        QFETCH(bool, timer);
        QFETCH(bool, map);
        QFETCH(QString, message);
        QCOMPARE(Texts::imported(provider, reused, timer, map), message);
    }
};

QTEST_MAIN(ExternalWorkChoicesTest)
#include "tst_externalworkchoices.moc"
