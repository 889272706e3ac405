#include "localbackend/functions/AIReportFunctions.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RowAccessPolicy.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcReportFunctions, "com.fernlake.Velto.LocalBackend.Reports")

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QString noEntries = u"No time entries found for the specified date range."_s;
constexpr int maxReportDays = 366;

HttpResponse reportError(int status, const QString &message, const QString &type = {})
{
    QJsonObject body {{u"error"_s, message}};
    if (!type.isEmpty())
        body.insert(u"error_type"_s, type);
    return jsonReply(status, body);
}

/// A refusal of the request, answered as it is.
struct Refusal {
    HttpResponse response;
};

std::optional<QString> optionalText(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw Refusal {reportError(400, u"%1 must be text"_s.arg(key), u"validation"_s)};
    return value.toString();
}

bool flag(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        throw Refusal {reportError(400, u"%1 must be true or false"_s.arg(key), u"validation"_s)};
    return value.toBool();
}

std::optional<QString> uuidText(const QJsonObject &body, const QString &key)
{
    const std::optional<QString> text = optionalText(body, key);
    if (!text)
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull())
        throw Refusal {reportError(400, u"%1 is not a valid id"_s.arg(key), u"validation"_s)};
    return id.toString(QUuid::WithoutBraces);
}

QDate day(const QJsonObject &body, const QString &key)
{
    const QDate date = QDate::fromString(optionalText(body, key).value_or(QString()), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw Refusal {reportError(400, u"%1 must be a day as yyyy-MM-dd"_s.arg(key), u"validation"_s)};
    return date;
}

/// The generation the body asks for; throws a Refusal for anything malformed.
ReportOptions readRequest(const QJsonValue &json, const QString &userId, QString &requestedModel)
{
    if (!json.isObject())
        throw Refusal {reportError(400, u"The body must be a JSON object"_s, u"validation"_s)};
    const QJsonObject body = json.toObject();
    ReportOptions options;
    options.userId = userId;
    const std::optional<QString> workspace = uuidText(body, u"workspace_id"_s);
    if (!workspace)
        throw Refusal {reportError(400, u"workspace_id is required"_s, u"validation"_s)};
    options.workspaceId = *workspace;
    const QString type = optionalText(body, u"report_type"_s).value_or(QString());
    if (type != u"workspace"_s && type != u"user"_s)
        throw Refusal {reportError(400, u"report_type must be workspace or user"_s, u"validation"_s)};
    options.team = type == u"workspace"_s;
    options.zone = QTimeZone(optionalText(body, u"timezone"_s).value_or(QString()).toUtf8());
    if (!options.zone.isValid())
        throw Refusal {reportError(400, u"timezone is not a known time zone"_s, u"validation"_s)};
    options.start = day(body, u"date_start"_s);
    options.end = day(body, u"date_end"_s);
    if (options.end < options.start)
        throw Refusal {reportError(400, u"date_end is before date_start"_s, u"validation"_s)};
    if (options.days() > maxReportDays)
        throw Refusal {reportError(400, u"The date range is longer than 366 days"_s, u"validation"_s)};
    options.privacy = flag(body, u"privacy_mode"_s);
    options.deep = flag(body, u"deep_analysis"_s);
    options.hideFinancials = flag(body, u"hide_financials"_s);
    const QJsonValue version = body.value(u"template_version"_s);
    if (!version.isUndefined() && !version.isNull()) {
        if (!version.isDouble() || std::trunc(version.toDouble()) != version.toDouble())
            throw Refusal {reportError(400, u"template_version must be a whole number"_s, u"validation"_s)};
        options.templateVersion = version.toInt();
    }
    options.clientId = uuidText(body, u"client_id"_s);
    options.projectId = uuidText(body, u"project_id"_s);
    options.clientName = optionalText(body, u"client_name"_s);
    options.projectName = optionalText(body, u"project_name"_s);
    const QJsonValue personRate = body.value(u"default_hourly_rate"_s);
    if (!personRate.isUndefined() && !personRate.isNull()) {
        options.personRate = Decimal::fromJson(personRate);
        if (!options.personRate)
            throw Refusal {reportError(400, u"default_hourly_rate must be a number"_s, u"validation"_s)};
    }
    if (const std::optional<QString> locale = optionalText(body, u"locale"_s)) {
        const QLocale asked(*locale);
        if (asked.language() != QLocale::C)
            options.locale = asked;
    }
    requestedModel = optionalText(body, u"model"_s).value_or(QString());
    return options;
}

/// The currency of the workspace's money: its invoice settings' default, else USD, as in the program.
QString workspaceCurrency(Database &db, const QString &workspaceId)
{
    const SqlRows rows = db.query(
        u"SELECT default_currency FROM workspace_invoice_settings WHERE workspace_id = ?"_s, {workspaceId});
    const QString code = rows.rows.isEmpty() ? QString() : rows.rows.first().first().toString();
    return code.isEmpty() ? u"USD"_s : code;
}

/// The name of a client or project of the workspace, for a request that named it by id only.
std::optional<QString> nameOf(Database &db, const QString &table, const std::optional<QString> &id,
    const std::optional<QString> &given, const QString &workspaceId)
{
    if (given || !id)
        return given;
    // The table is one of two fixed names, never the request's.
    const SqlRows rows
        = db.query(u"SELECT name FROM %1 WHERE id = ? AND workspace_id = ?"_s.arg(table), {*id, workspaceId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return rows.rows.first().first().toString();
}

bool ownsWorkspace(Database &db, const QString &workspaceId, const QString &userId)
{
    return !db.query(
                  u"SELECT 1 FROM workspaces WHERE id = ?1 AND owner_id = ?2 UNION ALL "
                  u"SELECT 1 FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2 AND role = 'owner'"_s,
                  {workspaceId, userId})
                .rows.isEmpty();
}

QString stampAgo(qint64 seconds)
{
    return ColumnCodec::normalizeTimestamp(
        QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(Qt::ISODateWithMs));
}

/// A report that could not be written.
AIReportFunctions::Outcome failedOutcome()
{
    AIReportFunctions::Outcome outcome;
    outcome.failed = true;
    return outcome;
}

const QString systemPrompt
    = u"You write the summary of a time-tracking report. Use only the figures you are "
      u"given. Answer with one or two short paragraphs of plain prose: no headings, no "
      u"tables, no lists."_s;

} // namespace

AIReportFunctions::AIReportFunctions(const FunctionServices &services)
    : m_services(services)
    , m_model(services.settings, this)
{
}

void AIReportFunctions::interruptOpenJobs()
{
    ++m_run;
    m_services.db.query(u"UPDATE ai_report_jobs SET status = 'failed', error_message = ?, updated_at = now() "
                        u"WHERE status IN ('queued', 'running')"_s,
        {u"Report generation was interrupted."_s});
}

std::optional<qint64> AIReportFunctions::secondsToFreeSlot(const QString &userId)
{
    const LocalBackendSettings &settings = m_services.settings;
    const SqlRows recent = m_services.db.query(u"SELECT created_at FROM ai_report_jobs WHERE user_id = ? AND "
                                               u"created_at > ? ORDER BY created_at DESC"_s,
        {userId, stampAgo(settings.reportWindowSeconds)});
    if (recent.rows.size() < settings.reportGenerationsPerWindow)
        return std::nullopt;
    // The slot frees when the oldest generation that still fills the limit leaves the window.
    const QDateTime oldest
        = ReportData::instant(recent.rows.at(settings.reportGenerationsPerWindow - 1).first());
    const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(oldest.addSecs(settings.reportWindowSeconds));
    return std::max<qint64>(1, (ms + 999) / 1000);
}

void AIReportFunctions::generate(FunctionCall &call, HttpResponder responder)
{
    Database &db = m_services.db;
    const std::optional<AuthContext> caller
        = m_services.auth.contextForToken(call.request.header("x-auth-token"));
    if (!caller) {
        responder.send(reportError(401, u"Not authenticated"_s, u"auth"_s));
        return;
    }
    Generation generation;
    generation.timer.start();
    try {
        generation.options = readRequest(call.body, caller->userId, generation.requestedModel);
        ReportOptions &options = generation.options;
        if (!RowAccessPolicy::isMember(db, options.workspaceId, caller->userId))
            throw Refusal {reportError(403, u"You are not a member of this workspace"_s, u"forbidden"_s)};
        if (options.team && !ownsWorkspace(db, options.workspaceId, caller->userId))
            throw Refusal {
                reportError(403, u"Only the workspace owner can generate team reports"_s, u"forbidden"_s)};
        if (!db.query(u"SELECT 1 FROM ai_report_jobs WHERE user_id = ? AND status IN ('queued', 'running')"_s,
                   {caller->userId})
                 .rows.isEmpty())
            throw Refusal {reportError(409, u"A report is already being generated"_s, u"conflict"_s)};
        if (const std::optional<qint64> wait = secondsToFreeSlot(caller->userId)) {
            HttpResponse refused = reportError(429, u"Rate limit exceeded"_s, u"rate_limit"_s);
            refused.headers.append({"Retry-After", QByteArray::number(*wait)});
            throw Refusal {refused};
        }
        options.currency = workspaceCurrency(db, options.workspaceId);
        options.clientName
            = nameOf(db, u"clients"_s, options.clientId, options.clientName, options.workspaceId);
        options.projectName
            = nameOf(db, u"projects"_s, options.projectId, options.projectName, options.workspaceId);
    } catch (const Refusal &refusal) {
        responder.send(refusal.response);
        return;
    }

    const bool async = call.body.toObject().value(u"async_mode"_s).toBool();
    const QString jobId
        = db.query(u"INSERT INTO ai_report_jobs (user_id, workspace_id, status, async) VALUES "
                   u"(?, ?, ?, ?) RETURNING id"_s,
                {caller->userId, generation.options.workspaceId, async ? u"queued"_s : u"running"_s, async})
              .rows.first()
              .first()
              .toString();
    if (async) {
        const QString model
            = m_model.isConfigured() ? m_model.modelFor(generation.requestedModel) : u"local-composer"_s;
        responder.send(jsonReply(202,
            QJsonObject {{u"job_id"_s, jobId}, {u"polling_url"_s, u"/functions/v1/ai-report-jobs/"_s + jobId},
                {u"cost_breakdown"_s, QJsonObject {{u"total_cost"_s, 0}, {u"model"_s, model}}},
                {u"actual_model_used"_s, model}, {u"was_model_fallback"_s, false}}));
        const int run = m_run;
        QTimer::singleShot(m_services.settings.reportJobQueuedMs, this,
            [this, jobId, generation, run] { advanceJob(jobId, generation, run); });
        return;
    }
    produce(generation, [this, jobId, responder](Outcome outcome) mutable {
        finishJob(jobId, outcome);
        if (outcome.failed) {
            responder.send(reportError(500, u"Report generation failed."_s, u"server"_s));
            return;
        }
        if (outcome.empty) {
            responder.send(jsonReply(200, QJsonObject {{u"message"_s, noEntries}}));
            return;
        }
        responder.send(jsonReply(200,
            QJsonObject {{u"report"_s, outcome.row}, {u"cost_breakdown"_s, outcome.costBreakdown},
                {u"actual_model_used"_s, outcome.actualModel}, {u"was_model_fallback"_s, outcome.fallback}}));
    });
}

void AIReportFunctions::advanceJob(const QString &jobId, Generation generation, int run)
{
    if (run != m_run)
        return;
    try {
        m_services.db.query(
            u"UPDATE ai_report_jobs SET status = 'running', progress_pct = 50, updated_at = now() "
            u"WHERE id = ? AND status = 'queued'"_s,
            {jobId});
    } catch (const SqlException &) {
        return;
    }
    QTimer::singleShot(m_services.settings.reportJobRunningMs, this, [this, jobId, generation, run] {
        if (run != m_run)
            return;
        produce(generation, [this, jobId, run](Outcome outcome) {
            if (run == m_run)
                finishJob(jobId, outcome);
        });
    });
}

void AIReportFunctions::finishJob(const QString &jobId, const Outcome &outcome)
{
    const QVariant reportId = outcome.empty ? QVariant() : QVariant(outcome.row.value(u"id"_s).toString());
    const QVariant error = outcome.failed ? QVariant(u"Report generation failed."_s)
        : outcome.empty                   ? QVariant(noEntries)
                                          : QVariant();
    try {
        m_services.db.query(
            u"UPDATE ai_report_jobs SET status = ?, progress_pct = 100, report_id = ?, "
            u"error_message = ?, updated_at = now() WHERE id = ? AND status IN ('queued', 'running')"_s,
            {outcome.failed ? u"failed"_s : u"completed"_s, reportId, error, jobId});
    } catch (const SqlException &) {
        // The backend stopped meanwhile; its next start fails the job.
    }
}

void AIReportFunctions::produce(const Generation &generation, std::function<void(Outcome)> done)
{
    ComposedReport composed;
    try {
        composed = ReportComposer::compose(
            ReportData::read(m_services.db, generation.options), generation.options);
    } catch (const SqlException &error) {
        qCWarning(lcReportFunctions) << "cannot read the entries:" << error.message;
        return done(failedOutcome());
    }
    if (composed.empty)
        return done(Outcome {});
    if (!m_model.isConfigured())
        return done(storeOrFail(generation, composed, composed.prose, std::nullopt));
    const QString model = m_model.modelFor(generation.requestedModel);
    const QString figures = QString::fromUtf8(QJsonDocument(composed.figures).toJson(QJsonDocument::Compact));
    QPointer<AIReportFunctions> self(this);
    const int run = m_run;
    m_model.complete(model, systemPrompt, figures,
        [self, generation, composed, done = std::move(done), run](std::optional<ChatCompletion> reply) {
            if (!self || run != self->m_run)
                return;
            done(self->storeOrFail(generation, composed, reply ? reply->content : composed.prose, reply));
        });
}

AIReportFunctions::Outcome AIReportFunctions::storeOrFail(const Generation &generation,
    const ComposedReport &composed, const QString &prose, const std::optional<ChatCompletion> &reply)
{
    try {
        return store(generation, composed, prose, reply);
    } catch (const SqlException &error) {
        qCWarning(lcReportFunctions) << "cannot store the report:" << error.message;
        return failedOutcome();
    }
}

AIReportFunctions::Outcome AIReportFunctions::store(const Generation &generation,
    const ComposedReport &composed, const QString &prose, const std::optional<ChatCompletion> &reply)
{
    Database &db = m_services.db;
    const ReportOptions &options = generation.options;
    ComposedReport written = composed;
    written.prose = prose;
    const double inputCost = reply ? m_model.inputCost(*reply) : 0;
    const double outputCost = reply ? m_model.outputCost(*reply) : 0;
    Outcome outcome;
    outcome.empty = false;
    // Asked and not answered: the composer's prose stands in.
    outcome.fallback = m_model.isConfigured() && !reply;
    outcome.actualModel = reply ? reply->model : u"local-composer"_s;
    const QString requested = generation.requestedModel.isEmpty() ? u"default"_s : generation.requestedModel;
    const QVariant nothing;
    const QString id
        = db.query(u"INSERT INTO ai_reports (workspace_id, user_id, report_type, title, content, summary, "
                   u"date_start, date_end, client_id, client_name, project_id, project_name, model_used, "
                   u"generation_ms, input_tokens, output_tokens, estimated_cost, is_deep_analysis, "
                   u"privacy_mode, "
                   u"template_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                   u"RETURNING id"_s,
                {options.workspaceId, options.userId, options.team ? u"workspace"_s : u"user"_s,
                    written.title, written.content(), written.summary(), options.start.toString(Qt::ISODate),
                    options.end.toString(Qt::ISODate),
                    options.clientId ? QVariant(*options.clientId) : nothing,
                    options.clientName ? QVariant(*options.clientName) : nothing,
                    options.projectId ? QVariant(*options.projectId) : nothing,
                    options.projectName ? QVariant(*options.projectName) : nothing, requested,
                    generation.timer.elapsed(), reply ? reply->promptTokens : 0,
                    reply ? reply->completionTokens : 0, inputCost + outputCost, options.deep,
                    options.privacy, options.templateVersion})
              .rows.first()
              .first()
              .toString();
    const TableSchema *table = m_services.schema.table(u"ai_reports"_s);
    const SqlRows stored = db.query(u"SELECT * FROM ai_reports WHERE id = ?"_s, {id});
    for (qsizetype i = 0; i < stored.columns.size(); ++i) {
        if (const ColumnInfo *column = table->column(stored.columns.at(i)))
            outcome.row.insert(column->name, ColumnCodec::toJson(*column, stored.rows.first().at(i)));
    }
    outcome.costBreakdown = QJsonObject {{u"input_tokens"_s, reply ? reply->promptTokens : 0},
        {u"output_tokens"_s, reply ? reply->completionTokens : 0}, {u"input_cost"_s, inputCost},
        {u"output_cost"_s, outputCost}, {u"total_cost"_s, inputCost + outputCost},
        {u"model"_s, outcome.actualModel}};
    return outcome;
}

void AIReportFunctions::jobStatus(FunctionCall &call, HttpResponder responder)
{
    const std::optional<AuthContext> caller
        = m_services.auth.contextForToken(call.request.header("x-auth-token"));
    if (!caller) {
        responder.send(reportError(401, u"Not authenticated"_s, u"auth"_s));
        return;
    }
    const QUuid id = QUuid::fromString(call.request.path.section(u'/', 4, 4));
    const SqlRows rows = id.isNull()
        ? SqlRows {}
        : m_services.db.query(u"SELECT status, progress_pct, error_message, report_id "
                              u"FROM ai_report_jobs WHERE id = ? AND user_id = ?"_s,
            {id.toString(QUuid::WithoutBraces), caller->userId});
    if (rows.rows.isEmpty()) {
        responder.send(reportError(404, u"Job not found"_s));
        return;
    }
    const QVariantList &job = rows.rows.first();
    QJsonObject status {{u"status"_s, job.at(0).toString()}, {u"progress_pct"_s, job.at(1).toInt()}};
    if (!job.at(2).isNull())
        status.insert(u"error_message"_s, job.at(2).toString());
    if (!job.at(3).isNull())
        status.insert(u"report_id"_s, job.at(3).toString());
    responder.send(jsonReply(200, QJsonObject {{u"status"_s, status}}));
}

void registerAIReportFunctions(FunctionRegistry &registry)
{
    auto reports = registry.keep(std::make_shared<AIReportFunctions>(registry.services()));
    AIReportFunctions *functions = reports.get();
    registry.add(u"generate-ai-report"_s,
        [functions](FunctionCall &call, HttpResponder responder) { functions->generate(call, responder); });
    registry.add(u"ai-report-jobs"_s,
        [functions](FunctionCall &call, HttpResponder responder) { functions->jobStatus(call, responder); });
    registry.onStart([functions] { functions->interruptOpenJobs(); });
}

} // namespace localbackend
