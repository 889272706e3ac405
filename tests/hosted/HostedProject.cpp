#include "HostedProject.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *projectServiceRoleKey = "test-service-role-key";
constexpr const char *projectMailSender = "Velto <billing@velto.test>";

/// The seeded rows, parent first, each with the person who writes it.
struct ProjectSeedRow {
    const char *table;
    const char *writer;
    const char *values;
};

const ProjectSeedRow projectWorkspaceRows[] = {
    {"workspaces", "owner", R"({"id":"{W}","name":"Studio","owner_id":"{owner}"})"},
    {"workspace_members", "owner", R"({"workspace_id":"{W}","user_id":"{owner}","role":"owner"})"},
    {"workspaces", "outsider", R"({"id":"{W2}","name":"Elsewhere","owner_id":"{outsider}"})"},
    {"workspace_members", "outsider", R"({"workspace_id":"{W2}","user_id":"{outsider}","role":"owner"})"},
};
/// People join {W} by invitation, as people do.
const std::pair<const char *, const char *> projectJoiners[]
    = {{"admin", "admin"}, {"member", "member"}, {"leaver", "member"}};

const ProjectSeedRow projectDataRows[] = {
    {"workspace_invites", "owner",
        R"({"id":"{iP}","workspace_id":"{W}","email":"pending@example.com","role":"member"})"},
    {"clients", "owner",
        R"({"id":"{cA}","workspace_id":"{W}","name":"Acme Bakery","email":"billing@acme.test","default_rate":85})"},
    {"clients", "owner", R"({"id":"{cN}","workspace_id":"{W}","name":"Northwind"})"},
    {"clients", "outsider", R"({"id":"{cX}","workspace_id":"{W2}","name":"Far Away"})"},
    {"projects", "owner",
        R"({"id":"{pA}","workspace_id":"{W}","client_id":"{cA}","name":"Website","color_hex":"#336699"})"},
    {"projects", "owner",
        R"({"id":"{pN}","workspace_id":"{W}","client_id":"{cN}","name":"Brand","color_hex":"#993366"})"},
    {"tasks", "owner",
        R"({"id":"{tA}","workspace_id":"{W}","project_id":"{pA}","user_id":"{owner}","name":"Homepage"})"},
    {"tasks", "owner",
        R"({"id":"{tB}","workspace_id":"{W}","project_id":"{pN}","user_id":"{owner}","name":"Logo"})"},
    {"time_entries", "owner",
        R"({"id":"{eO1}","user_id":"{owner}","workspace_id":"{W}","project_id":"{pA}","task_id":"{tA}",)"
        R"("started_at":"{T-2d}","ended_at":"{T-2d+2h}","duration_seconds":7200,"is_billable":true,)"
        R"("hourly_rate":85,"note":"Hero layout"})"},
    {"time_entries", "owner",
        R"({"id":"{eO2}","user_id":"{owner}","workspace_id":"{W}","project_id":"{pN}","task_id":"{tB}",)"
        R"("started_at":"{T-5d}","ended_at":"{T-5d+90m}","duration_seconds":5400,"is_billable":true,)"
        R"("note":"Sketches"})"},
    {"time_entries", "owner",
        R"({"id":"{eO3}","user_id":"{owner}","workspace_id":"{W}","project_id":"{pA}","task_id":"{tA}",)"
        R"("started_at":"{T-40d}","ended_at":"{T-40d+1h}","duration_seconds":3600,"is_billable":true})"},
    {"time_entries", "owner",
        R"({"id":"{eO4}","user_id":"{owner}","workspace_id":"{W}","project_id":"{pA}",)"
        R"("started_at":"{T-1d}","ended_at":"{T-1d+30m}","duration_seconds":1800,"is_billable":false})"},
    {"time_entries", "member",
        R"({"id":"{eM1}","user_id":"{member}","workspace_id":"{W}","project_id":"{pA}","task_id":"{tA}",)"
        R"("started_at":"{T-3d}","ended_at":"{T-3d+1h}","duration_seconds":3600,"is_billable":true})"},
    {"time_entries", "outsider",
        R"({"id":"{eX1}","user_id":"{outsider}","workspace_id":"{W2}",)"
        R"("started_at":"{T-2d}","ended_at":"{T-2d+1h}","duration_seconds":3600})"},
    {"workspace_invoice_settings", "owner", R"({"id":"{sW}","workspace_id":"{W}"})"},
    {"invoices", "owner",
        R"({"id":"{vS}","workspace_id":"{W}","client_id":"{cA}","invoice_number":"7","status":"sent",)"
        R"("issued_at":"{T-40d}","due_at":"{T-10d-12h}","subtotal":1278.41133,"total":1278.41133,)"
        R"("currency":"USD"})"},
    {"invoices", "owner",
        R"({"id":"{vP}","workspace_id":"{W}","client_id":"{cA}","invoice_number":"6","status":"paid",)"
        R"("issued_at":"{T-40d}","due_at":"{T-20d}","total":90,"currency":"USD"})"},
    {"invoices", "owner",
        R"({"id":"{vD}","workspace_id":"{W}","client_id":"{cN}","status":"draft","total":5,"currency":"EUR"})"},
    {"invoice_payments", "owner", R"({"id":"{yS}","invoice_id":"{vS}","amount":500,"paid_at":"{T-5d}"})"},
    {"invoice_payments", "owner", R"({"id":"{yP}","invoice_id":"{vP}","amount":90,"paid_at":"{T-20d}"})"},
    {"ai_reports", "owner",
        R"({"id":"{aO}","user_id":"{owner}","workspace_id":"{W}","report_type":"user","title":"Week <one>",)"
        R"("content":"## Summary\n\nFish & chips.","date_start":"2026-03-02","date_end":"2026-03-08",)"
        R"("model_used":"default"})"},
    {"ai_reports", "owner",
        R"({"id":"{aA}","user_id":"{owner}","workspace_id":"{W}","report_type":"user","title":"Old",)"
        R"("content":"Gone","date_start":"2026-02-02","date_end":"2026-02-08","model_used":"default",)"
        R"("is_archived":true})"},
};

/// Share links, written as only the procedure writes them: token text, report, expiry.
struct ProjectSharedLink {
    const char *token;
    const char *report;
    const char *expires;
};
const ProjectSharedLink projectSharedLinks[] = {{"shared-token-valid", "aO", "2099-01-01T00:00:00.000+00:00"},
    {"shared-token-expired", "aO", "2001-01-01T00:00:00.000+00:00"},
    {"shared-token-archived", "aA", "2099-01-01T00:00:00.000+00:00"}};

QJsonObject projectJson(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString projectCompact(const QJsonObject &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QString projectStamp(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

Answer projectWaitFor(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(30000))
        qWarning() << "no answer from" << reply->url();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.location = reply->rawHeader("Location");
    answer.retryAfter = reply->rawHeader("Retry-After");
    reply->deleteLater();
    return answer;
}

QNetworkAccessManager &projectNetwork()
{
    static QNetworkAccessManager manager;
    return manager;
}

} // namespace

HostedProject::HostedProject()
    : HostedProject(Services {})
{
}

HostedProject::HostedProject(Services services)
{
    m_database = std::make_unique<HostedDatabase>();
    if (!m_database->error().isEmpty()) {
        m_error = m_database->error();
        return;
    }
    localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.serviceRoleKey = projectServiceRoleKey;
    settings.chatPieceDelayMs = 0;
    settings.invoiceMailDelayMs = 0;
    m_local = std::make_unique<LocalBackendFixture>(settings);

    m_mail.setResponse(200, R"({"id":"mail-1"})");
    m_payments.setResponseFor("/v1/account_links", 200, R"({"url":"https://connect.payments.test/setup/1"})");
    m_payments.setResponseFor("/v1/checkout/sessions", 200, R"({"url":"https://pay.payments.test/c/1"})");
    m_payments.setResponseFor(
        "/v1/accounts", 200, R"({"id":"acct_hosted_1","details_submitted":true,"charges_enabled":true})");

    const QString backend = m_local->backend().url().toString();
    QMap<QString, QString> environment {
        {u"SUPABASE_URL"_s, backend},
        {u"SUPABASE_ANON_KEY"_s, QString::fromLatin1(LocalBackendFixture::anonKey)},
        {u"SUPABASE_SERVICE_ROLE_KEY"_s, QString::fromLatin1(projectServiceRoleKey)},
        {u"SUPABASE_DB_URL"_s, m_database->url()},
        {u"GATEWAY_JWT_SECRET"_s, QString::fromUtf8(settings.jwtSecret)},
        {u"MAIL_FROM"_s, QString::fromLatin1(projectMailSender)},
        {u"MAIL_API_URL"_s, m_mail.url(u"/emails"_s).toString()},
        {u"MAIL_API_KEY"_s, u"mail-key"_s},
        {u"STRIPE_SECRET_KEY"_s, u"sk_test_platform"_s},
        {u"STRIPE_API_BASE"_s, m_payments.url(QString()).toString()},
        {u"LINEAR_CLIENT_ID"_s, u"linear-client"_s},
        {u"LINEAR_CLIENT_SECRET"_s, u"linear-secret"_s},
        {u"LINEAR_API_BASE"_s, m_providers.linearUrl().toString()},
        {u"LINEAR_AUTHORIZE_URL"_s, m_providers.linearUrl().toString() + u"/oauth/authorize"_s},
        {u"ASANA_CLIENT_ID"_s, u"asana-client"_s},
        {u"ASANA_CLIENT_SECRET"_s, u"asana-secret"_s},
        {u"ASANA_BASE"_s, m_providers.asanaUrl().toString()},
    };
    if (services.smtp) {
        environment.remove(u"MAIL_API_URL"_s);
        environment.insert(u"SMTP_URL"_s, m_smtp.url().toString());
    }
    if (services.model.isValid())
        environment.insert(u"LLM_URL"_s, services.model.toString());
    m_runtime = std::make_unique<EdgeRuntime>(environment);
    if (!m_runtime->error().isEmpty()) {
        m_error = m_runtime->error();
        return;
    }
    seed();
}

QString HostedProject::expand(QString text) const
{
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it)
        text.replace(u'{' + it.key() + u'}', it.value());
    return text;
}

bool HostedProject::seedRow(const QString &table, const QString &writer, const QString &values)
{
    const QJsonObject row = projectJson(expand(values));
    const Answer written = call(true, "POST", u"/rest/v1/"_s + table, writer, CallerForm::Bearer,
        QJsonDocument(row).toJson(QJsonDocument::Compact));
    if (written.status != 201) {
        m_error = u"local %1: %2"_s.arg(table, QString::fromUtf8(written.body));
        return false;
    }
    // Only the given columns, so the others take their defaults as a REST insert does.
    QStringList selected;
    for (const QString &column : row.keys())
        selected << u"r."_s + column;
    const SqlOutcome hosted = m_database->asSuperuser(
        u"INSERT INTO public.%1 (%2) SELECT %3 FROM json_populate_record(NULL::public.%1, ?::json) r"_s.arg(
            table, row.keys().join(u", "_s), selected.join(u", "_s)),
        {projectCompact(row)});
    if (!hosted.ok)
        m_error = u"hosted %1: %2"_s.arg(table, hosted.message);
    return hosted.ok;
}

void HostedProject::seed()
{
    for (const char *person : {"owner", "admin", "member", "outsider", "leaver"}) {
        const QString email = QString::fromLatin1(person) + u"@hosted.test"_s;
        const QJsonObject session = m_local->signUp(email);
        const QString id = LocalBackendFixture::userId(session);
        if (id.isEmpty()) {
            m_error = u"no sign-up for "_s + email;
            return;
        }
        // Invitations are accepted by proven addresses only.
        m_local->proveAddress(email);
        m_tokens.insert(QString::fromLatin1(person), LocalBackendFixture::accessToken(session));
        m_ids.insert(QString::fromLatin1(person), id);
        m_database->addUser(QUuid::fromString(id), email);
    }
    for (const char *name : {"W", "W2", "iP", "cA", "cN", "cX", "pA", "pN", "tA", "tB", "eO1", "eO2", "eO3",
             "eO4", "eM1", "eX1", "sW", "vS", "vP", "vD", "yS", "yP", "aO", "aA"})
        m_ids.insert(QString::fromLatin1(name), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_ids.insert(u"WUPPER"_s, m_ids.value(u"W"_s).toUpper());
    // Times on the hour, far enough from now that a few seconds between the two sides change nothing.
    QDateTime hour = QDateTime::currentDateTimeUtc();
    hour.setTime(QTime(hour.time().hour(), 0));
    for (int days : {1, 2, 3, 5, 20, 40})
        m_ids.insert(u"T-%1d"_s.arg(days), projectStamp(hour.addDays(-days)));
    m_ids.insert(u"T-2d+2h"_s, projectStamp(hour.addDays(-2).addSecs(7200)));
    m_ids.insert(u"T-5d+90m"_s, projectStamp(hour.addDays(-5).addSecs(5400)));
    m_ids.insert(u"T-40d+1h"_s, projectStamp(hour.addDays(-40).addSecs(3600)));
    m_ids.insert(u"T-1d+30m"_s, projectStamp(hour.addDays(-1).addSecs(1800)));
    m_ids.insert(u"T-3d+1h"_s, projectStamp(hour.addDays(-3).addSecs(3600)));
    m_ids.insert(u"T-2d+1h"_s, projectStamp(hour.addDays(-2).addSecs(3600)));
    m_ids.insert(u"T-10d-12h"_s, projectStamp(hour.addDays(-10).addSecs(-12 * 3600)));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    for (int days = 0; days <= 14; ++days)
        m_ids.insert(u"D-%1"_s.arg(days), today.addDays(-days).toString(Qt::ISODate));

    for (const ProjectSeedRow &row : projectWorkspaceRows) {
        if (!seedRow(QString::fromLatin1(row.table), QString::fromLatin1(row.writer),
                QString::fromUtf8(row.values)))
            return;
    }
    for (const auto &[person, role] : projectJoiners) {
        const QString email = QString::fromLatin1(person) + u"@hosted.test"_s;
        const Answer invited
            = call(true, "POST", u"/rest/v1/workspace_invites"_s, u"owner"_s, CallerForm::Bearer,
                expand(u"{\"workspace_id\":\"{W}\",\"email\":\"%1\",\"role\":\"%2\"}"_s.arg(
                           email, QString::fromLatin1(role)))
                    .toUtf8());
        const Answer accepted
            = call(true, "POST", u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s,
                QString::fromLatin1(person), CallerForm::Bearer, "{}");
        if (invited.status != 201 || accepted.status != 200) {
            m_error = u"joining failed: "_s + QString::fromUtf8(invited.body + accepted.body);
            return;
        }
        const SqlOutcome joined = m_database->asSuperuser(
            u"INSERT INTO public.workspace_members (workspace_id, user_id, role) VALUES (?, ?, ?)"_s,
            {m_ids.value(u"W"_s), m_ids.value(QString::fromLatin1(person)), QString::fromLatin1(role)});
        if (!joined.ok) {
            m_error = joined.message;
            return;
        }
    }
    for (const ProjectSeedRow &row : projectDataRows) {
        if (!seedRow(QString::fromLatin1(row.table), QString::fromLatin1(row.writer),
                QString::fromUtf8(row.values)))
            return;
    }
    for (const ProjectSharedLink &link : projectSharedLinks) {
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(link.token), QCryptographicHash::Sha256).toHex());
        const QVariantList values {QUuid::createUuid().toString(QUuid::WithoutBraces), hash,
            m_ids.value(QString::fromLatin1(link.report)), m_ids.value(u"W"_s), m_ids.value(u"owner"_s),
            QString::fromLatin1(link.expires)};
        const QString insert
            = u"INSERT INTO %1 (id, token_hash, report_id, workspace_id, created_by, expires_at)"
              u" VALUES (?, ?, ?, ?, ?, ?)"_s;
        m_local->backend().database().query(insert.arg(u"ai_report_sharing_tokens"_s), values);
        const SqlOutcome hosted
            = m_database->asSuperuser(insert.arg(u"public.ai_report_sharing_tokens"_s), values);
        if (!hosted.ok) {
            m_error = hosted.message;
            return;
        }
    }
}

Answer HostedProject::call(bool local, const QByteArray &method, const QString &pathAndQuery,
    const QString &person, CallerForm form, const QByteArray &body)
{
    const QUrl base = local ? m_local->backend().url() : m_runtime->url();
    QNetworkRequest request(QUrl(base.toString() + pathAndQuery));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray anon = LocalBackendFixture::anonKey;
    QByteArray user = m_tokens.value(person).toUtf8();
    if (person == u"forged"_s) {
        // A token of the right shape, signed with another secret.
        const QByteArray genuine = m_tokens.value(u"owner"_s).toUtf8();
        user = genuine.left(genuine.lastIndexOf('.') + 1) + "Zm9yZ2VkLXNpZ25hdHVyZQ";
    }
    switch (form) {
    case CallerForm::Bearer:
        request.setRawHeader("apikey", anon);
        request.setRawHeader("Authorization", "Bearer " + (user.isEmpty() ? anon : user));
        break;
    case CallerForm::Header:
        request.setRawHeader("apikey", anon);
        request.setRawHeader("Authorization", "Bearer " + anon);
        if (!user.isEmpty())
            request.setRawHeader("X-Auth-Token", user);
        break;
    case CallerForm::Browser:
        break;
    }
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    return projectWaitFor(method == "GET" ? projectNetwork().get(request)
                                          : projectNetwork().sendCustomRequest(request, method, body));
}

Answer HostedProject::open(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return projectWaitFor(projectNetwork().get(request));
}

Answer HostedProject::submit(const QUrl &address, const QByteArray &form)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    return projectWaitFor(projectNetwork().post(request, form));
}
