#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/functions/ClientInsightsInvoices.h"
#include "localbackend/functions/ReportData.h"

#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr int insightDays = 30;

HttpResponse insightsError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

/// A UUID member of the body, as stored (lower case); none when absent or not an id.
std::optional<QString> insightsUuid(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!value.isString())
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull())
        return std::nullopt;
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString insightsHours(qint64 seconds)
{
    return QString::number(double(seconds) / 3600.0, 'f', 1);
}

/// One paragraph from the rows the caller may read: the client's last 30 days of finished
/// entries in the workspace, its projects and tasks, and its busiest project.
QString composeInsight(Database &db, const QString &workspaceId, const QString &clientId, const QString &name)
{
    const SqlRows projects = db.query(
        u"SELECT id, name FROM projects WHERE workspace_id = ? AND client_id = ? AND is_archived = 0"_s,
        {workspaceId, clientId});
    const qint64 tasks
        = db.query(u"SELECT COUNT(*) FROM tasks WHERE workspace_id = ? AND project_id IN "
                   u"(SELECT id FROM projects WHERE client_id = ? AND is_archived = 0) AND is_archived = 0"_s,
                {workspaceId, clientId})
              .rows.value(0)
              .value(0)
              .toLongLong();

    ReportOptions options;
    options.workspaceId = workspaceId;
    options.team = true;
    options.zone = QTimeZone::utc();
    options.end = QDateTime::currentDateTimeUtc().date();
    options.start = options.end.addDays(-(insightDays - 1));
    options.clientId = clientId;
    const ReportData data = ReportData::read(db, options);

    qint64 seconds = 0;
    QHash<QString, qint64> byProject;
    QHash<QString, QString> projectNames;
    QSet<QString> activeDays;
    for (const ReportEntry &entry : data.entries) {
        seconds += entry.seconds;
        byProject[entry.projectId] += entry.seconds;
        projectNames.insert(entry.projectId, entry.projectName);
        activeDays.insert(entry.day.toString(Qt::ISODate));
    }
    const QString projectText = u"%1 active project%2 and %3 open task%4"_s.arg(projects.rows.size())
                                    .arg(projects.rows.size() == 1 ? QString() : u"s"_s)
                                    .arg(tasks)
                                    .arg(tasks == 1 ? QString() : u"s"_s);
    if (seconds == 0) {
        return u"No time was tracked for %1 in the last %2 days. The client has %3; a short check-in may "
               u"show whether work is paused or simply not being tracked."_s.arg(name)
                   .arg(insightDays)
                   .arg(projectText);
    }
    const auto busiest = std::max_element(byProject.cbegin(), byProject.cend());
    QString text
        = u"Over the last %1 days, %2 hours were tracked for %3 on %4 day%5, across %6."_s.arg(insightDays)
              .arg(insightsHours(seconds), name)
              .arg(activeDays.size())
              .arg(activeDays.size() == 1 ? QString() : u"s"_s)
              .arg(projectText);
    if (!projectNames.value(busiest.key()).isEmpty()) {
        const int share = int(qRound64(100.0 * double(busiest.value()) / double(seconds)));
        text += u" %1 took the most time (%2 h, %3% of the total)."_s.arg(
            projectNames.value(busiest.key()), insightsHours(busiest.value()), QString::number(share));
    }
    if (data.previousSeconds > 0) {
        const double change = double(seconds - data.previousSeconds) / double(data.previousSeconds) * 100.0;
        text += u" That is %1% %2 than the 30 days before."_s.arg(
            QString::number(std::abs(qRound(change))), change >= 0 ? u"more"_s : u"less"_s);
    }
    return text;
}

} // namespace

// "client-insights": a short assessment of one client of a workspace the caller belongs to,
// composed from the rows they may read. The bearer is the user's own token.
void clientInsights(FunctionCall &call, HttpResponder responder)
{
    if (!call.context.isUser()) {
        responder.send(insightsError(401, u"Not authenticated"_s));
        return;
    }
    if (!call.body.isObject()) {
        responder.send(insightsError(400, u"The body must be a JSON object"_s));
        return;
    }
    const QJsonObject body = call.body.toObject();
    const std::optional<QString> workspaceId = insightsUuid(body, u"workspace_id"_s);
    const std::optional<QString> clientId = insightsUuid(body, u"client_id"_s);
    if (!workspaceId || !clientId) {
        responder.send(insightsError(400, u"workspace_id and client_id must be ids"_s));
        return;
    }
    if (!RowAccessPolicy::isMember(call.db, *workspaceId, call.context.userId)) {
        responder.send(insightsError(403, u"You are not a member of this workspace"_s));
        return;
    }
    const SqlRows client = call.db.query(
        u"SELECT name FROM clients WHERE id = ? AND workspace_id = ?"_s, {*clientId, *workspaceId});
    if (client.rows.isEmpty()) {
        responder.send(insightsError(404, u"Client not found"_s));
        return;
    }
    QString text = composeInsight(call.db, *workspaceId, *clientId, client.rows.first().first().toString());
    // Money is for those who may see it: owners and admins.
    if (insightsReaderManages(call.db, *workspaceId, call.context.userId))
        text += clientInvoiceInsight(call.db, *workspaceId, *clientId, QDateTime::currentDateTimeUtc());
    responder.send(jsonReply(200, QJsonObject {{u"insights"_s, text}}));
}

} // namespace localbackend
