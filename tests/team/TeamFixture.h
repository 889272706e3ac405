#pragma once

// The local backend with the workspace "Studio": Ann owns it, Bo is an admin, Cy a member; Dee
// owns "Elsewhere". One person signed in through the session controller, and the Workspace
// screen's models over the real backend calls.
#include "AwaitBlocking.h"
#include "backend/AuthTestHarness.h"
#include "invoices/sending/StripeService.h"
#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"
#include "team/TeamService.h"
#include "team/views/TeamIntegrationsModel.h"
#include "team/views/TeamMembersModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

/// Records the pages the screen would open.
class RecordingBrowser final : public BrowserOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

struct TeamFixture {
    static inline const QString annEmail = QStringLiteral("ann@example.com");
    static inline const QString boEmail = QStringLiteral("bo@example.com");
    static inline const QString cyEmail = QStringLiteral("cy@example.com");
    static inline const QString deeEmail = QStringLiteral("dee@example.com");

    AuthTestHarness auth;
    QString annId = auth.createUser(annEmail);
    QString boId = auth.createUser(boEmail);
    QString cyId = auth.createUser(cyEmail);
    QString deeId = auth.createUser(deeEmail);
    QString studioId = auth.createWorkspace(annId, QStringLiteral("Studio"));
    QString elsewhereId = auth.createWorkspace(deeId, QStringLiteral("Elsewhere"));
    TeamService service {auth.client()};
    SessionScope scope {std::nullopt, QUuid::fromString(studioId)};
    RecordingBrowser browser;
    AppActivation activation;
    StripeService stripe {auth.client()};

    TeamFixture()
    {
        auth.addMember(studioId, boId, QStringLiteral("admin"), QStringLiteral("2026-02-01T00:00:00.000Z"));
        auth.addMember(studioId, cyId, QStringLiteral("member"), QStringLiteral("2026-02-02T00:00:00.000Z"));
    }

    /// Signs in and waits until the controller knows the workspace and the role.
    void signIn(const QString &email)
    {
        auth.signIn(email);
        QTRY_VERIFY(auth.controller().workspaceId().has_value() && auth.controller().userRole().has_value());
    }

    TeamContext context()
    {
        return {&service, &auth.controller(), [this] { return scope; }};
    }

    std::unique_ptr<TeamMembersModel> members() { return std::make_unique<TeamMembersModel>(context()); }

    std::unique_ptr<TeamIntegrationsModel> integrations()
    {
        return std::make_unique<TeamIntegrationsModel>(
            context(), TeamIntegrationsModel::Services {&stripe, &browser, &activation, nullptr, nullptr});
    }

    /// A hook of Studio stored directly; returns its id.
    QString addHook(const QString &url, const QStringList &events, bool active = true,
        const QString &createdAt = QStringLiteral("2026-12-01T09:00:00.000Z"), const QString &workspace = {})
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auth.backend().database().query(
            QStringLiteral("INSERT INTO webhook_subscriptions (id, workspace_id, url, events, is_active, "
                           "created_at) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, workspace.isEmpty() ? studioId : workspace, url,
                QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(events)).toJson(QJsonDocument::Compact)),
                active, createdAt});
        return id;
    }

    /// A recorded attempt of a hook.
    void addAttempt(const QString &hookId, const QString &status, const QVariant &code, const QVariant &error,
        const QString &attemptedAt, const QString &event = QStringLiteral("time_entry.stopped"))
    {
        auth.backend().database().query(
            QStringLiteral(
                "INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, "
                "status, response_status_code, error_message, attempted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QUuid::createUuid().toString(QUuid::WithoutBraces), hookId, studioId, event, status, code, error,
                attemptedAt});
    }

    /// Makes the backend answer the function `name` with this status and body.
    void script(const QString &name, int status, const QByteArray &body, QList<QByteArray> *bodies = nullptr)
    {
        auth.backend().functions().add(name,
            [status, body, bodies](localbackend::FunctionCall &call, localbackend::HttpResponder responder) {
                if (bodies)
                    bodies->append(call.request.body);
                responder.send({status, {{"Content-Type", "application/json"}}, body});
            });
    }
};
