#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr qint64 onboardingPageSeconds = 600;

HttpResponse onboardingPage(int status, const QString &title, const QString &text)
{
    const QString html
        = u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
          u"<body>\n<h1>%1</h1>\n<p>%2</p>\n</body></html>\n"_s.arg(
              title.toHtmlEscaped(), text.toHtmlEscaped());
    return {status,
        {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"},
            {"Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'"},
            {"X-Frame-Options", "DENY"}, {"Referrer-Policy", "no-referrer"}},
        html.toUtf8()};
}

/// "stripe-connect-onboarding": the payments account of a workspace, stood in for by a one-time
/// page on this backend. Opening the page (valid ten minutes) connects the workspace to the account
/// "acct_local_" and the first eight hex digits of its id; nothing leaves the machine.
class StripeOnboarding {
public:
    explicit StripeOnboarding(const FunctionServices &services)
        : m_services(services)
    {
    }

    void handle(FunctionCall &call, HttpResponder responder)
    {
        const QString rest = call.request.path.mid(u"/functions/v1/stripe-connect-onboarding"_s.size());
        responder.send(rest == u"/return"_s ? openPage(call) : start(call));
    }

private:
    struct Pending {
        QString workspaceId;
        QDateTime expiresAt;
    };

    HttpResponse start(FunctionCall &call)
    {
        if (!call.context.isUser())
            return jsonReply(401, QJsonObject {{u"error"_s, u"Not authenticated"_s}});
        if (call.request.method != "POST")
            return jsonReply(405, QJsonObject {{u"error"_s, u"Method not allowed"_s}});
        const QUuid id = QUuid::fromString(call.body.toObject().value(u"workspace_id"_s).toString());
        if (id.isNull())
            return jsonReply(400, QJsonObject {{u"error"_s, u"workspace_id must be an id"_s}});
        const QString workspaceId = id.toString(QUuid::WithoutBraces).toLower();
        const SqlRows roles
            = call.db.query(u"SELECT role FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2 "
                            u"UNION ALL SELECT 'owner' FROM workspaces WHERE id = ?1 AND owner_id = ?2"_s,
                {workspaceId, call.context.userId});
        bool manager = false;
        for (const QVariantList &row : roles.rows)
            manager = manager || row.value(0) == u"owner"_s || row.value(0) == u"admin"_s;
        if (!manager)
            return jsonReply(
                403, QJsonObject {{u"error"_s, u"Only owners and admins can set up payments"_s}});
        QByteArray token(24, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), token.size() / 4);
        const QString key = QString::fromLatin1(
            token.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        m_pending.insert(key, {workspaceId, QDateTime::currentDateTimeUtc().addSecs(onboardingPageSeconds)});
        QString host = QString::fromUtf8(call.request.header("host"));
        if (host.isEmpty())
            host = u"127.0.0.1"_s;
        const QString url
            = u"http://"_s + host + u"/functions/v1/stripe-connect-onboarding/return?token="_s + key;
        return jsonReply(200, QJsonObject {{u"url"_s, url}});
    }

    HttpResponse openPage(FunctionCall &call)
    {
        const QString key = call.request.queryValue(u"token"_s);
        const Pending pending = m_pending.take(key);
        if (pending.workspaceId.isEmpty() || pending.expiresAt < QDateTime::currentDateTimeUtc())
            return onboardingPage(
                410, u"Link expired"_s, u"This setup link was used or has expired. Start again in Velto."_s);
        const QString account = u"acct_local_"_s + QString(pending.workspaceId).remove(u'-').left(8);
        call.db.query(
            u"INSERT INTO workspace_invoice_settings (workspace_id, stripe_connected_account_id) VALUES (?1, "
            u"?2) "
            u"ON CONFLICT (workspace_id) DO UPDATE SET stripe_connected_account_id = ?2, updated_at = now()"_s,
            {pending.workspaceId, account});
        return onboardingPage(200, u"Stripe payments connected"_s,
            u"The workspace now receives invoice payments in the account %1 (a local stand-in). "
            u"You can close this page and return to Velto."_s.arg(account));
    }

    const FunctionServices &m_services;
    QHash<QString, Pending> m_pending;
};

} // namespace

void registerStripeOnboarding(FunctionRegistry &registry)
{
    auto onboarding = registry.keep(std::make_shared<StripeOnboarding>(registry.services()));
    registry.add(u"stripe-connect-onboarding"_s, [onboarding](FunctionCall &call, HttpResponder responder) {
        onboarding->handle(call, std::move(responder));
    });
}

} // namespace localbackend
