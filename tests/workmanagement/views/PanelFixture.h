#pragma once

// The External Work screen's model over the association sheet's fixture: the real store, timer
// engine and work-management service on the local backend, a browser that records what it would
// open, and the app's notification centre.
#include "AssociationFixture.h"
#include "platform/links/BrowserOpener.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"
#include "workmanagement/views/ExternalWorkItemListModel.h"
#include "workmanagement/views/ExternalWorkPanelModel.h"
#include "workmanagement/views/IntegrationManageModel.h"

#include <QSignalSpy>
#include <QTest>

/// Records the pages the screens would open.
class PanelRecordingBrowser final : public BrowserOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

struct PanelFixture : AssociationFixture {
    std::shared_ptr<PanelRecordingBrowser> browser = std::make_shared<PanelRecordingBrowser>();
    std::unique_ptr<ExternalWorkEnvironment> environment;

    explicit PanelFixture(const QString &colleagueRole = {}, bool connectLinear = true)
        : AssociationFixture(colleagueRole, connectLinear)
    {
        // The program keeps the issues of the current workspace; loads then stamp their time.
        work->restoreIssueCache(workspaceId);
        environment = std::make_unique<ExternalWorkEnvironment>(ExternalWorkEnvironment::Services {
            &context(), &auth.controller(), nullptr, work.get(), engine.get(), &notifications, browser});
    }

    std::unique_ptr<ExternalWorkPanelModel> panel()
    {
        return std::make_unique<ExternalWorkPanelModel>(environment.get());
    }

    /// Shows the screen and waits for its first load.
    std::unique_ptr<ExternalWorkPanelModel> shownPanel()
    {
        auto made = panel();
        QSignalSpy finished(made.get(), &ExternalWorkPanelModel::actionFinished);
        made->appear();
        // Data the service holds from moments ago is shown at once.
        if (finished.isEmpty() && !finished.wait(10000))
            qFatal("the External Work screen did not finish loading");
        return made;
    }

    /// Runs a row's action and waits for what it started.
    static void waitFor(ExternalWorkPanelModel &panel, const std::function<void()> &action)
    {
        QSignalSpy finished(&panel, &ExternalWorkPanelModel::actionFinished);
        action();
        if (finished.isEmpty() && !finished.wait(10000))
            qFatal("the action did not finish");
    }

    /// The visible row of the issue whose title is given.
    static const ExternalWorkRow *row(const ExternalWorkPanelModel &panel, const QString &title)
    {
        for (const ExternalWorkRow &row : panel.items()->rows()) {
            if (row.title.endsWith(title))
                return &row;
        }
        return nullptr;
    }

    /// The first Linear issue of the external project of that name (none: without project).
    QString itemIdIn(const std::optional<QString> &projectName) const
    {
        return QStringLiteral("linear-") + issueIn(projectName).id;
    }
};
