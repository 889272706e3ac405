#pragma once

// A real store with a signed-in timer engine (MenuBarFixture), and new-task and new-time-entry
// sheet models over it for the session the test chooses.
#include "MenuBarFixture.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"

struct SheetsFixture : MenuBarFixture {
    SheetSession session;
    std::vector<ProjectEstimateBudget> estimates;
    WorkManagementService *workManagement = nullptr;
    bool externalPickerFlag = true;

    SheetsFixture()
    {
        signedInEngine();
        session = {workspaceId, userId};
    }

    NewTaskSheetModel::Dependencies newTaskDependencies()
    {
        NewTaskSheetModel::Dependencies deps;
        deps.context = &context();
        deps.clock = &clock;
        deps.session = [this] { return session; };
        deps.timer = engine.get();
        deps.notifications = &notifications;
        deps.estimates = [this] { return estimates; };
        deps.workManagement = workManagement;
        deps.externalPickerEnabled = [this] { return externalPickerFlag; };
        return deps;
    }

    std::unique_ptr<NewTaskSheetModel> newTaskSheet(const NewTaskSheetInputs &inputs = {})
    {
        return std::make_unique<NewTaskSheetModel>(newTaskDependencies(), inputs);
    }

    NewTimeEntrySheetModel::Dependencies newEntryDependencies()
    {
        NewTimeEntrySheetModel::Dependencies deps;
        deps.context = &context();
        deps.clock = &clock;
        deps.settings = &settings;
        deps.timer = engine.get();
        deps.session = [this] { return session; };
        deps.notifications = &notifications;
        return deps;
    }

    Project *colouredProject(const QString &name, Client *client, const QString &colorHex)
    {
        Project *project = addProject(name, client);
        project->setColorHex(colorHex);
        context().save(QStringLiteral("colour"));
        return project;
    }

    void archive(ModelObject *object)
    {
        if (auto *client = dynamic_cast<Client *>(object))
            client->setArchived(true);
        if (auto *project = dynamic_cast<Project *>(object))
            project->setArchived(true);
        context().save(QStringLiteral("archive"));
    }
};
