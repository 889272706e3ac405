#pragma once

// A project's page against the local backend: Ann owns "Northwind Studio", Bo is a member; the
// store holds what the page reads; work management is the controllable service, release flags
// come from the backend. "Website Redesign" of "Acme" has three tasks.
#include "ControllableWorkManagementService.h"
#include "EditorFixture.h"
#include "backend/ReleaseFlagService.h"
#include "clients/views/ProjectDetailModel.h"
#include "estimates/EstimateBudgets.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/ProjectEstimate.h"
#include "models/WorkspaceInvoiceSettings.h"

#include <QCoro/QCoroTask>

struct ProjectPageFixture : EditorFixture {
    ControllableWorkManagementService work;
    ReleaseFlagService flags {&auth.client(), &auth.clock()};
    QTimeZone zone = QTimeZone::utc();
    Client *acme = nullptr;
    Project *website = nullptr;
    int newTaskRequests = 0;
    int editRequests = 0;

    ProjectPageFixture()
    {
        openStore(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory,
                ActivitySession, WorkspaceInvoiceSettings>());
        acme = addClient(QStringLiteral("Acme"));
        website = addProject(QStringLiteral("Website Redesign"), acme);
        for (const QString &name :
            {QStringLiteral("Homepage layout"), QStringLiteral("Copy"), QStringLiteral("Launch")})
            addTask(name, website);
    }

    ProjectDetailModel::Services services()
    {
        ProjectDetailModel::Services s;
        s.context = &context();
        s.auth = &auth.controller();
        s.flags = &flags;
        s.workManagement = &work;
        s.settings = &auth.settings();
        s.clock = &auth.clock();
        s.backend = &auth.client();
        s.notifications = &notifications;
        s.zone = zone;
        s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        s.newTask = [this](Project &) { ++newTaskRequests; };
        s.editProject = [this] { ++editRequests; };
        return s;
    }

    std::unique_ptr<ProjectDetailModel> page(Project *project = nullptr)
    {
        return std::make_unique<ProjectDetailModel>(project ? *project : *website, services());
    }

    TaskItem *task(const QString &name) const
    {
        for (TaskItem *task : website->tasks()) {
            if (task->name() == name)
                return task;
        }
        return nullptr;
    }

    TimeEntry *track(TaskItem *task, const QDateTime &start, double hours)
    {
        TimeEntry *entry = context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(qint64(hours * 3600)),
            .durationSeconds = hours * 3600,
            .task = task}));
        context().save(QStringLiteral("fixture"));
        return entry;
    }

    /// A workspace rule on the local backend for `key`, then the flags fetched again.
    void setFlag(const QString &key, bool enabled)
    {
        auth.backend().database().query(
            QStringLiteral(
                "INSERT INTO release_flag_rules (feature_key, workspace_id, enabled) VALUES (?, ?, ?)"),
            {key, studioId.toString(QUuid::WithoutBraces), enabled});
        QCoro::waitFor(flags.refresh(studioId, annId));
    }
};
