// Loose names against a small catalogue of two workspaces: one table of requests and outcomes.
#include "voice/VoiceTimerResolution.h"

#include "TimerFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = VoiceTimerResolutionResult::Kind;

namespace {

const QUuid here = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);
const QUuid elsewhere = QUuid::fromString(u"44444444-4444-4444-8444-444444444444"_s);

template <typename T> QString namesOf(const std::vector<T *> &records)
{
    QStringList names;
    for (const T *record : records)
        names.append(record->name());
    return names.join(u',');
}

/// "resolved:Project/Client/Task" ("-" for none) or "<kind>:<names or the missing name>".
QString describe(const VoiceTimerResolutionResult &result)
{
    switch (result.kind) {
    case Kind::Resolved: {
        const VoiceTimerResolution &r = *result.resolution;
        return u"resolved:%1/%2/%3"_s.arg(r.project->name(), r.client ? r.client->name() : u"-"_s,
            r.existingTask ? r.existingTask->name() : u"-"_s);
    }
    case Kind::AmbiguousProjects:
        return u"ambiguousProjects:"_s + namesOf(result.projects);
    case Kind::AmbiguousClients:
        return u"ambiguousClients:"_s + namesOf(result.clients);
    case Kind::AmbiguousTasks:
        return u"ambiguousTasks:"_s + namesOf(result.tasks);
    case Kind::MissingProject:
        return u"missingProject:"_s + result.missingName;
    case Kind::MissingClient:
        return u"missingClient:"_s + result.missingName;
    case Kind::MissingProjectName:
        return u"missingProjectName"_s;
    }
    return {};
}

std::optional<QString> optionalText(const QString &text)
{
    // "<none>" in the table: the request leaves the name out.
    if (text == u"<none>"_s)
        return std::nullopt;
    return text;
}

} // namespace

class VoiceResolutionTest : public QObject {
    Q_OBJECT

    TimerFixture m_fixture;

    Client *client(const QString &name, const QUuid &workspace, bool archived = false)
    {
        return m_fixture.context().insert(
            Client::make({.workspaceId = workspace, .name = name, .isArchived = archived}));
    }
    Project *project(const QString &name, Client *owner, const QUuid &workspace, bool archived = false)
    {
        return m_fixture.context().insert(
            Project::make({.workspaceId = workspace, .name = name, .isArchived = archived, .client = owner}));
    }
    void task(const QString &name, Project *owner, bool archived = false)
    {
        m_fixture.context().insert(TaskItem::make(
            {.workspaceId = owner->workspaceId(), .name = name, .isArchived = archived, .project = owner}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture.openStore();
        Client *acme = client(u"Acme"_s, here);
        client(u"Acme Labs"_s, here);
        Client *northwind = client(u"Northwind"_s, here);
        client(u"Oldco"_s, here, true);
        client(u"--"_s, here);
        Client *foreign = client(u"Foreign"_s, elsewhere);

        Project *acmeSite = project(u"Website"_s, acme, here);
        task(u"Homepage"_s, acmeSite);
        task(u"Caf\u00e9"_s, acmeSite);
        task(u"Homepage copy"_s, project(u"Website"_s, northwind, here));
        Project *redesign = project(u"Website Redesign"_s, northwind, here);
        task(u"Design review"_s, redesign);
        task(u"Wireframe notes"_s, redesign, true);
        Project *app = project(u"Mobile App"_s, nullptr, here);
        for (const QString &name :
            {u"Design Review"_s, u"Design Review Notes"_s, u"Code Review"_s, u"Client Review"_s, u"!!!"_s})
            task(name, app);
        task(u"Old Review"_s, app, true);
        task(u"Legacy task"_s, project(u"Legacy"_s, acme, here, true));
        task(u"Foreign task"_s, project(u"Foreign Site"_s, foreign, elsewhere));
    }

    void resolvesLooseNames_data()
    {
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<QString>("expected");

        const QString none = u"<none>"_s;
        // Without a workspace nothing is in scope.
        QTest::addRow("no workspace, a client")
            << u"Homepage"_s << u"Website"_s << u"Acme"_s << false << u"missingClient:Acme"_s;
        QTest::addRow("no workspace, no client")
            << u"Homepage"_s << u"Website"_s << none << false << u"missingProject:Website"_s;
        QTest::addRow("no workspace, empty project")
            << u"Homepage"_s << QString() << none << false << u"missingProjectName"_s;

        // Clients: the exact pass first, then containment.
        QTest::addRow("exact client beats a longer one")
            << u"homepage"_s << u"website"_s << u"acme"_s << true << u"resolved:Website/Acme/Homepage"_s;
        QTest::addRow("part of two clients")
            << u"homepage"_s << u"website"_s << u"acm"_s << true << u"ambiguousClients:Acme,Acme Labs"_s;
        QTest::addRow("archived client")
            << u"x"_s << u"Legacy"_s << u"Oldco"_s << true << u"missingClient:Oldco"_s;
        QTest::addRow("client of another workspace")
            << u"x"_s << u"Foreign Site"_s << u"Foreign"_s << true << u"missingClient:Foreign"_s;
        QTest::addRow("client given, project name missing")
            << u"x"_s << QString() << u"Acme"_s << true << u"missingProjectName"_s;

        // A blank client name narrows nothing.
        QTest::addRow("empty client name") << u"review"_s << u"website redesign"_s << QString() << true
                                           << u"resolved:Website Redesign/Northwind/Design review"_s;
        QTest::addRow("blank client name") << u"review"_s << u"website redesign"_s << u"   "_s << true
                                           << u"resolved:Website Redesign/Northwind/Design review"_s;
        // Names without letters or digits match nothing, and no record is matched by one.
        QTest::addRow("client name of dashes")
            << u"review"_s << u"website redesign"_s << u"--"_s << true << u"missingClient:--"_s;
        QTest::addRow("task name of marks")
            << u"!!!"_s << u"Mobile App"_s << none << true << u"resolved:Mobile App/-/-"_s;

        // Projects.
        QTest::addRow("same project name under two clients")
            << u"x"_s << u"Website"_s << none << true << u"ambiguousProjects:Website,Website"_s;
        QTest::addRow("the client picks one") << u"homepage copy"_s << u"Website"_s << u"Northwind"_s << true
                                              << u"resolved:Website/Northwind/Homepage copy"_s;
        QTest::addRow("archived project")
            << u"Legacy task"_s << u"Legacy"_s << none << true << u"missingProject:Legacy"_s;
        QTest::addRow("project of another workspace")
            << u"Foreign task"_s << u"Foreign Site"_s << none << true << u"missingProject:Foreign Site"_s;
        QTest::addRow("spaced differently")
            << u"x"_s << u"web site"_s << none << true << u"missingProject:web site"_s;

        // Tasks of the project.
        QTest::addRow("exact task beats a longer one") << u"Design Review"_s << u"Mobile App"_s << none
                                                       << true << u"resolved:Mobile App/-/Design Review"_s;
        QTest::addRow("part of several tasks")
            << u"review"_s << u"Mobile App"_s << none << true
            << u"ambiguousTasks:Design Review,Design Review Notes,Code Review,Client Review"_s;
        QTest::addRow("a spoken phrase ranks by shared words")
            << u"please start the review for client"_s << u"Mobile App"_s << none << true
            << u"resolved:Mobile App/-/Client Review"_s;
        QTest::addRow("only stop words")
            << u"start a new task"_s << u"Mobile App"_s << none << true << u"resolved:Mobile App/-/-"_s;
        QTest::addRow("accents are word breaks")
            << u"cafe"_s << u"Website"_s << u"Acme"_s << true << u"resolved:Website/Acme/Caf\u00e9"_s;
        QTest::addRow("archived task is not found")
            << u"Wireframe notes"_s << u"Website Redesign"_s << u"Northwind"_s << true
            << u"resolved:Website Redesign/Northwind/-"_s;
    }

    void resolvesLooseNames()
    {
        QFETCH(QString, taskName);
        QFETCH(QString, projectName);
        QFETCH(QString, clientName);
        QFETCH(bool, inWorkspace);
        QFETCH(QString, expected);
        ModelContext &context = m_fixture.context();
        const VoiceTimerIntent intent {taskName, projectName, optionalText(clientName), std::nullopt};
        const VoiceTimerResolutionResult result
            = resolveVoiceTimerIntent(intent, context.fetch<Client>(), context.fetch<Project>(),
                context.fetch<TaskItem>(), inWorkspace ? std::optional(here) : std::nullopt);
        QCOMPARE(describe(result), expected);
        if (result.resolution)
            QCOMPARE(result.resolution->intent, intent);
    }

    void rankingTieGivesNoTask()
    {
        ModelContext &context = m_fixture.context();
        std::vector<TaskItem *> tied;
        for (TaskItem *task : context.fetch<TaskItem>()) {
            if (task->name() == u"Code Review"_s || task->name() == u"Design Review Notes"_s)
                tied.push_back(task);
        }
        QCOMPARE(tied.size(), size_t(2));
        // "review" is shared by both: 16 each.
        QCOMPARE(rankTasksForSpokenName(u"the review please"_s, tied), nullptr);
        QCOMPARE(scoreTaskForSpokenWords(tied[0], {u"review"_s})->score, 16);
        QCOMPARE(scoreTaskForSpokenWords(tied[0], {u"rev"_s})->score, 6);
        QVERIFY(!scoreTaskForSpokenWords(tied[0], {u"invoice"_s}));
    }
};

QTEST_GUILESS_MAIN(VoiceResolutionTest)
#include "tst_voiceresolution.moc"
