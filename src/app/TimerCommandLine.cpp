#include "app/TimerCommandLine.h"

#include "platform/foundation/AppNotificationName.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct TimerOption {
    QString option;
    QString key;
};

const TimerOption nameOptions[] {
    {u"--task"_s, u"taskName"_s},
    {u"--project"_s, u"projectName"_s},
    {u"--client"_s, u"clientName"_s},
};

bool isTimerRequestName(const QString &name)
{
    return name == AppNotificationName::requestStartTimerFromIntent
        || name == AppNotificationName::requestStopTimerFromIntent
        || name == AppNotificationName::requestResumeTimerFromIntent;
}

} // namespace

namespace TimerCommandLine {

Parsed parse(const QStringList &arguments)
{
    Parsed parsed;
    QString action;
    QVariantMap names;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        QString inlineValue;
        bool hasInlineValue = false;
        if (argument.startsWith(u"--"_s)) {
            if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
                inlineValue = argument.mid(equals + 1);
                hasInlineValue = true;
                argument.truncate(equals);
            }
        }
        if (argument == u"--help"_s || argument == u"-h"_s) {
            parsed.helpRequested = true;
            continue;
        }
        static const QHash<QString, QString> actions {
            {u"--start-timer"_s, AppNotificationName::requestStartTimerFromIntent},
            {u"--stop-timer"_s, AppNotificationName::requestStopTimerFromIntent},
            {u"--resume-timer"_s, AppNotificationName::requestResumeTimerFromIntent},
        };
        if (const auto found = actions.find(argument); found != actions.end()) {
            if (!action.isEmpty() && action != *found) {
                parsed.error = u"Give one of --start-timer, --stop-timer and --resume-timer."_s;
                return parsed;
            }
            action = *found;
            continue;
        }
        const auto option = std::find_if(std::begin(nameOptions), std::end(nameOptions),
            [&](const TimerOption &candidate) { return candidate.option == argument; });
        if (option != std::end(nameOptions)) {
            if (!hasInlineValue && i + 1 >= arguments.size()) {
                parsed.error = u"%1 needs a value."_s.arg(argument);
                return parsed;
            }
            const QString value = hasInlineValue ? inlineValue : arguments[++i];
            // Left out when empty, as the intent leaves out an empty parameter; kept as typed.
            if (!value.isEmpty())
                names.insert(option->key, value);
            else
                names.remove(option->key);
            continue;
        }
        if (argument.startsWith(u'-')) {
            parsed.error = u"Unknown option %1."_s.arg(argument);
            return parsed;
        }
        // Anything else is a link, which the single-instance hand-over passes on.
    }
    if (parsed.helpRequested)
        return parsed;
    if (!names.isEmpty() && action != AppNotificationName::requestStartTimerFromIntent) {
        parsed.error = u"--task, --project and --client go with --start-timer."_s;
        return parsed;
    }
    if (!action.isEmpty())
        parsed.requests.append({action, names});
    return parsed;
}

QString helpText()
{
    return u"Usage: velto [options] [velto://…]\n"
           "\n"
           "Velto, a time tracker. A running Velto takes over the request of a later launch.\n"
           "\n"
           "Options:\n"
           "  --start-timer          Start a timer. With no names, only opens Velto.\n"
           "    --task <name>        The task, named loosely (\"review\" finds \"Design review\").\n"
           "    --project <name>     The project; needed with --task to find an existing task.\n"
           "    --client <name>      The client, to narrow the project.\n"
           "                         Names that match no task open the new-task sheet filled in.\n"
           "  --stop-timer           Stop the running timer.\n"
           "  --resume-timer         Start the last stopped task again.\n"
           "  -h, --help             Show this help.\n"
           "\n"
           "Links: velto://timer/start?task_name=…&project_name=…&client_name=…, velto://timer/stop\n"_s;
}

QJsonArray toJson(const QList<TimerDeepLinkRouter::Request> &requests)
{
    QJsonArray array;
    for (const TimerDeepLinkRouter::Request &request : requests) {
        array.append(QJsonObject {{u"name"_s, request.notification},
            {u"userInfo"_s, QJsonObject::fromVariantMap(request.userInfo)}});
    }
    return array;
}

QList<TimerDeepLinkRouter::Request> fromJson(const QJsonArray &json)
{
    QList<TimerDeepLinkRouter::Request> requests;
    for (const QJsonValue &value : json) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(u"name"_s).toString();
        if (!isTimerRequestName(name))
            continue;
        QVariantMap userInfo;
        const QJsonObject info = object.value(u"userInfo"_s).toObject();
        // Only the names travel this way; an id, note or origin would come from someone else.
        for (const TimerOption &option : nameOptions) {
            const QJsonValue text = info.value(option.key);
            if (text.isString() && !text.toString().isEmpty())
                userInfo.insert(option.key, text.toString());
        }
        if (name != AppNotificationName::requestStartTimerFromIntent)
            userInfo.clear();
        requests.append({name, userInfo});
    }
    return requests;
}

} // namespace TimerCommandLine
