#include "localbackend/functions/ChatIntent.h"

#include <QRegularExpression>

#include <initializer_list>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

using Kind = ChatIntent::Kind;

bool chatMentionsAny(const QString &text, std::initializer_list<QStringView> words)
{
    for (QStringView word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

std::optional<ChatPeriod> chatNamedPeriod(const QString &text, const ChatCalendar &calendar)
{
    using Unit = ChatCalendar::Unit;
    struct Named {
        QStringView words;
        Unit unit;
        int offset;
    };
    // Longer phrases first: "last week" before "week".
    static const Named periods[] = {{u"yesterday", Unit::Day, -1}, {u"today", Unit::Day, 0},
        {u"last week", Unit::Week, -1}, {u"previous week", Unit::Week, -1}, {u"past week", Unit::Week, -1},
        {u"this week", Unit::Week, 0}, {u"last month", Unit::Month, -1}, {u"previous month", Unit::Month, -1},
        {u"past month", Unit::Month, -1}, {u"this month", Unit::Month, 0}};
    for (const Named &named : periods) {
        if (text.contains(named.words))
            return calendar.period(named.unit, named.offset);
    }
    if (text.contains(u"week"))
        return calendar.period(Unit::Week, 0);
    if (text.contains(u"month"))
        return calendar.period(Unit::Month, 0);
    return std::nullopt;
}

/// The longest of `names` that the question holds as whole words, compared without case.
std::optional<QString> chatNamedIn(const QString &lowered, const QStringList &names)
{
    std::optional<QString> best;
    for (const QString &name : names) {
        const QString wanted = name.trimmed().toLower();
        if (wanted.isEmpty() || (best && best->size() >= name.size()))
            continue;
        const QRegularExpression whole(u"(^|\\W)"_s + QRegularExpression::escape(wanted) + u"($|\\W)"_s);
        if (lowered.contains(whole))
            best = name;
    }
    return best;
}

Kind chatDataKind(const QString &q)
{
    if (chatMentionsAny(q, {u"unbilled", u"not billed", u"not invoiced", u"uninvoiced", u"not yet invoiced"}))
        return Kind::Unbilled;
    if (chatMentionsAny(
            q, {u"running", u"working on right now", u"current timer", u"timer on", u"am i tracking"}))
        return Kind::Running;
    if (chatMentionsAny(q,
            {u"most active project", u"top project", u"biggest project", u"busiest project", u"which project",
                u"most time on which project"}))
        return Kind::MostActiveProject;
    if (q.contains(u"billable"))
        return Kind::Billable;
    if (chatMentionsAny(
            q, {u"by client", u"per client", u"each client", u"clients breakdown", u"client breakdown"}))
        return Kind::ByClient;
    if (chatMentionsAny(
            q, {u"top tasks", u"top task", u"which tasks", u"what tasks", u"main tasks", u"biggest tasks"}))
        return Kind::TopTasks;
    if (chatMentionsAny(q,
            {u"how much time", u"how many hours", u"how long did", u"hours did", u"time did", u"time spent",
                u"spend", u"spent", u"tracked", u"total time", u"my time", u"hours this", u"hours last",
                u"hours today", u"hours yesterday", u"breakdown"}))
        return Kind::TimeTotal;
    return Kind::OutOfScope;
}

Kind chatHelpKind(const QString &q)
{
    if (chatMentionsAny(q, {u"integration", u"connect", u"asana", u"linear"}))
        return Kind::IntegrationsHelp;
    if (chatMentionsAny(
            q, {u"external work", u"work inbox", u"imported items", u"import issues", u"import tasks"}))
        return Kind::ExternalWorkHelp;
    if (q.contains(u"invoice"))
        return Kind::InvoicesHelp;
    if (q.contains(u"report"))
        return Kind::ReportsHelp;
    if (chatMentionsAny(q, {u"setting", u"preference", u"shortcut", u"appearance", u"dark mode"}))
        return Kind::SettingsHelp;
    return Kind::OutOfScope;
}

} // namespace

ChatIntent ChatIntent::classify(const QString &question, const ChatCalendar &calendar,
    const QStringList &clientNames, const QStringList &projectNames)
{
    const QString q = question.simplified().toLower();
    ChatIntent intent;
    intent.period = chatNamedPeriod(q, calendar);
    const bool asksForReport = q.contains(u"report")
        && chatMentionsAny(q,
            {u"generate", u"create", u"make", u"build", u"prepare", u"write", u"draft", u"new report",
                u"a report for", u"report on", u"report about"});
    if (asksForReport) {
        intent.kind = Kind::Report;
        intent.clientName = chatNamedIn(q, clientNames);
        intent.projectName = chatNamedIn(q, projectNames);
        return intent;
    }
    intent.kind = chatDataKind(q);
    if (intent.kind == Kind::OutOfScope)
        intent.kind = chatHelpKind(q);
    else {
        // "How many hours for Acme this week?" counts Acme's time only.
        intent.clientName = chatNamedIn(q, clientNames);
        intent.projectName = chatNamedIn(q, projectNames);
    }
    return intent;
}

} // namespace localbackend
