#pragma once

// The running entry's associations pane over a real store and timer engine, with a work-management
// service whose answers the test sets: a client project synced to the backend ("Website"), one
// not synced ("Drafts"), and tasks in both.
#include "ControllableWorkManagementService.h"
#include "LedgerRowFixture.h"
#include "tracking/views/ledger/rows/RunningEntryTaskAssociationsModel.h"

struct AssociationsFixture : LedgerRowFixture {
    ControllableWorkManagementService work;
    Project *website = nullptr;
    Project *drafts = nullptr;
    TaskItem *design = nullptr;

    explicit AssociationsFixture(bool onDisk = false)
    {
        if (onDisk) {
            quit();
            openStore(true);
            signedInEngine();
        }
        website = addProject(QStringLiteral("Website"));
        website->setSupabaseId(QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a")));
        website->setDefaultRate(Decimal::fromString(QStringLiteral("80")));
        drafts = addProject(QStringLiteral("Drafts"));
        context().save(QStringLiteral("synced project"));
        design = addTask(QStringLiteral("Design"), true, website);
    }

    TaskAssociationServices services()
    {
        TaskAssociationServices s;
        s.workManagement = &work;
        s.timer = engine.get();
        s.context = &context();
        s.clock = &clock;
        s.openUrl = [](const QUrl &) {}; // never a browser from a test
        return s;
    }

    /// The engine's running entry on `task`.
    TimeEntry *run(TaskItem *task)
    {
        engine->start(*task);
        return engine->currentEntry();
    }

    static WorkManagementAssociationSuggestion suggestion(const QString &id, const QString &title,
        WorkManagementProvider provider = WorkManagementProvider::Linear,
        const QString &project = QStringLiteral("Web"), std::optional<QString> url = std::nullopt,
        std::optional<QString> identifier = std::nullopt)
    {
        WorkManagementAssociationSuggestion s;
        s.source = {provider, QStringLiteral("ext-") + project, project, std::nullopt};
        s.issue.id = id;
        s.issue.title = title;
        s.issue.identifier = identifier;
        s.issue.url = url;
        s.issue.project = WorkManagementExternalIssueProject {s.source.externalProjectId, project};
        return s;
    }

    /// Runs the events until the pane's loads and attaches have settled.
    static void settleUntilIdle(RunningEntryTaskAssociationsModel &model)
    {
        QTRY_VERIFY(!model.isLoading() && !model.attaching());
    }
};
