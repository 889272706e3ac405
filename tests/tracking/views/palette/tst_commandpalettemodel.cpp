// The palette over a real store, timer engine and signed-in session: its lists, search timing,
// keys, screens and what choosing an entry does.
#include "PaletteFixture.h"
#include "platform/supabase/AwaitBlocking.h"
#include "tracking/views/palette/CommandPaletteImportFlow.h"
#include "workmanagement/ExternalWorkProjectAssociationRequest.h"
#include "workmanagement/WorkManagementError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class CommandPaletteModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startingListShowsRunningEventsRecentAndNavigation()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *running = f.addTask({u"Running"_s, nullptr, 1});
        TaskItem *recent = f.addTask({u"Recent"_s, nullptr, 5});
        // The thirty tasks used most recently are archived or of another workspace: they must
        // not crowd out the ones that can be listed.
        for (int i = 0; i < 15; ++i) {
            f.addTask({u"Archived %1"_s.arg(i), nullptr, 2, {}, true});
            f.addTask({u"Elsewhere %1"_s.arg(i), nullptr, 2, QUuid::createUuid()});
        }
        for (int i = 0; i < 6; ++i)
            f.addTask({u"Older %1"_s.arg(i), nullptr, 100 + i});
        f.engine->start(*running, QString());
        CommandPaletteModel &palette = f.open();
        f.calendar.setEvents({f.event(u"over"_s, -120, -60), f.event(u"late"_s, 300, 330),
            f.event(u"now"_s, -10, 20), f.event(u"soon"_s, 30, 60), f.event(u"later"_s, 120, 150)});

        QStringList expected {u"section-Now Tracking"_s, u"running-task-"_s + f.uuid(running->id()),
            u"section-Upcoming Calendar Events"_s, u"calendar-event-now"_s, u"calendar-event-soon"_s,
            u"calendar-event-later"_s, u"section-Recent Tasks"_s, u"recent-task-"_s + f.uuid(recent->id())};
        QCOMPARE(f.ids().mid(0, expected.size()), expected);
        QCOMPARE(f.ids().filter(u"recent-task-"_s).size(), 5);
        QVERIFY(!f.ids().contains(u"recent-task-"_s + f.uuid(running->id())));
        QCOMPARE(f.ids().mid(f.ids().indexOf(u"section-Navigation"_s)).size(), 1 + 8 + 1);
        QCOMPARE(f.ids().last(), u"ai-chat"_s);
        // The first row is selected and marked as what Return does.
        QCOMPARE(palette.selectedEntryId(), u"running-task-"_s + f.uuid(running->id()));
        QCOMPARE(palette.tabActionTitle(), u"Actions"_s);

        f.settings.setValue(CommandPaletteModel::calendarEventsEnabledKey, false);
        palette.rebuild();
        QVERIFY(!f.ids().contains(u"section-Upcoming Calendar Events"_s));
    }

    void aNewWorkspacesRowsFollowTheSwitch_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("openedAtTheChange");
        QTest::newRow("shown") << true << false;
        QTest::newRow("closed") << false << false;
        QTest::newRow("opened before the next turn") << false << true;
    }

    // Shown, the list follows a switch of workspace at once. Closed, the rows of the workspace left
    // behind go at once and the new one's are built when it opens, at the change or later.
    void aNewWorkspacesRowsFollowTheSwitch()
    {
        QFETCH(bool, shown);
        QFETCH(bool, openedAtTheChange);
        PaletteFixture f;
        f.signIn();
        const QString design = u"recent-task-"_s + f.uuid(f.addTask({u"Design"_s})->id());
        const QString second
            = f.auth.createWorkspace(f.userId.toString(QUuid::WithoutBraces), u"Second Studio"_s);
        const QString audit
            = u"recent-task-"_s + f.uuid(f.addTask({.name = u"Audit"_s, .workspace = QUuid(second)})->id());
        CommandPaletteModel &palette = f.open();
        QVERIFY(f.ids().contains(design));
        if (!shown)
            palette.setPresented(false);
        awaitBlocking(f.auth.controller().reloadWorkspaceAccess());

        QStringList atTheChange {u"not read"_s};
        const QMetaObject::Connection watch
            = connect(&f.auth.controller(), &AuthController::workspaceIdChanged, this, [&] {
                  if (openedAtTheChange)
                      f.reopen();
                  atTheChange = f.ids();
              });
        WorkspaceOption chosen;
        chosen.id = QUuid(second);
        awaitBlocking(f.auth.controller().switchWorkspace(chosen));
        disconnect(watch);
        QVERIFY(!atTheChange.contains(design));
        QCOMPARE(atTheChange.contains(audit), shown || openedAtTheChange);
        if (!shown && !openedAtTheChange) {
            QCOMPARE(atTheChange, QStringList());
            f.reopen();
        }
        QVERIFY(f.ids().contains(audit));
        QVERIFY(!f.ids().contains(design));
    }

    // Closed, the palette builds no rows for a save or a timer's start, which nothing would show;
    // opening lists what changed meanwhile.
    void aClosedPalettesRowsAreBuiltWhenItOpens()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *design = f.addTask({u"Design"_s, nullptr, 30});
        CommandPaletteModel &palette = f.open();
        palette.setPresented(false);
        QSignalSpy changed(&palette, &CommandPaletteModel::listChanged);
        TaskItem *copy = f.addTask({u"Copy"_s, nullptr, 5});
        f.engine->start(*design, QString());
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);

        f.reopen();
        const QStringList expected {u"section-Now Tracking"_s, u"running-task-"_s + f.uuid(design->id()),
            u"section-Recent Tasks"_s, u"recent-task-"_s + f.uuid(copy->id())};
        QCOMPARE(f.ids().mid(0, expected.size()), expected);
        QVERIFY(!f.ids().contains(u"recent-task-"_s + f.uuid(design->id())));
    }

    void searchRunsOnceTypingPauses()
    {
        PaletteFixture f;
        f.signIn();
        f.addTask({u"Website redesign"_s});
        CommandPaletteModel &palette = f.open();
        QSignalSpy searched(&palette, &CommandPaletteModel::searched);
        for (const QString &text : {u"w"_s, u"we"_s, u"web"_s}) {
            palette.setSearchText(text);
            f.clock.advance(50);
            QCoreApplication::processEvents();
        }
        QCOMPARE(searched.size(), 0);
        f.clock.advance(CommandPaletteModel::searchDelayMs);
        QTRY_COMPARE(searched.size(), 1);
        QVERIFY(f.ids().contains(u"section-Tasks (1)"_s));

        // Blanks start no search and empty the results, but the typed-query list stays.
        palette.setSearchText(u"  "_s);
        f.clock.advance(500);
        QCoreApplication::processEvents();
        QCOMPARE(searched.size(), 1);
        QCOMPARE(f.ids().last(), u"ai-chat"_s);
        QCOMPARE(f.ids().first(), u"section-Navigation"_s);
    }

    void searchRanksAndLimits()
    {
        PaletteFixture f;
        f.signIn();
        Client *acme = f.addClient(u"Acme"_s);
        Client *labs = f.addClient(u"Acme Labs"_s);
        f.addClient(u"Acme Elsewhere"_s, QUuid::createUuid());
        Project *plain = f.addProject(u"Site"_s, acme);
        Project *lab = f.addProject(u"Lab"_s, labs);
        TaskItem *viaAcme = f.addTask({u"One"_s, plain, 1});
        TaskItem *viaLabs = f.addTask({u"Two"_s, lab, 2});
        TaskItem *named = f.addTask({u"Acme"_s, nullptr, 3});
        f.addTask({u"Acme archived"_s, nullptr, 1, {}, true});
        f.open();
        f.search(u"acme"_s);
        const QStringList ids = f.ids();
        // Name match first; a client name that starts with the query beats one equal to it.
        QCOMPARE(ids.mid(ids.indexOf(u"section-Tasks (3)"_s) + 1, 3),
            (QStringList {u"task-"_s + f.uuid(named->id()), u"task-"_s + f.uuid(viaLabs->id()),
                u"task-"_s + f.uuid(viaAcme->id())}));
        QVERIFY(ids.contains(u"section-Clients (2)"_s));
        // "Site Acme": a project matches through its client's name.
        QVERIFY(ids.contains(u"project-"_s + f.uuid(plain->id())));

        // Equal scores: the eight used last, newest first, equal last uses in the order made.
        QStringList batch;
        for (int minutesAgo : {12, 11, 11, 10, 13, 10, 14, 15, 16, 17})
            batch.append(u"task-"_s + f.uuid(f.addTask({u"Batch"_s, nullptr, minutesAgo})->id()));
        f.search(u"batch"_s);
        const QStringList found = f.ids();
        QCOMPARE(found.mid(found.indexOf(u"section-Tasks (8)"_s) + 1, 8),
            (QStringList {batch[3], batch[5], batch[1], batch[2], batch[0], batch[4], batch[6], batch[7]}));
    }

    void selectionFollowsIdentityAndKeysWrap()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *task = f.addTask({u"Alpha"_s});
        CommandPaletteModel &palette = f.open({SidebarItem::Tracking, SidebarItem::ExternalWork});
        const QString recent = u"recent-task-"_s + f.uuid(task->id());
        QCOMPARE(palette.selectedEntryId(), recent);
        palette.moveSelection(-1);
        QCOMPARE(palette.selectedEntryId(), u"ai-chat"_s);
        palette.moveSelection(1);
        QCOMPARE(palette.selectedEntryId(), recent);

        // The same task is another entry among the results: the selection moves to the first row.
        f.search(u"alpha"_s);
        QCOMPARE(palette.selectedEntryId(), u"ai-chat"_s);
        palette.moveSelection(1);
        QCOMPARE(palette.selectedEntryId(), u"task-"_s + f.uuid(task->id()));

        // Tab on a found task lists its actions; Escape returns to the starting list.
        palette.handleTab();
        QCOMPARE(palette.drillDownMode(), CommandPaletteDrillDown::Actions);
        QCOMPARE(palette.searchPlaceholder(), u"Choose an action…"_s);
        QCOMPARE(palette.escapeHint(), u"Back"_s);
        QCOMPARE(f.ids().first(), u"section-Actions for Alpha"_s);
        QCOMPARE(palette.selectedEntryId(), u"action-start-task-"_s + f.uuid(task->id()));
        QVERIFY(!palette.tabActionTitle());
        palette.handleTab();
        QCOMPARE(palette.drillDownMode(), CommandPaletteDrillDown::Actions);
        palette.handleEscape();
        QVERIFY(!palette.drillDownMode());
        QCOMPARE(palette.searchText(), QString());
        QCOMPARE(palette.selectedEntryId(), recent);

        // "External Work": Browse, unless its picker is switched off.
        palette.moveSelection(2);
        QCOMPARE(palette.selectedEntryId(), u"navigation-External Work"_s);
        QCOMPARE(palette.tabActionTitle(), u"Browse"_s);
        f.setFlag(u"external_task_picker"_s, false);
        QVERIFY(!palette.tabActionTitle());
        palette.handleTab();
        QVERIFY(!palette.drillDownMode());
        f.setFlag(u"external_task_picker"_s, true);
        palette.handleTab();
        QCOMPARE(palette.drillDownMode(), CommandPaletteDrillDown::ExternalWork);
        QCOMPARE(palette.emptyStateMessage(),
            u"No external work items yet. Connect Linear or Asana in Settings."_s);
        QVERIFY(!palette.hasSelectableEntries());
        palette.activateSelectedEntry();
        palette.handleEscape();
        QVERIFY(palette.isPresented());
        palette.handleEscape();
        QVERIFY(!palette.isPresented());
    }

    void activation_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("entryPrefix");
        QTest::addColumn<std::optional<SidebarItem>>("sidebar");
        QTest::addColumn<bool>("clientSet");
        QTest::addColumn<bool>("projectSet");
        QTest::addColumn<bool>("aiChat");
        QTest::addRow("section") << u"summary"_s << u"navigation-Summary"_s
                                 << std::optional<SidebarItem>(SidebarItem::Summary) << false << false
                                 << false;
        QTest::addRow("client") << u"globex"_s << u"client-"_s
                                << std::optional<SidebarItem>(SidebarItem::Clients) << true << false << false;
        QTest::addRow("project") << u"portal"_s << u"project-"_s
                                 << std::optional<SidebarItem>(SidebarItem::Clients) << true << true << false;
        QTest::addRow("AI chat") << u"portal"_s << u"ai-chat"_s << std::optional<SidebarItem>() << false
                                 << false << true;
    }
    void activation()
    {
        QFETCH(QString, query);
        QFETCH(QString, entryPrefix);
        QFETCH(std::optional<SidebarItem>, sidebar);
        QFETCH(bool, clientSet);
        QFETCH(bool, projectSet);
        QFETCH(bool, aiChat);
        PaletteFixture f;
        f.signIn();
        Client *globex = f.addClient(u"Globex"_s);
        f.addProject(u"Portal"_s, globex);
        CommandPaletteModel &palette = f.open();
        f.search(query);
        const QStringList ids = f.ids();
        const auto found = std::find_if(
            ids.cbegin(), ids.cend(), [&](const QString &id) { return id.startsWith(entryPrefix); });
        QVERIFY(found != ids.cend());
        palette.activateRow(int(found - ids.cbegin()));
        QVERIFY(!palette.isPresented());
        QCOMPARE(f.bindings.sidebar, sidebar);
        QCOMPARE(f.bindings.clientId.has_value(), clientSet);
        if (clientSet)
            QCOMPARE(*f.bindings.clientId, globex->id());
        QCOMPARE(f.bindings.projectId.has_value(), projectSet);
        QCOMPARE(f.bindings.aiChat, aiChat);
        QCOMPARE(f.bindings.taskSearchText, QString());
        QCOMPARE(f.posted, QStringList {AppNotificationName::clearTaskFilters});
        QVERIFY(!f.engine->isRunning());
    }

    void returnStartsTheFoundTaskAndStopTimerStopsIt()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *task = f.addTask({u"Website redesign"_s});
        CommandPaletteModel &palette = f.open();
        f.search(u"redes"_s);
        palette.moveSelection(1);
        QCOMPARE(palette.selectedEntryId(), u"task-"_s + f.uuid(task->id()));
        palette.activateSelectedEntry();
        QVERIFY(f.engine->isRunning());
        QCOMPARE(f.engine->currentEntry()->task(), task);
        QCOMPARE(f.engine->currentEntry()->note(), QString());
        QVERIFY(!palette.isPresented());
        QVERIFY(f.bindings.taskCleared);
        QCOMPARE(f.posted,
            (QStringList {AppNotificationName::clearTaskFilters, AppNotificationName::clearTaskFilters}));
        QCOMPARE(palette.lastSelectedTaskId(), task->id());

        // Reopened: Return on the running task lists its actions; "Stop Timer" stops it.
        f.clock.advance(120000);
        f.reopen();
        QCOMPARE(palette.selectedEntryId(), u"running-task-"_s + f.uuid(task->id()));
        palette.activateSelectedEntry();
        QVERIFY(f.engine->isRunning());
        QCOMPARE(f.ids(),
            (QStringList {
                u"section-Actions for Website redesign"_s, u"action-stop-timer-"_s + f.uuid(task->id())}));
        QCOMPARE(palette.selectedEntryId(), u"action-stop-timer-"_s + f.uuid(task->id()));
        palette.activateSelectedEntry();
        QVERIFY(!f.engine->isRunning());
        QVERIFY(!palette.isPresented());
    }

    void deletedTaskIsNeverRead()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *task = f.addTask({u"Doomed"_s});
        CommandPaletteModel &palette = f.open();
        f.search(u"doomed"_s);
        const QString id = u"task-"_s + f.uuid(task->id());
        QVERIFY(f.ids().contains(id));
        const CommandPaletteEntry entry = palette.entries().at(f.ids().indexOf(id));
        f.context().remove(task);
        f.context().save(u"test delete"_s);
        QVERIFY(!f.ids().contains(id));
        QVERIFY(!f.ids().contains(u"section-Tasks (1)"_s));
        palette.activateEntry(entry);
        QVERIFY(!f.engine->isRunning());
        QVERIFY(palette.isPresented());
        QVERIFY(f.posted.isEmpty());
    }

    void copiesOnlyWebAddressesOfATask()
    {
        PaletteFixture f;
        f.signIn();
        TaskItem *linked = f.addTask(
            {u"Linked"_s, nullptr, 1, {}, false, u"Imported from linear: https://linear.app/t/ENG-7"_s});
        f.addTask(
            {u"Local file"_s, nullptr, 2, {}, false, u"Imported from linear: file:///home/me/notes.txt"_s});
        CommandPaletteModel &palette = f.open();
        palette.handleTab();
        QCOMPARE(f.ids(),
            (QStringList {u"section-Actions for Linked"_s, u"action-start-task-"_s + f.uuid(linked->id()),
                u"action-open-task-external-linear-"_s + f.uuid(linked->id()),
                u"action-copy-task-external-linear-"_s + f.uuid(linked->id())}));
        QGuiApplication::clipboard()->setText(u"earlier"_s);
        palette.moveSelection(2);
        palette.activateSelectedEntry();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"https://linear.app/t/ENG-7"_s);
        QVERIFY(!palette.isPresented());

        f.reopen();
        palette.moveSelection(1);
        palette.handleTab();
        QCOMPARE(f.ids().at(0), u"section-Actions for Local file"_s);
        QVERIFY(f.ids().filter(u"task-external"_s).isEmpty());
        QVERIFY(!f.ids().filter(u"action-find-external-"_s).isEmpty());
    }
    void preloadWaitsAndAForcedOneReplacesIt()
    {
        PaletteFixture f;
        f.signIn();
        CommandPaletteModel &palette = f.open({SidebarItem::ExternalWork});
        QCoreApplication::processEvents();
        QVERIFY(f.work.refreshes.isEmpty());
        // Tab on "External Work" within the wait: only the forced preload reaches the service.
        f.clock.advance(100);
        palette.handleTab();
        QCoreApplication::processEvents();
        QCOMPARE(f.work.refreshes, QList<bool> {true});
        f.clock.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(f.work.refreshes, QList<bool> {true});

        // With the picker switched off no preload starts at all.
        f.setFlag(u"external_task_picker"_s, false);
        f.reopen();
        f.clock.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(f.work.refreshes, QList<bool> {true});
    }

    void externalWorkIsSearchedAndOpensItsActions()
    {
        PaletteFixture f;
        f.signIn();
        WorkManagementExternalIssue fix {u"i-1"_s, u"ENG-42"_s, u"Fix login"_s,
            u"https://linear.app/t/ENG-42"_s, {}, {}, {},
            WorkManagementExternalIssueProject {u"ext-p"_s, u"Website"_s}};
        WorkManagementExternalIssue file {u"i-2"_s, {}, u"Local only"_s, u"file:///tmp/x"_s};
        f.work.publishIssues(WorkManagementProvider::Linear, {fix, file});
        CommandPaletteModel &palette = f.open();
        f.search(u"login"_s);
        QVERIFY(f.ids().contains(u"section-External Work (1)"_s));
        // One word naming a visible section does not search external work.
        f.search(u"invoices"_s);
        QVERIFY(f.ids().filter(u"external-"_s).isEmpty());

        f.search(u"eng 42"_s);
        palette.setSelectedEntryId(u"external-linear-i-1"_s);
        palette.activateSelectedEntry();
        QCOMPARE(palette.drillDownMode(), CommandPaletteDrillDown::Actions);
        QCOMPARE(f.ids(),
            (QStringList {u"section-Actions for ENG-42 · Fix login"_s,
                u"action-link-external-project-start-linear-i-1"_s,
                u"action-link-external-project-import-linear-i-1"_s, u"action-open-external-linear-i-1"_s,
                u"action-copy-external-url-linear-i-1"_s}));
        palette.handleEscape();
        palette.beginExternalWorkSearch(u"local"_s);
        palette.activateSelectedEntry();
        // An issue whose address is not a web one gets no open or copy action.
        QVERIFY(f.ids().filter(u"-external-"_s).filter(u"open\b|copy"_s).isEmpty());
        QCOMPARE(f.ids().size(), 3);
    }

    void importFailuresShowExternalWork_data()
    {
        QTest::addColumn<bool>("projectOnBackend");
        QTest::addColumn<bool>("importSucceeds");
        QTest::addColumn<bool>("startTimer");
        QTest::addColumn<QList<SidebarItem>>("routed");
        QTest::addRow("project not on the backend")
            << false << true << true << QList<SidebarItem> {SidebarItem::ExternalWork};
        QTest::addRow("import fails")
            << true << false << true << QList<SidebarItem> {SidebarItem::ExternalWork};
        QTest::addRow("import without timer fails")
            << true << false << false << QList<SidebarItem> {SidebarItem::ExternalWork};
        QTest::addRow("import without timer")
            << true << true << false << QList<SidebarItem> {SidebarItem::Tracking};
        QTest::addRow("import and start") << true << true << true << QList<SidebarItem> {};
    }
    void importFailuresShowExternalWork()
    {
        QFETCH(bool, projectOnBackend);
        QFETCH(bool, importSucceeds);
        QFETCH(bool, startTimer);
        QFETCH(QList<SidebarItem>, routed);
        PaletteFixture f;
        f.signIn();
        Project *project = f.addProject(u"Website"_s);
        const QUuid backendId = QUuid::createUuid();
        if (projectOnBackend) {
            project->setSupabaseId(backendId);
            f.context().save(u"test"_s);
        }
        f.work.publishLinks(WorkManagementProvider::Linear, {{u"link"_s, backendId, u"ext-p"_s}});
        WorkManagementExternalIssue issue {u"i-1"_s, {}, u"Fix login"_s, {}, {}, {}, {},
            WorkManagementExternalIssueProject {u"ext-p"_s, u"Website"_s}};
        f.work.publishIssues(WorkManagementProvider::Linear, {issue});
        const QUuid importedId = QUuid::createUuid();
        f.work.importHandler = [&](WorkManagementProvider, WorkManagementExternalIssue,
                                   QUuid projectId) -> QCoro::Task<WorkManagementImportTaskResponse> {
            if (!importSucceeds)
                throw WorkManagementError(u"WorkManagement"_s, 3, u"Server said no"_s);
            WorkManagementImportTaskResponse response;
            response.task.id = importedId;
            response.task.projectId = projectId;
            response.task.name = u"Fix login"_s;
            response.task.workspaceId = f.workspaceId;
            response.task.userId = f.userId;
            response.task.createdAt = response.task.updatedAt = f.clock.now();
            co_return response;
        };
        CommandPaletteModel &palette = f.open();
        if (!projectOnBackend) {
            // Linked, but the project has no backend id: the import flow itself must say so.
            CommandPaletteImportFlow::start(f.services(),
                {CommandPaletteExternalWorkItem {WorkManagementProvider::Linear, issue},
                    ModelRef<Project>(project), f.bindings.sectionRoute(), startTimer});
        } else {
            palette.openActions({CommandPaletteActionContext::Kind::ExternalWork, {},
                CommandPaletteExternalWorkItem {WorkManagementProvider::Linear, issue}});
            QCOMPARE(f.ids().at(1), u"action-start-external-linear-i-1"_s);
            palette.moveSelection(startTimer ? 0 : 1);
            palette.activateSelectedEntry();
            QVERIFY(!palette.isPresented());
        }
        QTRY_COMPARE(f.bindings.routed, routed);
        QCOMPARE(f.engine->isRunning(), projectOnBackend && importSucceeds && startTimer);
    }

    void unlinkedItemAsksForAProjectLater()
    {
        PaletteFixture f;
        f.signIn();
        std::optional<ExternalWorkProjectAssociationRequest> request;
        auto observation = f.notifications.observe(AppNotificationName::presentExternalWorkProjectAssociation,
            &f.notifications,
            [&](const AppNotification &n) { request = n.objectAs<ExternalWorkProjectAssociationRequest>(); });
        WorkManagementExternalIssue issue {u"i-9"_s, {}, u"Unmapped"_s};
        CommandPaletteModel &palette = f.open();
        palette.openActions({CommandPaletteActionContext::Kind::ExternalWork, {},
            CommandPaletteExternalWorkItem {WorkManagementProvider::Asana, issue}});
        palette.activateSelectedEntry();
        QVERIFY(!palette.isPresented());
        QVERIFY(!request);
        QTRY_VERIFY(request);
        QCOMPARE(request->provider, WorkManagementProvider::Asana);
        QVERIFY(request->startTimer);
        QVERIFY(!request->mapOnly);
        QCOMPARE(request->issue, issue);
    }
};

QTEST_MAIN(CommandPaletteModelTest)
#include "tst_commandpalettemodel.moc"
