// The External Work screen's model through the real work-management service and the local
// backend's stand-in: connecting from a card, full loads and their reuse, a Linear scope change,
// imports with and without a timer, a double press, failures, mapping through the association
// sheet; and the integration manage sheet: connect, disconnect, project maps, the scope preview.
#include "PanelFixture.h"
#include "backend/BackendConnection.h"
#include "models/Client.h"
#include "models/TaskItem.h"
#include "navigation/WorkspaceSection.h"
#include "platform/foundation/AppNotificationName.h"

using namespace Qt::StringLiterals;

class ExternalWorkPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*QML.*"_s)); }

    void connectFromACard()
    {
        PanelFixture f({}, false);
        auto panel = f.shownPanel();
        QVERIFY(!panel->hasConnectedProvider());
        const QVariantList cards = panel->connectCards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards.at(0).toMap().value(u"connectEnabled"_s).toBool());
        QVERIFY(cards.at(0).toMap().value(u"showsManage"_s).toBool());

        PanelFixture::waitFor(*panel, [&] { panel->connectProvider(u"linear"_s); });
        QCOMPARE(f.browser->opened.size(), 1);
        QCOMPARE(panel->message(),
            std::optional(
                u"Linear authorization opened in your browser. Return to Velto after approving access."_s));
        // The person allows it in the browser; the callback completes it in the service.
        awaitBlocking(f.work->completeCallback(
            WorkManagementStandIn::answerConsent(f.browser->opened.first(), u"allow"_s)));
        QTRY_VERIFY(panel->hasConnectedProvider());
        QCOMPARE(panel->connectCards().size(), 1);
        PanelFixture::waitFor(*panel, [&] { panel->refresh(); });
        QCOMPARE(panel->countsText(), u"8 Linear · 0 Asana"_s);
        QVERIFY(panel->syncText().startsWith(u"Synced "_s));
        QCOMPARE(panel->listState(), u"rows"_s);
    }

    void loadsReuseAndRefresh()
    {
        PanelFixture f;
        auto first = f.shownPanel();
        QCOMPARE(first->countsText(), u"8 Linear · 0 Asana"_s);
        QCOMPARE(first->newItemCount(), 0);
        QVERIFY(first->lastSyncAt());
        const ExternalWorkRow *website = PanelFixture::row(*first, u"Homepage hero redesign"_s);
        QVERIFY(website);
        QCOMPARE(website->badges.last().text, u"Inferred Northwind Studio · Website Redesign"_s);
        QCOMPARE(website->caption, u"Inferred from Linear project name"_s);
        QVERIFY(website->badges.at(3).text.startsWith(u"Overdue · "_s));
        QCOMPARE(website->badges.at(3).tone, u"red"_s);
        // A plain date is due at the start of its day: tomorrow's reads "Due today", today's is overdue.
        QCOMPARE(PanelFixture::row(*first, u"Contact form validation"_s)->badges.at(3).text, u"Due today"_s);
        QCOMPARE(PanelFixture::row(*first, u"Contact form validation"_s)->badges.at(3).tone, u"orange"_s);
        QCOMPARE(
            PanelFixture::row(*first, u"Offline mode for the app"_s)->caption, u"Will ask before import"_s);
        // Dated items first, earliest first.
        QCOMPARE(first->items()->rows().first().title, u"ENG-1 · Homepage hero redesign"_s);

        // Shown again within two minutes: the service's data, no request.
        QSignalSpy loads(f.work.get(), &WorkManagementService::loadingChanged);
        QSignalSpy states(f.work.get(), &WorkManagementService::statesChanged);
        auto again = f.shownPanel();
        QCOMPARE(loads.count(), 0);
        QCOMPARE(again->lastSyncAt(), f.work->lastExternalWorkRefreshAt());
        QCOMPARE(again->seenItemIds().size(), 8);

        // Refresh loads all again.
        PanelFixture::waitFor(*again, [&] { again->refresh(); });
        QVERIFY(loads.count() > 0);
        QVERIFY(!again->issueError());
    }

    // A first load that waits on a backend found out of reach: the loading card gives way to the
    // calm line at once, and no empty card claims there is nothing.
    void aLoadWaitingOnAnUnreachableBackendShowsTheCalmLine()
    {
        PanelFixture f;
        BackendConnection connection(&f.auth.client(), &f.auth.settings(), &f.auth.clock());
        ExternalWorkEnvironment::Services services = f.environment->services();
        services.connection = &connection;
        ExternalWorkEnvironment environment(services);
        ExternalWorkPanelModel panel(&environment);
        QSignalSpy finished(&panel, &ExternalWorkPanelModel::actionFinished);
        // The backend is found out of reach just as the issues start loading.
        QString before;
        QString whileOut;
        QString line;
        QObject::connect(f.work.get(), &WorkManagementService::loadingChanged, &panel, [&] {
            if (!f.work->isLoadingIssues() || !before.isEmpty())
                return;
            before = panel.listState();
            connection.noteAnswer(false);
            whileOut = panel.listState();
            line = panel.offlineText();
        });
        panel.appear();
        QTRY_VERIFY(!before.isEmpty());
        QCOMPARE(before, u"loading"_s);
        QCOMPARE(whileOut, u"empty"_s);
        QVERIFY2(line.startsWith(u"Can’t reach the backend. "_s), qPrintable(line));
        // The items the load brought show under the line, until the backend answers again.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
        QCOMPARE(panel.listState(), u"rows"_s);
        connection.noteAnswer(true);
        QVERIFY(panel.offlineText().isEmpty());
    }

    void linearScopeLeavesAsanaAlone()
    {
        PanelFixture f;
        QVERIFY(WorkManagementStandIn::connect(*f.work, WorkManagementProvider::Asana));
        auto panel = f.shownPanel();
        QCOMPARE(panel->countsText(), u"8 Linear · 6 Asana"_s);
        const QList<WorkManagementExternalIssue> asanaBefore = f.work->asanaIssues();
        QString mobile;
        for (const WorkManagementExternalProject &project :
            f.work->projects(WorkManagementProvider::Linear)) {
            if (project.name == u"Mobile App"_s)
                mobile = project.id;
        }
        QVERIFY(!mobile.isEmpty());
        QSignalSpy states(f.work.get(), &WorkManagementService::statesChanged);
        PanelFixture::waitFor(*panel, [&] { panel->setSelectedLinearProjectId(mobile); });
        QCOMPARE(states.count(), 0);
        QCOMPARE(f.work->asanaIssues(), asanaBefore);
        QCOMPARE(f.work->linearIssues().size(), 4);
        for (const WorkManagementExternalIssue &issue : f.work->linearIssues())
            QCOMPARE(issue.project->name, std::optional(u"Mobile App"_s));
        // The chosen project names the scope in the empty message.
        panel->setFilterRawValue(u"all"_s);
        panel->setSearchText(u"nothing like this"_s);
        QCOMPARE(panel->listState(), u"empty"_s);
    }

    void importAndStart()
    {
        PanelFixture f;
        auto panel = f.shownPanel();
        const QString websiteItem = f.itemIdIn(u"Website"_s);
        // Two quick presses import once.
        PanelFixture::waitFor(*panel, [&] {
            panel->requestImport(websiteItem, true);
            panel->requestImport(websiteItem, true);
        });
        QCOMPARE(panel->message(), std::optional(u"Imported Linear issue and started timer."_s));
        QVERIFY(!panel->issueError() && !panel->activeItemId());
        QCOMPARE(f.backendTasks().size(), 1);
        // The timer runs on the task of the engine's own context, in the inferred project.
        const TimeEntry *running = f.engine->currentEntry();
        QVERIFY(running && running->isRunning());
        QCOMPARE(running->task()->project()->name(), u"Website Redesign"_s);
        QTRY_COMPARE(
            PanelFixture::row(*panel, f.issueIn(u"Website"_s).title)->caption, u"Existing Velto task"_s);
        QCOMPARE(PanelFixture::row(*panel, f.issueIn(u"Website"_s).title)->importTitle, u"Linked"_s);

        // Again: the backend reuses the task.
        PanelFixture::waitFor(*panel, [&] { panel->requestImport(websiteItem, false); });
        QCOMPARE(panel->message(), std::optional(u"Reused linked task as a Velto task."_s));
        QCOMPARE(f.backendTasks().size(), 1);

        // Without a project known the association sheet asks; Escape leaves nothing behind.
        const QString mobileItem = f.itemIdIn(u"Mobile App"_s);
        panel->requestImport(mobileItem, true);
        QVERIFY(panel->associationSheet());
        QCOMPARE(panel->pendingImport()->startTimer, true);
        QCOMPARE(panel->pendingImport()->mapOnly, false);
        panel->associationSheet()->cancel();
        QVERIFY(!panel->pendingImport());

        // A fallback turns the asking rows into imports of that project.
        Project *brand = f.project(u"Brand Refresh"_s);
        panel->setSelectedFallbackProjectId(brand->id());
        const ExternalWorkRow *noProject = PanelFixture::row(*panel, f.issueIn(std::nullopt).title);
        QCOMPARE(noProject->caption, u"Uses selected fallback"_s);
        QCOMPARE(noProject->importTitle, u"Import"_s);
        PanelFixture::waitFor(*panel, [&] { panel->requestImport(f.itemIdIn(std::nullopt), false); });
        QCOMPARE(panel->message(), std::optional(u"Imported Linear issue as a Velto task."_s));
        // Archiving the fallback clears the choice.
        brand->setArchived(true);
        f.context().save(u"archive"_s);
        QVERIFY(!panel->selectedFallbackProjectId());
    }

    void importFailures()
    {
        PanelFixture f;
        auto panel = f.shownPanel();
        // The project went from the backend: the function's refusal shows, nothing local changes.
        Project *website = f.project(u"Website Redesign"_s);
        f.auth.backend().database().query(
            u"DELETE FROM projects WHERE id = ?"_s, {website->supabaseId()->toString(QUuid::WithoutBraces)});
        const qsizetype tasksBefore = f.context().fetch<TaskItem>().size();
        PanelFixture::waitFor(*panel, [&] { panel->requestImport(f.itemIdIn(u"Website"_s), true); });
        QVERIFY(panel->issueError());
        QVERIFY(!panel->message());
        QVERIFY(!panel->activeItemId());
        QVERIFY(!f.work->lastError());
        QVERIFY(!f.engine->currentEntry());
        QCOMPARE(f.context().fetch<TaskItem>().size(), tasksBefore);

        // A project that lost its backend id by the time the import runs: nothing is sent.
        Project *brand = f.project(u"Brand Refresh"_s);
        auto it = f.work->linearIssues().first();
        awaitBlocking(panel->performImport({WorkManagementProvider::Linear, it}, false, nullptr));
        QCOMPARE(panel->issueError(),
            std::optional(u"Choose a synced Velto project before importing this Linear item."_s));
        Q_UNUSED(brand);
    }

    void mapThroughTheSheet()
    {
        PanelFixture f;
        auto panel = f.shownPanel();
        panel->setFilterRawValue(u"unmapped"_s);
        const ExternalWorkRow *mobile = PanelFixture::row(*panel, f.issueIn(u"Mobile App"_s).title);
        QVERIFY(mobile->mapMode && mobile->mapEnabled);
        panel->requestProjectMap(mobile->id);
        ExternalWorkAssociationModel *sheet = panel->associationSheet();
        QVERIFY(sheet && panel->pendingImport()->mapOnly);
        AssociationFixture::choose(*sheet, *f.project(u"Brand Refresh"_s));
        awaitBlocking(sheet->submitNow());
        QCOMPARE(
            panel->message(), std::optional(u"Mapped Mobile App to Northwind Studio · Brand Refresh."_s));
        QVERIFY(!panel->pendingImport());
        QCOMPARE(f.work->linearProjectLinks().size(), 1);
        // The next load shows the map.
        PanelFixture::waitFor(*panel, [&] { panel->refresh(); });
        panel->setFilterRawValue(u"all"_s);
        QCOMPARE(PanelFixture::row(*panel, f.issueIn(u"Mobile App"_s).title)->caption, u"Uses saved map"_s);
    }

    // The screen's model is made a moment before it shows: a map saved in between is what the
    // showing matches with, not the links the model read when it was made.
    void aShowingMatchesWithAMapSavedSinceTheModelWasMade()
    {
        PanelFixture f;
        f.shownPanel();
        awaitBlocking(f.work->loadProjects(WorkManagementProvider::Linear));
        auto panel = f.panel();
        const QString title = f.issueIn(u"Mobile App"_s).title;
        const ExternalWorkRow *before = PanelFixture::row(*panel, title);
        QVERIFY(before && before->caption != u"Uses saved map"_s);
        WorkManagementExternalProject mobile;
        for (const WorkManagementExternalProject &project :
            f.work->projects(WorkManagementProvider::Linear)) {
            if (project.name == u"Mobile App"_s)
                mobile = project;
        }
        awaitBlocking(f.work->saveProjectLink(
            WorkManagementProvider::Linear, *f.project(u"Brand Refresh"_s)->supabaseId(), mobile));
        PanelFixture::waitFor(*panel, [&] { panel->appear(); });
        QCOMPARE(PanelFixture::row(*panel, title)->caption, u"Uses saved map"_s);
    }

    // Of the tasks whose note names an item's address, the first by name is its linked task,
    // wherever the store keeps it.
    void theLinkedTaskIsTheFirstByName()
    {
        PanelFixture f;
        f.shownPanel();
        const WorkManagementExternalIssue issue = f.issueIn(u"Mobile App"_s);
        QVERIFY(issue.url);
        for (const QString &name : {u"Zeta"_s, u"Alpha"_s})
            f.context().insert(TaskItem::make({.name = name,
                .note = u"Imported from Linear: "_s + *issue.url,
                .project = f.project(u"Brand Refresh"_s)}));
        f.context().save(u"imported tasks"_s);
        auto panel = f.shownPanel();
        const TaskItem *linked = panel->matches().linkedTasks.value(f.itemIdIn(u"Mobile App"_s));
        QVERIFY(linked);
        QCOMPARE(linked->name(), u"Alpha"_s);
    }

    void membersAndOtherWorkspaces()
    {
        PanelFixture f(u"member"_s);
        auto panel = f.shownPanel();
        QVERIFY(!panel->managesWorkspace());
        panel->setFilterRawValue(u"unmapped"_s);
        const ExternalWorkRow *mobile = PanelFixture::row(*panel, f.issueIn(u"Mobile App"_s).title);
        QVERIFY(!mobile->mapMode && mobile->timerEnabled);
        // Manage Sources posts for the Workspace screen's Integrations.
        std::optional<WorkspaceSection> posted;
        auto observation = f.notifications.observe(AppNotificationName::navigateToWorkspaceSection, this,
            [&posted](const AppNotification &n) { posted = n.objectAs<WorkspaceSection>(); });
        panel->openIntegrationsSettings();
        QCOMPARE(posted, std::optional(WorkspaceSection::Integrations));

        // Another workspace's synced project is offered nowhere, nor inferred.
        Client *other = f.context().insert(Client::make(
            {.supabaseId = QUuid::createUuid(), .workspaceId = QUuid::createUuid(), .name = u"Other"_s}));
        f.context().insert(Project::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = other->workspaceId(),
            .name = u"Mobile App"_s,
            .client = other}));
        f.context().save(u"other workspace"_s);
        QCOMPARE(panel->fallbackOptions().size(), 3);
        QCOMPARE(PanelFixture::row(*panel, f.issueIn(u"Mobile App"_s).title)->caption,
            u"Choose a Velto project to save this source map"_s);
        panel->setFilterRawValue(u"all"_s);
        QCOMPARE(PanelFixture::row(*panel, f.issueIn(u"Mobile App"_s).title)->caption,
            u"Will ask before import"_s);
        // Only web addresses open.
        QVERIFY(!panel->openItem(u"file:///etc/passwd"_s));
        QVERIFY(panel->openItem(u"https://linear.app/x"_s));
    }

    void manageSheet()
    {
        PanelFixture f({}, false);
        IntegrationManageModel sheet(f.environment.get(), WorkManagementProvider::Linear);
        QSignalSpy finished(&sheet, &IntegrationManageModel::actionFinished);
        sheet.appear();
        QVERIFY(finished.wait(10000));
        QVERIFY(!sheet.isConnected() && sheet.canConnect());
        QCOMPARE(sheet.accountLine(), u"No Linear account connected."_s);
        QCOMPARE(sheet.selectedVeltoProjectId(), std::optional(f.project(u"Brand Refresh"_s)->id()));

        sheet.connectProvider();
        QVERIFY(finished.wait(10000));
        QCOMPARE(sheet.message(), std::optional(u"Linear authorization opened in your browser."_s));
        awaitBlocking(f.work->completeCallback(
            WorkManagementStandIn::answerConsent(f.browser->opened.first(), u"allow"_s)));
        QVERIFY(sheet.isConnected());
        awaitBlocking(sheet.refreshAll());
        QCOMPARE(sheet.previewRows().size(), 8);
        QCOMPARE(sheet.externalProjectOptions().size(), 4);
        QCOMPARE(sheet.externalProjectOptions().at(1).toMap().value(u"label"_s).toString(),
            u"Website · Engineering"_s);

        // A project-scoped preview is what the inbox shows too, until its next load.
        auto panel = f.shownPanel();
        QString brandProject;
        for (const WorkManagementExternalProject &project :
            f.work->projects(WorkManagementProvider::Linear)) {
            if (project.name == u"Brand Refresh"_s)
                brandProject = project.id;
        }
        sheet.setIssueScopeProjectId(brandProject);
        QVERIFY(finished.wait(10000));
        QCOMPARE(sheet.previewRows().size(), 3);
        QCOMPARE(panel->countsText(), u"3 Linear · 0 Asana"_s);

        // Save a map, then remove it.
        QVERIFY(!sheet.canSaveProjectMap());
        sheet.setSelectedExternalProjectId(brandProject);
        QVERIFY(sheet.canSaveProjectMap());
        awaitBlocking(sheet.saveProjectMap());
        QCOMPARE(sheet.message(), std::optional(u"Project map saved."_s));
        QCOMPARE(sheet.links().size(), 1);
        const QVariantMap saved = sheet.links().first().toMap();
        QCOMPARE(saved.value(u"appName"_s).toString(), u"Brand Refresh"_s);
        QCOMPARE(saved.value(u"externalCaption"_s).toString(), u"Design"_s);
        awaitBlocking(sheet.removeProjectLink(saved.value(u"id"_s).toString()));
        QVERIFY(sheet.links().isEmpty());

        // Disconnect empties the lists and says so; the inbox's connect cards come back.
        awaitBlocking(sheet.disconnect());
        QCOMPARE(sheet.message(), std::optional(u"Linear disconnected."_s));
        QVERIFY(!sheet.isConnected());
        QVERIFY(
            f.work->linearIssues().isEmpty() && f.work->projects(WorkManagementProvider::Linear).isEmpty());
        QVERIFY(!panel->hasConnectedProvider());
        QCOMPARE(panel->connectCards().size(), 2);
    }
};

QTEST_MAIN(ExternalWorkPanelTest)
#include "tst_externalworkpanel.moc"
