#pragma once

// The Rules screen's model over a real in-memory store and the capture service, with a folder of
// desktop entries standing in for the installed applications.
#include "ActivityFixture.h"
#include "activity/views/rules/ActivityReviewCardModel.h"
#include "activity/views/rules/ActivityRowsModel.h"
#include "activity/views/rules/ActivityRulesModel.h"
#include "activity/views/rules/DesktopAppInfo.h"

#include <QDir>
#include <QFile>
#include <QImage>

struct RulesScreenFixture {
    ActivityFixture f;
    QString appsFolder = f.dir.filePath(QStringLiteral("applications"));
    std::unique_ptr<DesktopAppInfo> apps;
    std::unique_ptr<ActivityRulesModel> model;
    bool signedIn = true;

    RulesScreenFixture()
    {
        QDir().mkpath(appsFolder);
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(QStringLiteral("#E8743B")));
        icon.save(f.dir.filePath(QStringLiteral("editor.png")));
        addDesktopEntry(QStringLiteral("org.example.Editor"),
            QStringLiteral("Name=Editor Classic\nName[fr]=Éditeur\nIcon=")
                + f.dir.filePath(QStringLiteral("editor.png")));
        addDesktopEntry(QStringLiteral("org.example.Nameless"), QStringLiteral("Icon=/no/such/icon.png"));
    }

    void addDesktopEntry(const QString &id, const QString &lines)
    {
        QFile file(appsFolder + u'/' + id + QStringLiteral(".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\n").toUtf8() + lines.toUtf8() + "\n");
    }

    ActivityRulesModel &makeModel(ActivityRuleSyncService *ruleSync = nullptr)
    {
        if (!f.service)
            f.makeService();
        if (ruleSync)
            f.service->setRuleSyncService(ruleSync);
        apps = std::make_unique<DesktopAppInfo>(QStringList {appsFolder});
        ActivityRulesModel::Services services;
        services.context = &f.context();
        services.settings = &f.settings;
        services.clock = &f.clock;
        services.capture = f.service.get();
        services.ruleSync = ruleSync;
        services.apps = apps.get();
        services.identity = [this]() -> ActivityRulesModel::Identity {
            if (!signedIn)
                return {};
            return {f.userId, f.workspaceId};
        };
        model = std::make_unique<ActivityRulesModel>(std::move(services));
        return *model;
    }

    ActivitySession *addSession(
        ActivitySession::Values values, const QString &review = QStringLiteral("unreviewed"))
    {
        if (!values.userId)
            values.userId = f.userId;
        if (!values.workspaceId)
            values.workspaceId = f.workspaceId;
        if (!values.startedAt.isValid())
            values.startedAt = f.clock.now().addSecs(-3600);
        ActivitySession *session = f.context().insert(ActivitySession::make(std::move(values)));
        session->setReviewStateRaw(review);
        if (!session->endedAt())
            session->setEndedAt(session->startedAt().addSecs(600));
        f.context().save(QStringLiteral("test session"));
        return session;
    }

    QStringList column(ActivityRowsModel *rows, const QString &role) const
    {
        QStringList values;
        for (int i = 0; i < rows->count(); ++i)
            values << rows->value(i, role).toString();
        return values;
    }
};
