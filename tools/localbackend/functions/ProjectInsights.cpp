#include "localbackend/FunctionRegistry.h"
#include "localbackend/RowAccessPolicy.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

HttpResponse projectInsightError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

QString insightHoursText(double hours)
{
    return QString::number(hours, 'f', 1) + u"h"_s;
}

QStringList firstNames(const QJsonArray &names, int count)
{
    QStringList kept;
    for (const QJsonValue &name : names) {
        if (kept.size() == count)
            break;
        if (name.isString())
            kept << name.toString();
    }
    return kept;
}

/// The verdict of the program's own numbers: the burn of the estimate decides the status (no
/// estimate, over it, above 85 % of it, else on track), the lists name what the payload shows.
QJsonObject composeProjectInsight(const QJsonObject &payload)
{
    const QJsonObject project = payload.value(u"project"_s).toObject();
    const QString name = project.value(u"name"_s).toString();
    const double estimated = project.value(u"estimated_hours"_s).toDouble();
    const double actual = project.value(u"actual_hours"_s).toDouble();
    QString status;
    if (estimated <= 0)
        status = u"needs_estimate"_s;
    else if (actual > estimated)
        status = u"over_budget"_s;
    else if (actual > 0.85 * estimated)
        status = u"watch"_s;
    else
        status = u"on_track"_s;

    QString summary = estimated > 0
        ? u"%1 has %2 tracked against %3 estimated (%4% burn)."_s.arg(name, insightHoursText(actual),
            insightHoursText(estimated), QString::number(qRound(actual / estimated * 100.0)))
        : u"%1 has %2 tracked and no estimate yet."_s.arg(name, insightHoursText(actual));
    double week = 0;
    for (const QJsonValue &day : payload.value(u"time_series"_s).toArray())
        week += day.toObject().value(u"hours"_s).toDouble();
    summary += u" The last seven days add %1."_s.arg(insightHoursText(week));

    QJsonArray risks;
    for (const QJsonValue &value : payload.value(u"categories"_s).toArray()) {
        const QJsonObject category = value.toObject();
        const double planned = category.value(u"estimated_hours"_s).toDouble();
        const double spent = category.value(u"actual_hours"_s).toDouble();
        if (planned > 0 && spent > planned)
            risks.append(u"%1 is over its budget by %2."_s.arg(
                category.value(u"name"_s).toString(), insightHoursText(spent - planned)));
    }
    for (const QJsonValue &value : payload.value(u"milestones"_s).toArray()) {
        const QJsonObject milestone = value.toObject();
        const double remaining = milestone.value(u"remaining_hours"_s).toDouble();
        if (remaining > 0)
            risks.append(u"%1 (%2) still needs %3."_s.arg(milestone.value(u"title"_s).toString(),
                milestone.value(u"target_date"_s).toString(), insightHoursText(remaining)));
    }
    QJsonArray derailments;
    const QStringList unmapped = firstNames(payload.value(u"unmapped_tasks"_s).toArray(), 10);
    for (const QString &task : unmapped)
        derailments.append(u"%1 has tracked time but no work category."_s.arg(task));

    QJsonArray recommendations;
    if (status == u"needs_estimate"_s)
        recommendations.append(u"Import or build an estimate so progress can be measured."_s);
    else if (status == u"over_budget"_s)
        recommendations.append(u"Review the remaining scope with the client before more work starts."_s);
    else if (status == u"watch"_s)
        recommendations.append(u"Confirm the remaining work fits the hours left."_s);
    else
        recommendations.append(u"Keep the current pace and check in at the next milestone."_s);
    if (!unmapped.isEmpty())
        recommendations.append(u"Give unmapped tasks a stage so their time counts against a budget."_s);

    QJsonArray questions;
    for (const QJsonValue &value : payload.value(u"tasks"_s).toArray()) {
        const QJsonObject task = value.toObject();
        if (task.value(u"estimated_hours"_s).isNull())
            questions.append(u"How long should %1 take?"_s.arg(task.value(u"name"_s).toString()));
    }
    return {{u"status"_s, status}, {u"summary"_s, summary}, {u"risks"_s, risks},
        {u"derailments"_s, derailments}, {u"recommendations"_s, recommendations},
        {u"questions"_s, questions}};
}

} // namespace

// "project-insights": the caller comes from "X-Auth-Token" (the bearer is the public key); a
// member of the payload's workspace gets a verdict composed from the payload itself.
void registerProjectInsights(FunctionRegistry &registry)
{
    AuthService &auth = registry.services().auth;
    registry.add(u"project-insights"_s, [&auth](FunctionCall &call, HttpResponder responder) {
        const std::optional<AuthContext> caller = auth.contextForToken(call.request.header("x-auth-token"));
        if (!caller || !caller->isUser()) {
            responder.send(projectInsightError(401, u"Unauthorized"_s));
            return;
        }
        const QJsonObject body = call.body.toObject();
        const QUuid workspace = QUuid::fromString(body.value(u"workspace_id"_s).toString());
        if (!call.body.isObject() || workspace.isNull() || !body.value(u"project"_s).isObject()) {
            responder.send(projectInsightError(400, u"workspace_id and project are required"_s));
            return;
        }
        if (!RowAccessPolicy::isMember(call.db, workspace.toString(QUuid::WithoutBraces), caller->userId)) {
            responder.send(projectInsightError(403, u"You are not a member of this workspace"_s));
            return;
        }
        responder.send(jsonReply(200, QJsonObject {{u"insight"_s, composeProjectInsight(body)}}));
    });
}

} // namespace localbackend
