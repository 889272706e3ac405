// The project editor's colour rule, client list, saves and removal, and the drawer around it.
#include "EditorFixture.h"

#include "clients/views/ProjectEditorDrawerModel.h"
#include "clients/views/ProjectEditorModel.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString projectWriteFailed
    = u"We couldn’t save that change to your workspace. Please refresh and try again."_s;

/// Counts the "projectsDidChange" posts and keeps their objects.
struct ProjectsDidChangeSpy {
    QList<QVariant> objects;
    NotificationObservation observation;
    QObject receiver;

    explicit ProjectsDidChangeSpy(NotificationCenter &center)
    {
        observation = center.observe(AppNotificationName::projectsDidChange, &receiver,
            [this](const AppNotification &notification) { objects.append(notification.object); });
    }
};

} // namespace

class ProjectEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    /// Clients "A" (purple), "B" (teal), "E" (empty colour) and "N" (no colour) by letter.
    QMap<QString, Client *> lettered()
    {
        return {{u"A"_s, f->addClient(u"A"_s, u"#AF52DE"_s)}, {u"B"_s, f->addClient(u"B"_s, u"#5AC8FA"_s)},
            {u"E"_s, f->addClient(u"E"_s, QString())}, {u"N"_s, f->addClient(u"N"_s)}};
    }

private Q_SLOTS:
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    void newProjectColourFollowsItsClientUntilPicked_data()
    {
        QTest::addColumn<QString>("preselected"); // a letter, or empty
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QStringList>("steps"); // "client X", "client -", "pick #hex", "default"
        QTest::addColumn<QStringList>("colours"); // after each step
        QTest::addRow("no client, then one")
            << QString() << u"#007AFF"_s << QStringList {u"client A"_s, u"client B"_s}
            << QStringList {u"#AF52DE"_s, u"#5AC8FA"_s};
        QTest::addRow("picked by hand, then the client default")
            << u"A"_s << u"#AF52DE"_s
            << QStringList {u"pick #FF3B30"_s, u"client B"_s, u"default"_s, u"client A"_s}
            << QStringList {u"#FF3B30"_s, u"#FF3B30"_s, u"#5AC8FA"_s, u"#AF52DE"_s};
        QTest::addRow("empty client colour preselected stays empty")
            << u"E"_s << QString() << QStringList {u"default"_s} << QStringList {u"#007AFF"_s};
        QTest::addRow("empty and absent client colours give the default")
            << u"A"_s << u"#AF52DE"_s << QStringList {u"client E"_s, u"client A"_s, u"client N"_s}
            << QStringList {u"#007AFF"_s, u"#AF52DE"_s, u"#007AFF"_s};
    }
    void newProjectColourFollowsItsClientUntilPicked()
    {
        QFETCH(QString, preselected);
        QFETCH(QString, initial);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, colours);
        const QMap<QString, Client *> clients = lettered();
        ProjectEditorModel editor(f->environment.get(), nullptr, clients.value(preselected));
        QCOMPARE(editor.selectedColorHex(), initial);
        for (qsizetype index = 0; index < steps.size(); ++index) {
            const QStringList step = steps.at(index).split(u' ');
            if (step.first() == u"client")
                editor.selectClient(clients.contains(step.at(1))
                        ? UuidText::upper(clients.value(step.at(1))->id())
                        : QString());
            else if (step.first() == u"pick")
                editor.chooseColor(step.at(1));
            else
                editor.useClientDefaultColor();
            QCOMPARE(editor.selectedColorHex(), colours.at(index));
        }
    }

    void editedProjectKeepsItsColourWhenItsClientChanges()
    {
        const QMap<QString, Client *> clients = lettered();
        Project *project = f->addProject(u"Site"_s, clients.value(u"A"_s), u"#FF9500"_s);
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        editor.selectClient(UuidText::upper(clients.value(u"B"_s)->id()));
        QCOMPARE(editor.selectedColorHex(), u"#FF9500"_s);
        editor.useClientDefaultColor();
        QCOMPARE(editor.selectedColorHex(), u"#5AC8FA"_s);
    }

    void clientListNeedsTheWorkspace()
    {
        Client *acme = f->addClient(u"Acme"_s);
        Client *archived = f->addClient(u"Archived"_s);
        archived->setArchived(true);
        f->context().insert(Client::make({.workspaceId = QUuid::createUuid(), .name = u"Elsewhere"_s}));
        f->context().save(u"fixture"_s);

        // Signed out there is no workspace: no rows, yet the preselected client stays and saves.
        ProjectEditorModel signedOut(f->environment.get(), nullptr, acme);
        QVERIFY(signedOut.availableClients().isEmpty());
        QCOMPARE(signedOut.selectedClientIndex(), -1);
        signedOut.setName(u"Site"_s);
        QVERIFY(!signedOut.isSaveDisabled());
        awaitBlocking(signedOut.saveProject());
        QCOMPARE(f->context().fetch<Project>().front()->client(), acme);

        f->signIn();
        ProjectEditorModel signedIn(f->environment.get(), nullptr, archived);
        QCOMPARE(signedIn.availableClients().size(), 1);
        QCOMPARE(signedIn.availableClients().front().toMap().value(u"name"_s), u"Acme"_s);
        QCOMPARE(signedIn.selectedClientIndex(), -1);
    }

    void saveEnablement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("disabled");
        QTest::addRow("ready") << u"Site"_s << true << u"110"_s << false;
        QTest::addRow("name of spaces") << u"   "_s << true << QString() << true;
        QTest::addRow("no client") << u"Site"_s << false << QString() << true;
        QTest::addRow("rate with a decimal comma") << u"Site"_s << true << u"85,50"_s << true;
    }
    void saveEnablement()
    {
        QFETCH(QString, name);
        QFETCH(bool, withClient);
        QFETCH(QString, rate);
        QFETCH(bool, disabled);
        Client *client = f->addClient(u"Acme"_s);
        ProjectEditorModel editor(f->environment.get(), nullptr, withClient ? client : nullptr);
        editor.setName(name);
        editor.setDefaultRateText(rate);
        QCOMPARE(editor.isSaveDisabled(), disabled);
        awaitBlocking(editor.saveProject());
        QCOMPARE(f->context().fetchCount<Project>(), disabled ? 0 : 1);
    }

    void anUnreadableRateKeepsTheOldOne()
    {
        Project *project = f->addProject(u"Site"_s, f->addClient(u"Acme"_s));
        project->setDefaultRate(Decimal::fromString(u"110"));
        f->context().save(u"fixture"_s);
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        editor.setDefaultRateText(u"85,50"_s);
        QVERIFY(!editor.rateError().isEmpty());
        awaitBlocking(editor.saveProject());
        QCOMPARE(project->defaultRate(), Decimal::fromString(u"110"));
    }

    void theAlertCountsTasksAndEntries()
    {
        Client *client = f->addClient(u"Acme"_s);
        Project *empty = f->addProject(u"Empty"_s, client);
        Project *busy = f->addProject(u"Site"_s, client);
        for (int taskIndex = 0; taskIndex < 3; ++taskIndex) {
            TaskItem *task = f->addTask(u"Task %1"_s.arg(taskIndex), busy);
            for (int entry = 0; entry < (taskIndex == 0 ? 4 : 3); ++entry)
                f->context().insert(TimeEntry::make({.startedAt = f->auth.clock().now(), .task = task}));
        }
        f->context().save(u"fixture"_s);

        QCOMPARE(ProjectEditorModel(f->environment.get(), busy, nullptr).deleteConfirmationMessage(),
            u"Remove \"Site\" from active work? Its 3 task(s) and 10 time entry/entries will remain available in reports."_s);
        QCOMPARE(ProjectEditorModel(f->environment.get(), empty, nullptr).deleteConfirmationMessage(),
            u"Remove \"Empty\" from active work? Its 0 task(s) and 0 time entry/entries will remain available in reports."_s);
        QCOMPARE(
            ProjectEditorModel(f->environment.get(), nullptr, client).deleteConfirmationMessage(), QString());

        // A name with placeholders stays as typed, and the counts are those at the moment of asking.
        Project *odd = f->addProject(u"Site %2 %1"_s, client);
        ProjectEditorModel oddEditor(f->environment.get(), odd, nullptr);
        TaskItem *late = f->addTask(u"Late"_s, odd);
        f->context().insert(TimeEntry::make({.startedAt = f->auth.clock().now(), .task = late}));
        f->context().save(u"added while open"_s);
        QCOMPARE(oddEditor.deleteConfirmationMessage(),
            u"Remove \"Site %2 %1\" from active work? Its 1 task(s) and 1 time entry/entries will remain available in reports."_s);
    }

    void aProjectForAClientWithoutBackendIdWritesTheClientFirst()
    {
        f->signIn();
        Client *client = f->addClient(u"Acme"_s, u"#AF52DE"_s);
        ProjectsDidChangeSpy posts(f->notifications);
        ProjectEditorModel editor(f->environment.get(), nullptr, client);
        editor.setName(u" Site "_s);
        editor.setDefaultRateText(u"110"_s);
        editor.setDeliveryModeIndex(1);
        QSignalSpy saved(&editor, &ProjectEditorModel::saved);
        awaitBlocking(editor.saveProject());

        QCOMPARE(editor.syncErrorMessage(), QString());
        QCOMPARE(saved.count(), 1);
        Project *project = f->context().fetch<Project>().front();
        QVERIFY(client->supabaseId());
        QVERIFY(project->supabaseId());
        QCOMPARE(f->backendRow(u"projects"_s, u"name, color_hex, delivery_mode"_s, *project->supabaseId()),
            (QVariantList {u"Site"_s, u"#AF52DE"_s, u"fixed_scope"_s}));
        QCOMPARE(posts.objects, QList<QVariant> {QVariant::fromValue(project->id())});
    }

    void archivingKeepsTheProjectAndTellsTheHost()
    {
        f->signIn();
        Project *project = f->addProject(u"Site"_s, f->addClient(u"Acme"_s));
        TaskItem *task = f->addTask(u"Design"_s, project);
        awaitBlocking(f->sync->updateProject(*project));
        ProjectsDidChangeSpy posts(f->notifications);
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        QSignalSpy deleted(&editor, &ProjectEditorModel::deleted);
        awaitBlocking(editor.archiveProject());

        QCOMPARE(deleted.count(), 1);
        QVERIFY(project->isArchived());
        QCOMPARE(task->project(), project);
        QCOMPARE(f->backendRow(u"projects"_s, u"is_archived"_s, *project->supabaseId()), QVariantList {1});
        QCOMPARE(posts.objects.size(), 1);
    }

    void aFailedRemovalLeavesTheProjectActive()
    {
        f->signIn();
        Project *project = f->addProject(u"Site"_s, f->addClient(u"Acme"_s));
        awaitBlocking(f->sync->updateProject(*project));
        const QDateTime updatedAt = project->updatedAt();
        f->auth.backend().stop();
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        QSignalSpy deleted(&editor, &ProjectEditorModel::deleted);
        awaitBlocking(editor.archiveProject());

        QCOMPARE(deleted.count(), 0);
        QVERIFY(!project->isArchived());
        QCOMPARE(project->updatedAt(), updatedAt);
        QCOMPARE(editor.syncErrorMessage(), projectWriteFailed);
        QVERIFY(!editor.isDeleting());
        QVERIFY(!f->context().hasChanges());
    }

    void aFailedEditPutsEveryFieldBack()
    {
        f->signIn();
        Client *acme = f->addClient(u"Acme"_s);
        Client *globex = f->addClient(u"Globex"_s);
        Project *project = f->addProject(u"Site"_s, acme, u"#FF9500"_s);
        awaitBlocking(f->sync->updateProject(*project));
        f->auth.backend().stop();
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        editor.setName(u"Portal"_s);
        editor.selectClient(UuidText::upper(globex->id()));
        editor.chooseColor(u"#FF3B30"_s);
        editor.setArchived(true);
        awaitBlocking(editor.saveProject());

        QCOMPARE(editor.syncErrorMessage(), projectWriteFailed);
        QCOMPARE(project->name(), u"Site"_s);
        QCOMPARE(project->client(), acme);
        QCOMPARE(project->colorHex(), u"#FF9500"_s);
        QVERIFY(!project->isArchived());
        QVERIFY(!f->context().hasChanges());
    }

    void aProjectDeletedDuringTheWriteIsNotWrittenAgain()
    {
        f->signIn();
        Project *project = f->addProject(u"Site"_s, f->addClient(u"Acme"_s));
        awaitBlocking(f->sync->updateProject(*project));
        const QUuid id = project->id();
        ProjectEditorModel editor(f->environment.get(), project, nullptr);
        editor.setName(u"Portal"_s);
        QSignalSpy closed(&editor, &ProjectEditorModel::closeRequested);
        editor.save();
        f->context().remove(project);
        f->context().save(u"a pull deleted it"_s);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!f->context().find<Project>(id));
        QVERIFY(!f->context().hasChanges());
    }

    void drawerRequestTransitions()
    {
        Client *client = f->addClient(u"Acme"_s);
        Project *site = f->addProject(u"Site"_s, client);
        Project *portal = f->addProject(u"Portal"_s, client);
        ProjectEditorDrawerModel drawer(f->environment.get());
        QSignalSpy deleted(&drawer, &ProjectEditorDrawerModel::deleted);
        QVERIFY(!drawer.isOpen());

        drawer.presentCreate();
        QCOMPARE(drawer.requestId(), u"create-unassigned"_s);
        QVERIFY(!drawer.editor()->isEditing());
        drawer.presentCreate(UuidText::upper(client->id()));
        QCOMPARE(drawer.requestId(), u"create-"_s + UuidText::upper(client->id()));

        drawer.presentEdit(UuidText::upper(site->id()));
        QCOMPARE(drawer.requestId(), u"edit-"_s + UuidText::upper(site->id()));
        drawer.editor()->setName(u"Unsaved"_s);
        // The same request keeps the editor and its input; another starts afresh.
        drawer.presentEdit(UuidText::upper(site->id()));
        QCOMPARE(drawer.editor()->name(), u"Unsaved"_s);
        drawer.presentEdit(UuidText::upper(portal->id()));
        QCOMPARE(drawer.editor()->name(), u"Portal"_s);

        drawer.close();
        QVERIFY(!drawer.isOpen());
        QVERIFY(!drawer.editor());

        drawer.presentEdit(UuidText::upper(site->id()));
        awaitBlocking(drawer.editor()->saveProject());
        QVERIFY(!drawer.isOpen());

        drawer.presentEdit(UuidText::upper(portal->id()));
        awaitBlocking(drawer.editor()->archiveProject());
        QVERIFY(!drawer.isOpen());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().value<QUuid>(), portal->id());
    }
};

QTEST_GUILESS_MAIN(ProjectEditorTest)
#include "tst_projecteditor.moc"
