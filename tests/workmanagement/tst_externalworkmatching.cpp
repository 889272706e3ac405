// How inbox items are tied to the local store: the task imported from an item (by its own
// address), the project its source project is mapped to, the one project its name points to, the
// project an import goes to; and how a due date is read and told against now.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/ExternalWorkDueDate.h"
#include "workmanagement/ExternalWorkMatches.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QUuid matchingUid(int n)
{
    return QUuid(uint(0xE0000000 + n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

ExternalWorkItem item(const QString &id, const std::optional<QString> &url,
    const std::optional<QString> &projectName = std::nullopt,
    WorkManagementProvider provider = WorkManagementProvider::Linear)
{
    WorkManagementExternalIssue issue;
    issue.id = id;
    issue.title = u"Issue "_s + id;
    issue.url = url;
    if (projectName)
        issue.project = WorkManagementExternalIssueProject {u"p-"_s + *projectName, projectName};
    return {provider, issue};
}

WorkManagementProjectLink link(const QString &externalId, const QUuid &backendId)
{
    WorkManagementProjectLink made;
    made.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    made.externalProjectId = externalId;
    made.veltoProjectId = backendId;
    return made;
}

struct MatchingStore {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    Client *client = nullptr;

    MatchingStore()
    {
        client = context().insert(Client::make({.supabaseId = matchingUid(1), .name = u"Northwind"_s}));
    }
    ModelContext &context() { return container->mainContext(); }
    Project *project(const QString &name, std::optional<QUuid> backendId, bool archived = false)
    {
        return context().insert(
            Project::make({.supabaseId = backendId, .name = name, .isArchived = archived, .client = client}));
    }
    TaskItem *task(const QString &name, const QString &note, Project *project = nullptr)
    {
        return context().insert(TaskItem::make({.name = name, .note = note, .project = project}));
    }
};

} // namespace

class ExternalWorkMatchingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linkedTask_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("linked");
        const QString url = u"https://linear.app/acme/issue/ABC-1"_s;
        QTest::addRow("marker and own address") << u"Imported from linear: "_s + url << url << 0 << true;
        QTest::addRow("marker of any case, address of any case")
            << u"imported from LINEAR: https://LINEAR.app/acme/issue/abc-1"_s << url << 0 << true;
        QTest::addRow("address followed by more text")
            << u"Imported from linear: "_s + url + u"\nSpec review"_s << url << 0 << true;
        QTest::addRow("item address with spaces around")
            << u"Imported from linear: "_s + url << u"  "_s + url + u" "_s << 0 << true;
        QTest::addRow("a longer address is another item")
            << u"Imported from linear: https://linear.app/acme/issue/ABC-12"_s << url << 0 << false;
        QTest::addRow("address inside a longer one")
            << u"Imported from linear: "_s + url + u"2"_s << url << 0 << false;
        QTest::addRow("another provider's marker") << u"Imported from linear: "_s + url << url << 1 << false;
        QTest::addRow("address without the marker") << u"See "_s + url << url << 0 << false;
        QTest::addRow("item address only spaces") << u"Imported from linear:    "_s << u"   "_s << 0 << false;
    }
    void linkedTask()
    {
        QFETCH(QString, note);
        QFETCH(QString, itemURL);
        QFETCH(int, provider);
        QFETCH(bool, linked);
        MatchingStore store;
        TaskItem *task = store.task(u"Task"_s, note);
        const ExternalWorkItem it = item(u"1"_s, itemURL, std::nullopt,
            provider == 0 ? WorkManagementProvider::Linear : WorkManagementProvider::Asana);
        QCOMPARE(ExternalWorkMatching::linkedTask(it, {task}) == task, linked);
        // The one pass over all tasks agrees with the lookup of one item.
        const ExternalWorkMatches matches = ExternalWorkMatching::recompute({{it}, {task}, {}, {}, {}});
        QCOMPARE(matches.linkedTasks.value(it.id()) == task, linked);
    }

    void firstTaskInOrderWins()
    {
        MatchingStore store;
        const QString url = u"https://linear.app/acme/issue/ABC-1"_s;
        TaskItem *first = store.task(u"A"_s, u"Imported from linear: "_s + url);
        TaskItem *second = store.task(u"B"_s, u"Imported from linear: "_s + url);
        const ExternalWorkItem it = item(u"1"_s, url);
        QCOMPARE(
            ExternalWorkMatching::recompute({{it}, {second, first}, {}, {}, {}}).linkedTasks.value(it.id()),
            second);
    }

    void linkedProject()
    {
        MatchingStore store;
        Project *archived = store.project(u"Old Site"_s, matchingUid(10), true);
        Project *live = store.project(u"Site"_s, matchingUid(11));
        Project *unsynced = store.project(u"Draft"_s, std::nullopt);
        const std::vector<Project *> linkable {live};
        Q_UNUSED(unsynced);
        Q_UNUSED(archived);
        struct Case {
            const char *name;
            QList<WorkManagementProjectLink> links;
            Project *expected;
        } cases[] = {
            {"mapped", {link(u"p-Web"_s, matchingUid(11))}, live},
            {"first link archived: later ones not consulted",
                {link(u"p-Web"_s, matchingUid(10)), link(u"p-Web"_s, matchingUid(11))}, nullptr},
            {"another source project", {link(u"p-Other"_s, matchingUid(11))}, nullptr},
            {"app project not on this device", {link(u"p-Web"_s, matchingUid(99))}, nullptr},
        };
        const ExternalWorkItem it = item(u"1"_s, std::nullopt, u"Web"_s);
        for (const Case &c : cases) {
            QCOMPARE(ExternalWorkMatching::linkedProject(it, c.links, linkable), c.expected);
            const ExternalWorkMatches matches
                = ExternalWorkMatching::recompute({{it}, {}, linkable, c.links, {}});
            QVERIFY2(matches.linkedProjects.value(it.id()) == c.expected, c.name);
            // An Asana item is never mapped through Linear's links.
            const ExternalWorkItem asana
                = item(u"1"_s, std::nullopt, u"Web"_s, WorkManagementProvider::Asana);
            QVERIFY(!ExternalWorkMatching::recompute(
                {{asana}, {}, linkable, c.links,
                    {}}).linkedProjects.contains(asana.id()));
        }
    }

    void inference_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QString>("expected");
        QTest::addRow("ampersand matches and")
            << u"Website & Apps"_s << QStringList {u"Website and Apps"_s} << u"Website and Apps"_s;
        QTest::addRow("two equal keys infer nothing")
            << u"Website & Apps"_s << QStringList {u"Website and Apps"_s, u"website-and-apps"_s} << QString();
        QTest::addRow("containment") << u"Harbor Website Relaunch 2024"_s
                                     << QStringList {u"Website Relaunch"_s} << u"Website Relaunch"_s;
        QTest::addRow("short names take no part")
            << u"Harbor Website Relaunch 2024"_s << QStringList {u"Relau"_s} << QString();
        QTest::addRow("source inside the project's name")
            << u"Website"_s << QStringList {u"Website Redesign"_s, u"Brand Refresh"_s}
            << u"Website Redesign"_s;
        QTest::addRow("two contain it")
            << u"Website"_s << QStringList {u"Website Redesign"_s, u"Website Support"_s} << QString();
    }
    void inference()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, projects);
        QFETCH(QString, expected);
        MatchingStore store;
        std::vector<Project *> linkable;
        for (int i = 0; i < projects.size(); ++i)
            linkable.push_back(store.project(projects.at(i), matchingUid(20 + i)));
        const ExternalWorkItem it = item(u"1"_s, std::nullopt, source);
        const ExternalWorkMatches matches = ExternalWorkMatching::recompute({{it}, {}, linkable, {}, {}});
        Project *inferred = matches.inferredProject(it.id());
        QCOMPARE(inferred ? inferred->name() : QString(), expected);
        QVERIFY(matches.candidates.value(it.id()).size() <= 1);
    }

    void effectiveProject()
    {
        MatchingStore store;
        Project *taskProject = store.project(u"Task Home"_s, matchingUid(30));
        Project *archivedTaskProject = store.project(u"Archived Home"_s, matchingUid(31), true);
        Project *mapped = store.project(u"Mapped"_s, matchingUid(32));
        Project *inferred = store.project(u"Website Redesign"_s, matchingUid(33));
        Project *fallback = store.project(u"Fallback"_s, matchingUid(34));
        const QString url = u"https://linear.app/i/1"_s;
        const auto matchesFor = [&](Project *linkedTaskProject, bool withLink, const QString &source) {
            std::vector<TaskItem *> tasks;
            if (linkedTaskProject)
                tasks.push_back(store.task(u"T"_s, u"Imported from linear: "_s + url, linkedTaskProject));
            const ExternalWorkItem it = item(u"1"_s, url, source);
            QList<WorkManagementProjectLink> links;
            if (withLink)
                links.append(link(u"p-"_s + source, matchingUid(32)));
            return std::pair(it,
                ExternalWorkMatching::recompute(
                    {{it}, tasks, {taskProject, mapped, inferred, fallback}, links, {}}));
        };
        struct Case {
            const char *name;
            Project *linkedTaskProject;
            bool withLink;
            QString source;
            Project *fallback;
            Project *expected;
        } cases[] = {
            {"linked task's live project", taskProject, true, u"Website"_s, fallback, taskProject},
            {"archived task project: the map", archivedTaskProject, true, u"Website"_s, fallback, mapped},
            {"no map: the inferred project", nullptr, false, u"Website"_s, fallback, inferred},
            {"nothing else: the fallback", nullptr, false, u"Mobile"_s, fallback, fallback},
            {"nothing at all", nullptr, false, u"Mobile"_s, nullptr, nullptr},
        };
        for (const Case &c : cases) {
            const auto [it, matches] = matchesFor(c.linkedTaskProject, c.withLink, c.source);
            QVERIFY2(ExternalWorkMatching::effectiveProject(it, matches, c.fallback) == c.expected, c.name);
        }
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        // Seconds from now to the due instant.
        QTest::addRow("one second past") << u"2030-01-05T09:59:59Z"_s << qint64(-1)
                                         << u"Overdue · Jan 5, 2030"_s << int(ExternalWorkDueDate::Tone::Red);
        QTest::addRow("due now") << u"2030-01-05T10:00:00.000Z"_s << qint64(0) << u"Due today"_s
                                 << int(ExternalWorkDueDate::Tone::Orange);
        QTest::addRow("last second of the day") << u"2030-01-06T09:59:59Z"_s << qint64(86399)
                                                << u"Due today"_s << int(ExternalWorkDueDate::Tone::Orange);
        QTest::addRow("a day ahead") << u"2030-01-06T10:00:00Z"_s << qint64(86400) << u"Due tomorrow"_s
                                     << int(ExternalWorkDueDate::Tone::Secondary);
        QTest::addRow("two days ahead, with an offset")
            << u"2030-01-07T11:00:00+01:00"_s << qint64(172800) << u"Due in 2 days"_s
            << int(ExternalWorkDueDate::Tone::Secondary);
        QTest::addRow("a plain date is due at its local midnight")
            << u"2030-01-05"_s << qint64(-36000) << u"Overdue · Jan 5, 2030"_s
            << int(ExternalWorkDueDate::Tone::Red);
    }
    void dueDates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, delta);
        QFETCH(QString, label);
        QFETCH(int, tone);
        const QTimeZone zone = QTimeZone::utc();
        const QDateTime now(QDate(2030, 1, 5), QTime(10, 0), Qt::UTC);
        const std::optional<QDateTime> due = ExternalWorkDueDate::parse(text, zone);
        QVERIFY(due);
        QCOMPARE(now.secsTo(*due), delta);
        QCOMPARE(ExternalWorkDueDate::label(due, now, zone, QLocale(QLocale::English, QLocale::UnitedStates)),
            std::optional(label));
        QCOMPARE(int(ExternalWorkDueDate::tone(due, now)), tone);
    }

    void unreadableDueDates()
    {
        const QTimeZone zone = QTimeZone::utc();
        for (const QString &text :
            {u"05/01/2030"_s, u"soon"_s, QString(), u"2030-01-05T10:00:00"_s, u"2030-13-40"_s}) {
            QVERIFY2(!ExternalWorkDueDate::parse(text, zone), qPrintable(text));
            QCOMPARE(ExternalWorkDueDate::sortKey(text, zone).first, 1);
        }
        QVERIFY(!ExternalWorkDueDate::label(std::nullopt, QDateTime::currentDateTimeUtc(), zone));
        QCOMPARE(ExternalWorkDueDate::tone(std::nullopt, QDateTime::currentDateTimeUtc()),
            ExternalWorkDueDate::Tone::Secondary);
    }
};

QTEST_GUILESS_MAIN(ExternalWorkMatchingTest)
#include "tst_externalworkmatching.moc"
