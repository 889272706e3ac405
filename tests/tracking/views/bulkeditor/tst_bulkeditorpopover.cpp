// A row's assignment popover and the grid's rows list: what opening selects, what a choice clears
// or snaps, and rows that change in place rather than being rebuilt.
#include "BulkEditorFixture.h"

#include "models/Client.h"
#include "models/Project.h"
#include "tracking/views/bulkeditor/BulkAssignmentPopoverModel.h"
#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

class BulkEditorPopoverTest : public QObject {
    Q_OBJECT

    /// Acme with Website (Design, Copy) and Shop (Checkout); Harbor with Docks (Crane); Loose, a
    /// project without client (Sweep); Solo, a task without project.
    struct Catalogue {
        BulkEditorFixture f;
        QHash<QString, QUuid> ids;

        Catalogue()
        {
            f.make();
            ModelContext &c = f.context();
            const auto client = [&](const QString &name) {
                Client *client = c.insert(Client::make({.name = name}));
                client->setWorkspaceId(f.workspace);
                ids.insert(name, client->id());
                return client;
            };
            const auto project = [&](const QString &name, Client *owner) {
                Project *project = c.insert(Project::make({.name = name, .client = owner}));
                project->setWorkspaceId(f.workspace);
                ids.insert(name, project->id());
                return project;
            };
            Client *acme = client(u"Acme"_s);
            Client *harbor = client(u"Harbor"_s);
            Project *website = project(u"Website"_s, acme);
            Project *shop = project(u"Shop"_s, acme);
            Project *docks = project(u"Docks"_s, harbor);
            Project *loose = project(u"Loose"_s, nullptr);
            c.save(u"test catalogue"_s);
            for (const auto &[name, owner] : std::initializer_list<std::pair<QString, Project *>> {
                     {u"Design"_s, website}, {u"Copy"_s, website}, {u"Checkout"_s, shop}, {u"Crane"_s, docks},
                     {u"Sweep"_s, loose}, {u"Solo"_s, nullptr}})
                ids.insert(name, f.task(name, true, owner)->id());
        }

        /// The editor on a day with one row assigned to `task` (none for an empty name).
        BulkTimeEntryEditorModel &open(const QString &task)
        {
            TimeEntry *entry
                = f.entry({.start = f.at(9), .task = f.context().find<TaskItem>(ids.value(task))});
            return f.open({entry}, f.at(12));
        }
        QString name(const std::optional<QUuid> &id) const { return id ? ids.key(*id) : QString(); }
    };

    static QStringList names(const QVariantList &options)
    {
        QStringList shown;
        for (const QVariant &option : options)
            shown << option.toMap().value(u"name"_s).toString();
        return shown;
    }

private Q_SLOTS:
    void opensOnTheRowsTask_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("projectEnabled");
        QTest::addColumn<bool>("taskEnabled");
        QTest::addColumn<QStringList>("tasks");
        QTest::addRow("client and project") << u"Design"_s << u"Acme"_s << u"Website"_s << true << true
                                            << QStringList {u"Select task…"_s, u"Copy"_s, u"Design"_s};
        QTest::addRow("no task") << QString() << QString() << QString() << false << false
                                 << QStringList {u"Select task…"_s, u"Checkout"_s, u"Copy"_s, u"Crane"_s,
                                        u"Design"_s, u"Solo"_s, u"Sweep"_s};
        QTest::addRow("project without client") << u"Sweep"_s << QString() << u"Loose"_s << false << true
                                                << QStringList {u"Select task…"_s, u"Sweep"_s};
        // No project selected lists every task, so the task still shows while its picker is off.
        QTest::addRow("task without project") << u"Solo"_s << QString() << QString() << false << false
                                              << QStringList {u"Select task…"_s, u"Checkout"_s, u"Copy"_s,
                                                     u"Crane"_s, u"Design"_s, u"Solo"_s, u"Sweep"_s};
    }

    void opensOnTheRowsTask()
    {
        QFETCH(QString, task);
        QFETCH(QString, client);
        QFETCH(QString, project);
        QFETCH(bool, projectEnabled);
        QFETCH(bool, taskEnabled);
        QFETCH(QStringList, tasks);
        Catalogue c;
        BulkTimeEntryEditorModel &editor = c.open(task);
        BulkAssignmentPopoverModel popover(editor, c.f.rowId(0));
        QCOMPARE(c.name(popover.selectedClientId()), client);
        QCOMPARE(c.name(popover.selectedProjectId()), project);
        QCOMPARE(popover.projectEnabled(), projectEnabled);
        QCOMPARE(popover.taskEnabled(), taskEnabled);
        QCOMPARE(names(popover.taskOptions()), tasks);
        QCOMPARE(c.name(popover.taskId()), task); // opening clears nothing
        QVERIFY(!editor.hasUnsavedChanges());
    }

    void choicesClearWhatIsBelowAndTasksSnapAbove()
    {
        Catalogue c;
        BulkTimeEntryEditorModel &editor = c.open(u"Sweep"_s);
        BulkAssignmentPopoverModel popover(editor, c.f.rowId(0));

        // A first client keeps the project (even one without client) and the task.
        popover.selectClient(c.ids[u"Acme"_s]);
        QCOMPARE(c.name(popover.selectedProjectId()), u"Loose"_s);
        QCOMPARE(c.name(popover.taskId()), u"Sweep"_s);
        // Acme's projects only: a project without client is not listed.
        QCOMPARE(
            names(popover.projectOptions()), (QStringList {u"Select project…"_s, u"Shop"_s, u"Website"_s}));

        // Another client clears the project and unassigns the row at once.
        popover.selectClient(c.ids[u"Harbor"_s]);
        QVERIFY(!popover.selectedProjectId());
        QVERIFY(!popover.taskId());
        QVERIFY(!popover.taskEnabled());

        // A task chosen (here from elsewhere) brings its client and project along.
        editor.setTask(c.f.rowId(0), c.ids[u"Checkout"_s]);
        QCOMPARE(c.name(popover.selectedClientId()), u"Acme"_s);
        QCOMPARE(c.name(popover.selectedProjectId()), u"Shop"_s);
        QCOMPARE(popover.taskIndex(), 1);

        // Another project unassigns the task but keeps the client; "Select task…" unassigns alone.
        popover.chooseProject(2); // Website
        QVERIFY(!popover.taskId());
        QCOMPARE(c.name(popover.selectedClientId()), u"Acme"_s);
        popover.chooseTask(2); // Design
        QCOMPARE(c.name(popover.taskId()), u"Design"_s);
        popover.chooseTask(0);
        QVERIFY(!popover.taskId());
        QCOMPARE(c.name(popover.selectedProjectId()), u"Website"_s);

        // "Select client…" clears everything below it.
        popover.chooseTask(1);
        popover.chooseClient(0);
        QVERIFY(!popover.selectedClientId());
        QVERIFY(!popover.selectedProjectId());
        QVERIFY(!popover.taskId());
        QVERIFY(!popover.projectEnabled());
    }

    void rowsChangeInPlace()
    {
        Catalogue c;
        BulkTimeEntryEditorModel &editor = c.open(u"Design"_s);
        editor.addRow();
        BulkDraftRowsModel rows(editor);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

        editor.setNote(c.f.rowId(1), u"typed"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);

        editor.duplicateRow(c.f.rowId(0)); // the copy goes right below its source
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);

        editor.deleteRow(c.f.rowId(1));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.index(1).data(BulkDraftRowsModel::NoteRole).toString(), u"typed"_s);
        QCOMPARE(resets.count(), 0);

        editor.setTask(c.f.rowId(0), std::nullopt);
        QCOMPARE(rows.index(0).data(BulkDraftRowsModel::TaskTitleRole).toString(), u"Select task…"_s);
        QCOMPARE(rows.index(0).data(BulkDraftRowsModel::DotColorRole).toString(), u"#8E8E93"_s);
        QCOMPARE(resets.count(), 0);
    }
};

QTEST_GUILESS_MAIN(BulkEditorPopoverTest)
#include "tst_bulkeditorpopover.moc"
