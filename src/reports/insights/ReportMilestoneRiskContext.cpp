#include "reports/insights/ReportMilestoneRiskContext.h"

#include "models/CNumberFormat.h"
#include "platform/foundation/Iso8601.h"

#include <QHashFunctions>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// +0.0 folds -0.0 into 0.0, so equal records hash alike.
size_t milestoneHoursHash(double hours, size_t seed)
{
    return qHash(hours + 0.0, seed);
}

} // namespace

double roundedToTenth(double hours)
{
    return std::round(hours * 10.0) / 10.0;
}

QString ReportMilestoneRiskContext::targetDay(const QTimeZone &zone) const
{
    // QDate::toString with a format writes the Gregorian date in the C locale.
    return targetDate.toTimeZone(zone).date().toString(u"yyyy-MM-dd"_s);
}

QString ReportMilestoneRiskContext::cacheFingerprint(const QTimeZone &zone) const
{
    return QStringList {projectName, clientName.value_or(QString()), milestoneTitle, targetDay(zone),
        CNumberFormat::fixed(remainingHours, 1), CNumberFormat::fixed(requiredDailyHours, 1),
        CNumberFormat::fixed(recentDailyHours, 1), QString::number(daysRemaining),
        QString::number(workdaysRemaining)}
        .join(u'~');
}

QJsonObject ReportMilestoneRiskContext::requestPayload(const QTimeZone &zone) const
{
    QJsonObject payload {{u"project_name"_s, projectName}, {u"milestone_title"_s, milestoneTitle},
        {u"target_date"_s, targetDay(zone)}, {u"remaining_hours"_s, roundedToTenth(remainingHours)},
        {u"required_daily_hours"_s, roundedToTenth(requiredDailyHours)},
        {u"recent_daily_hours"_s, roundedToTenth(recentDailyHours)}, {u"days_remaining"_s, daysRemaining},
        {u"workdays_remaining"_s, workdaysRemaining}};
    if (clientName)
        payload.insert(u"client_name"_s, *clientName);
    return payload;
}

QJsonObject ReportMilestoneRiskContext::toJson() const
{
    QJsonObject json {{u"projectName"_s, projectName}, {u"milestoneTitle"_s, milestoneTitle},
        {u"targetDate"_s, Iso8601::withMilliseconds(targetDate)}, {u"remainingHours"_s, remainingHours},
        {u"requiredDailyHours"_s, requiredDailyHours}, {u"recentDailyHours"_s, recentDailyHours},
        {u"daysRemaining"_s, daysRemaining}, {u"workdaysRemaining"_s, workdaysRemaining}};
    if (clientName)
        json.insert(u"clientName"_s, *clientName);
    return json;
}

std::optional<ReportMilestoneRiskContext> ReportMilestoneRiskContext::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const QString &key) { return json.value(key).isString(); };
    const auto number = [&json](const QString &key) { return json.value(key).isDouble(); };
    if (!text(u"projectName"_s) || !text(u"milestoneTitle"_s) || !text(u"targetDate"_s)
        || !number(u"remainingHours"_s) || !number(u"requiredDailyHours"_s) || !number(u"recentDailyHours"_s)
        || !number(u"daysRemaining"_s) || !number(u"workdaysRemaining"_s))
        return std::nullopt;
    const QJsonValue client = json.value(u"clientName"_s);
    if (!client.isUndefined() && !client.isNull() && !client.isString())
        return std::nullopt;
    const std::optional<QDateTime> target = Iso8601::parse(json.value(u"targetDate"_s).toString());
    if (!target)
        return std::nullopt;
    ReportMilestoneRiskContext context;
    context.projectName = json.value(u"projectName"_s).toString();
    if (client.isString())
        context.clientName = client.toString();
    context.milestoneTitle = json.value(u"milestoneTitle"_s).toString();
    context.targetDate = *target;
    context.remainingHours = json.value(u"remainingHours"_s).toDouble();
    context.requiredDailyHours = json.value(u"requiredDailyHours"_s).toDouble();
    context.recentDailyHours = json.value(u"recentDailyHours"_s).toDouble();
    context.daysRemaining = json.value(u"daysRemaining"_s).toInteger();
    context.workdaysRemaining = json.value(u"workdaysRemaining"_s).toInteger();
    return context;
}

size_t qHash(const ReportMilestoneRiskContext &context, size_t seed)
{
    seed = qHash(context.projectName, seed);
    seed = qHash(context.clientName.has_value(), seed);
    if (context.clientName)
        seed = qHash(*context.clientName, seed);
    seed = qHash(context.milestoneTitle, seed);
    seed = qHash(context.targetDate, seed);
    seed = milestoneHoursHash(context.remainingHours, seed);
    seed = milestoneHoursHash(context.requiredDailyHours, seed);
    seed = milestoneHoursHash(context.recentDailyHours, seed);
    seed = qHash(context.daysRemaining, seed);
    return qHash(context.workdaysRemaining, seed);
}
