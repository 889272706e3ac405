#include "localbackend/FunctionRegistry.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/functions/ChatCompletionClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

HttpResponse reportInsightsError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

bool isReportInsightsDay(const QJsonValue &value)
{
    static const QRegularExpression form(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    const QString text = value.toString();
    return value.isString() && form.match(text).hasMatch()
        && QDate::fromString(text, u"yyyy-MM-dd"_s).isValid();
}

bool isReportInsightsList(const QJsonValue &value)
{
    return value.isUndefined() || value.isArray();
}

/// A text as a whole sentence: trimmed, with a full stop unless it already ends one.
QString reportInsightsSentence(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?'))
        return trimmed;
    return trimmed + u'.';
}

QString reportInsightsHours(double hours)
{
    return QString::number(hours, 'f', 1) + u'h';
}

/// "this week", or "this period" for a period text that is not one plain word.
QString reportInsightsPeriod(const QString &period)
{
    static const QRegularExpression word(u"^[a-z]+$"_s);
    return u"this "_s + (word.match(period).hasMatch() ? period : u"period"_s);
}

const QString reportInsightsSystemPrompt
    = u"You brief a freelancer on the delivery risks of their week. Use only the signals and milestones "
      u"you are given. Answer with two or three short sentences of plain prose: no headings, no lists, "
      u"no markdown, and end every sentence with a full stop."_s;

/// The brief from the caller's own evidence: how many signals, the first at-risk one (else the
/// first) with its recommendation, and the nearest milestone's pace.
QString composeReportInsightsBrief(const QJsonObject &body)
{
    const QJsonArray signalList = body.value(u"deterministic_insights"_s).toArray();
    const QJsonArray risks = body.value(u"milestone_risks"_s).toArray();
    const QString period = reportInsightsPeriod(body.value(u"period"_s).toString());
    if (signalList.isEmpty() && risks.isEmpty())
        return u"No delivery risks stand out for %1."_s.arg(period);

    QStringList sentences;
    if (!signalList.isEmpty()) {
        const qsizetype count = signalList.size();
        sentences << (count == 1 ? u"1 delivery signal stands out %1."_s.arg(period)
                                 : u"%1 delivery signals stand out %2."_s.arg(count).arg(period));
        QJsonObject first = signalList.first().toObject();
        for (const QJsonValue &value : signalList) {
            if (value.toObject().value(u"severity"_s).toString() == u"atRisk"_s) {
                first = value.toObject();
                break;
            }
        }
        const bool atRisk = first.value(u"severity"_s).toString() == u"atRisk"_s;
        sentences << reportInsightsSentence(
            (atRisk ? u"At risk: "_s : u"To watch: "_s) + first.value(u"title"_s).toString());
        sentences << reportInsightsSentence(first.value(u"recommendation"_s).toString());
    } else {
        sentences << (risks.size() == 1
                ? u"1 milestone is behind pace %1."_s.arg(period)
                : u"%1 milestones are behind pace %2."_s.arg(risks.size()).arg(period));
    }
    if (!risks.isEmpty()) {
        QJsonObject nearest = risks.first().toObject();
        for (const QJsonValue &value : risks) {
            const QJsonObject risk = value.toObject();
            if (risk.value(u"days_remaining"_s).toInteger() < nearest.value(u"days_remaining"_s).toInteger())
                nearest = risk;
        }
        const qint64 workdays = nearest.value(u"workdays_remaining"_s).toInteger();
        sentences
            << u"The nearest milestone, %1 of %2, needs %3 per workday across %4 %5; recent pace is %6 per workday."_s
                   .arg(nearest.value(u"milestone_title"_s).toString().trimmed(),
                       nearest.value(u"project_name"_s).toString().trimmed(),
                       reportInsightsHours(nearest.value(u"required_daily_hours"_s).toDouble()),
                       QString::number(workdays), workdays == 1 ? u"workday"_s : u"workdays"_s,
                       reportInsightsHours(nearest.value(u"recent_daily_hours"_s).toDouble()));
    }
    return sentences.join(u' ');
}

/// "report-insights": keeps the model client for the answers that wait on it.
class ReportInsightsFunction {
public:
    explicit ReportInsightsFunction(const FunctionServices &services)
        : m_services(services)
        , m_model(services.settings)
    {
    }

    void handle(FunctionCall &call, HttpResponder responder)
    {
        const std::optional<AuthContext> caller
            = m_services.auth.contextForToken(call.request.header("x-auth-token"));
        if (!caller || !caller->isUser()) {
            responder.send(reportInsightsError(401, u"Unauthorized"_s));
            return;
        }
        const QJsonObject body = call.body.toObject();
        const QUuid workspace = QUuid::fromString(body.value(u"workspace_id"_s).toString());
        if (!call.body.isObject() || workspace.isNull() || !isReportInsightsDay(body.value(u"date_start"_s))
            || !isReportInsightsDay(body.value(u"date_end"_s))
            || !isReportInsightsList(body.value(u"deterministic_insights"_s))
            || !isReportInsightsList(body.value(u"milestone_risks"_s))) {
            responder.send(reportInsightsError(
                400, u"workspace_id, date_start and date_end (yyyy-MM-dd) are required"_s));
            return;
        }
        if (!RowAccessPolicy::isMember(call.db, workspace.toString(QUuid::WithoutBraces), caller->userId)) {
            responder.send(reportInsightsError(403, u"You are not a member of this workspace"_s));
            return;
        }
        const QString composed = composeReportInsightsBrief(body);
        if (!m_model.isConfigured()) {
            responder.send(jsonReply(200, QJsonObject {{u"insights"_s, composed}}));
            return;
        }
        // The model sees the evidence the caller sent and nothing else of theirs.
        QJsonObject evidence;
        for (const QString &key : {u"period"_s, u"date_start"_s, u"date_end"_s, u"deterministic_insights"_s,
                 u"milestone_risks"_s}) {
            if (body.contains(key))
                evidence.insert(key, body.value(key));
        }
        m_model.complete(m_model.modelFor(QString()), reportInsightsSystemPrompt,
            QString::fromUtf8(QJsonDocument(evidence).toJson(QJsonDocument::Compact)),
            [responder, composed](std::optional<ChatCompletion> reply) mutable {
                responder.send(
                    jsonReply(200, QJsonObject {{u"insights"_s, reply ? reply->content : composed}}));
            });
    }

private:
    const FunctionServices &m_services;
    ChatCompletionClient m_model;
};

} // namespace

void registerReportInsights(FunctionRegistry &registry)
{
    auto function = registry.keep(std::make_shared<ReportInsightsFunction>(registry.services()));
    ReportInsightsFunction *handler = function.get();
    registry.add(u"report-insights"_s,
        [handler](FunctionCall &call, HttpResponder responder) { handler->handle(call, responder); });
}

} // namespace localbackend
