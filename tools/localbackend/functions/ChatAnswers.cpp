#include "localbackend/functions/ChatAnswers.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

using Kind = ChatIntent::Kind;

struct ChatShare {
    QString name;
    qint64 seconds = 0;
};

/// Seconds per name over the entries the filter keeps, largest first, then by name.
template <typename Key, typename Keep>
std::vector<ChatShare> chatSharesBy(const std::vector<ChatEntry> &entries, Key key, Keep keep)
{
    QHash<QString, qint64> totals;
    for (const ChatEntry &entry : entries) {
        if (keep(entry))
            totals[key(entry)] += entry.seconds;
    }
    std::vector<ChatShare> shares;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        shares.push_back({it.key(), it.value()});
    std::sort(shares.begin(), shares.end(), [](const ChatShare &a, const ChatShare &b) {
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.name < b.name;
    });
    return shares;
}

QString chatTaskKey(const ChatEntry &entry)
{
    if (!entry.taskName.isEmpty())
        return entry.taskName;
    return entry.projectName.isEmpty() ? u"No task"_s : entry.projectName;
}

QString chatProjectKey(const ChatEntry &entry)
{
    return entry.projectName.isEmpty() ? u"No project"_s : entry.projectName;
}

QString chatClientKey(const ChatEntry &entry)
{
    return entry.clientName.isEmpty() ? u"No client"_s : entry.clientName;
}

QString shareLines(const std::vector<ChatShare> &shares, size_t count)
{
    QStringList out;
    for (size_t i = 0; i < std::min(count, shares.size()); ++i)
        out.append(ChatAnswers::bold(shares[i].name) + u" · "_s + chatDuration(shares[i].seconds));
    return out.join(u'\n');
}

class ChatComposer {
public:
    ChatComposer(const ChatData &data, const ChatCalendar &calendar, const ChatIntent *scope = nullptr)
        : m_data(data)
        , m_calendar(calendar)
    {
        if (scope) {
            m_client = scope->clientName;
            m_project = scope->projectName;
        }
    }

    /// The entries of the period, of the client and project the question named.
    auto in(const ChatPeriod &period) const
    {
        return [this, from = m_calendar.startMs(period), to = m_calendar.endMs(period)](
                   const ChatEntry &e) { return e.startMs >= from && e.startMs < to && inScope(e); };
    }

    bool inScope(const ChatEntry &entry) const
    {
        const auto same = [](const QString &a, const std::optional<QString> &b) {
            return !b || a.trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
        };
        return same(entry.clientName, m_client) && same(entry.projectName, m_project);
    }

    /// " for **Acme Bakery**" when the question named a client or project, else nothing.
    QString scopeText() const
    {
        QStringList names;
        for (const std::optional<QString> &name : {m_client, m_project}) {
            if (name)
                names.append(ChatAnswers::bold(*name));
        }
        return names.isEmpty() ? QString() : u" for "_s + names.join(u" · "_s);
    }

    qint64 total(const ChatPeriod &period) const
    {
        qint64 seconds = 0;
        const auto keep = in(period);
        for (const ChatEntry &entry : m_data.entries)
            seconds += keep(entry) ? entry.seconds : 0;
        return seconds;
    }

    QString timeTotal(const ChatPeriod &period) const
    {
        const qint64 seconds = total(period);
        if (seconds == 0)
            return u"You have no time tracked%1 %2."_s.arg(scopeText(), period.label);
        QString text = u"You tracked **%1**%2 %3."_s.arg(chatDuration(seconds), scopeText(), period.label);
        const auto tasks = chatSharesBy(m_data.entries, chatTaskKey, in(period));
        return text + u"\n\nTop tasks:\n"_s + shareLines(tasks, 3);
    }

    QString mostActiveProject(const ChatPeriod &period) const
    {
        const auto projects = chatSharesBy(m_data.entries, chatProjectKey, in(period));
        if (projects.empty())
            return u"You have no time tracked%1 %2, so no project stands out yet."_s.arg(
                scopeText(), period.label);
        const qint64 all = total(period);
        QString text = u"Your most active project%1 %2 is %3 · %4 (%5% of your time)."_s
                           .arg(scopeText(), period.label, ChatAnswers::bold(projects.front().name),
                               chatDuration(projects.front().seconds))
                           .arg(all > 0 ? qRound(100.0 * double(projects.front().seconds) / double(all)) : 0);
        if (projects.size() > 1)
            text += u"\n\nNext:\n"_s + shareLines({projects.begin() + 1, projects.end()}, 2);
        return text;
    }

    QString billable(const ChatPeriod &period) const
    {
        const auto keep = in(period);
        qint64 billableSeconds = 0;
        for (const ChatEntry &entry : m_data.entries)
            billableSeconds += keep(entry) && entry.billable ? entry.seconds : 0;
        const qint64 all = total(period);
        if (all == 0)
            return u"You have no time tracked%1 %2, billable or not."_s.arg(scopeText(), period.label);
        return u"You tracked **%1** of billable time%2 %3, %4% of your %5."_s.arg(
            chatDuration(billableSeconds), scopeText(), period.label,
            QString::number(qRound(100.0 * double(billableSeconds) / double(all))), chatDuration(all));
    }

    QString byClient(const ChatPeriod &period) const
    {
        const auto clients = chatSharesBy(m_data.entries, chatClientKey, in(period));
        if (clients.empty())
            return u"You have no time tracked%1 %2."_s.arg(scopeText(), period.label);
        return u"Your time by client%1 %2 (**%3** in all):\n"_s.arg(
                   scopeText(), period.label, chatDuration(total(period)))
            + shareLines(clients, clients.size());
    }

    QString running() const
    {
        for (const ChatEntry &entry : m_data.entries) {
            if (!entry.running)
                continue;
            const QString since
                = QDateTime::fromMSecsSinceEpoch(entry.startMs, m_calendar.zone()).toString(u"HH:mm"_s);
            QString text = u"Your timer is running on %1"_s.arg(ChatAnswers::bold(chatTaskKey(entry)));
            if (!entry.projectName.isEmpty() && !entry.taskName.isEmpty())
                text += u" (%1)"_s.arg(entry.projectName);
            return text + u": %1 so far, since %2."_s.arg(chatDuration(entry.seconds), since);
        }
        return u"No timer is running right now."_s;
    }

    QString unbilled() const
    {
        const auto clients = chatSharesBy(
            m_data.entries, chatClientKey, [this](const ChatEntry &e) { return e.unbilled && inScope(e); });
        if (clients.empty())
            return u"You have no unbilled billable time%1: everything billable is on an invoice."_s.arg(
                scopeText());
        qint64 all = 0;
        for (const ChatShare &share : clients)
            all += share.seconds;
        return u"You have **%1** of billable time not yet invoiced:\n"_s.arg(chatDuration(all))
            + shareLines(clients, clients.size());
    }

    QString topTasks(const ChatPeriod &period) const
    {
        const auto tasks = chatSharesBy(m_data.entries, chatTaskKey, in(period));
        if (tasks.empty())
            return u"You have no time tracked%1 %2."_s.arg(scopeText(), period.label);
        return u"Your top tasks%1 %2:\n"_s.arg(scopeText(), period.label) + shareLines(tasks, 5);
    }

    ChatAnswer report(const ChatIntent &intent) const
    {
        const ChatPeriod period = intent.period.value_or(m_calendar.period(ChatCalendar::Unit::Month, 0));
        QJsonObject arguments {{u"start_date"_s, period.start.toString(u"yyyy-MM-dd"_s)},
            {u"end_date"_s, period.end.toString(u"yyyy-MM-dd"_s)}};
        QString subject;
        if (intent.clientName) {
            arguments.insert(u"client_name"_s, *intent.clientName);
            subject = ChatAnswers::bold(*intent.clientName);
        }
        if (intent.projectName) {
            arguments.insert(u"project_name"_s, *intent.projectName);
            subject += (subject.isEmpty() ? QString() : u", "_s) + ChatAnswers::bold(*intent.projectName);
        }
        const QString text = subject.isEmpty()
            ? u"Here is a report of all your time %1. Press Generate report to open it in the report form."_s
                  .arg(period.label)
            : u"Here is a report for %1, %2. Press Generate report to open it in the report form."_s.arg(
                subject, period.label);
        return {text, false, arguments};
    }

private:
    const ChatData &m_data;
    const ChatCalendar &m_calendar;
    std::optional<QString> m_client;
    std::optional<QString> m_project;
};

QString helpParagraph(Kind kind)
{
    switch (kind) {
    case Kind::InvoicesHelp:
        return u"Invoices are on the Invoices screen: build one from a client's unbilled time, send it by "
               u"e-mail with its PDF, record payments and see what is overdue."_s;
    case Kind::IntegrationsHelp:
        return u"You connect Asana and Linear in Workspace → Integrations: choose the service, sign in "
               u"there and pick what to link."_s;
    case Kind::ExternalWorkHelp:
        return u"External Work lists the Asana and Linear items assigned to you: filter them, import one "
               u"as a task, or import it and start its timer at once."_s;
    case Kind::ReportsHelp:
        return u"Reports is where AI reports of your time are made and kept: pick a period and, if you "
               u"like, a client or a project. You can also ask me to generate one."_s;
    case Kind::SettingsHelp:
        return u"Settings hold your preferences: appearance, timer rules, calendars, shortcuts and AI "
               u"options. Open them from the Velto menu or with Ctrl+,."_s;
    default:
        return {};
    }
}

} // namespace

namespace ChatAnswers {

QString bold(const QString &name)
{
    QString escaped;
    for (const QChar c : name) {
        if (c == u'*' || c == u'_' || c == u'`' || c == u'[' || c == u']' || c == u'\\' || c == u'~'
            || c == u'<' || c == u'!')
            escaped += u'\\';
        escaped += c;
    }
    return u"**"_s + escaped + u"**"_s;
}

ChatAnswer answer(const ChatIntent &intent, const ChatData &data, const ChatCalendar &calendar)
{
    const ChatComposer composer(data, calendar, &intent);
    const ChatPeriod period = intent.period.value_or(calendar.period(ChatCalendar::Unit::Week, 0));
    switch (intent.kind) {
    case Kind::TimeTotal:
        return {composer.timeTotal(period)};
    case Kind::MostActiveProject:
        return {composer.mostActiveProject(period)};
    case Kind::Billable:
        return {composer.billable(period)};
    case Kind::ByClient:
        return {composer.byClient(period)};
    case Kind::Running:
        return {composer.running()};
    case Kind::Unbilled:
        return {composer.unbilled()};
    case Kind::TopTasks:
        return {composer.topTasks(period)};
    case Kind::Report:
        return composer.report(intent);
    case Kind::InvoicesHelp:
    case Kind::IntegrationsHelp:
    case Kind::ExternalWorkHelp:
    case Kind::ReportsHelp:
    case Kind::SettingsHelp:
        return {helpParagraph(intent.kind)};
    case Kind::OutOfScope:
        break;
    }
    return {};
}

QString refusal(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Portuguese:
        return locale.territory() == QLocale::Brazil
            ? u"Só posso ajudar com dados, recursos, configurações e fluxos do Velto — tente perguntar sobre "
              u"seu tempo, projetos, tarefas, clientes, faturas ou configurações do app."_s
            : u"Só posso ajudar com dados, funcionalidades, definições e fluxos do Velto — experimente "
              u"perguntar sobre o seu tempo, projetos, tarefas, clientes, faturas ou definições da app."_s;
    case QLocale::Spanish:
        return u"Solo puedo ayudarte con datos, funciones, ajustes y flujos de Velto — intenta preguntar "
               u"sobre "
               u"tu tiempo, proyectos, tareas, clientes, facturas o ajustes de la app."_s;
    case QLocale::French:
        return u"Je ne peux vous aider qu'avec les données, fonctionnalités, réglages et workflows de Velto "
               u"— "
               u"posez une question sur votre temps, vos projets, vos tâches, vos clients, vos factures ou "
               u"les réglages de l'app."_s;
    case QLocale::German:
        return u"Ich kann nur bei Velto-Daten, Funktionen, Einstellungen und Arbeitsabläufen helfen — frag "
               u"nach deiner Zeit, Projekten, Aufgaben, Kunden, Rechnungen oder App-Einstellungen."_s;
    default:
        return u"I can only help with Velto data, features, settings, and workflows — try asking about your "
               u"time, projects, tasks, clients, invoices, or app settings."_s;
    }
}

QJsonObject figures(const ChatData &data, const ChatCalendar &calendar)
{
    const ChatComposer composer(data, calendar);
    using Unit = ChatCalendar::Unit;
    const auto shareArray = [](const std::vector<ChatShare> &shares, size_t count) {
        QJsonArray out;
        for (size_t i = 0; i < std::min(count, shares.size()); ++i)
            out.append(
                QJsonObject {{u"name"_s, shares[i].name}, {u"time"_s, chatDuration(shares[i].seconds)}});
        return out;
    };
    QJsonObject periods;
    for (const ChatPeriod &period : {calendar.period(Unit::Day, 0), calendar.period(Unit::Day, -1),
             calendar.period(Unit::Week, 0), calendar.period(Unit::Week, -1), calendar.period(Unit::Month, 0),
             calendar.period(Unit::Month, -1)}) {
        qint64 billable = 0;
        const auto keep = composer.in(period);
        for (const ChatEntry &entry : data.entries)
            billable += keep(entry) && entry.billable ? entry.seconds : 0;
        periods.insert(period.label,
            QJsonObject {{u"first_day"_s, period.start.toString(Qt::ISODate)},
                {u"last_day"_s, period.end.toString(Qt::ISODate)},
                {u"total"_s, chatDuration(composer.total(period))}, {u"billable"_s, chatDuration(billable)},
                {u"projects"_s, shareArray(chatSharesBy(data.entries, chatProjectKey, keep), 5)},
                {u"clients"_s, shareArray(chatSharesBy(data.entries, chatClientKey, keep), 5)},
                {u"tasks"_s, shareArray(chatSharesBy(data.entries, chatTaskKey, keep), 5)}});
    }
    const auto unbilled
        = chatSharesBy(data.entries, chatClientKey, [](const ChatEntry &e) { return e.unbilled; });
    return QJsonObject {{u"today"_s, calendar.today().toString(Qt::ISODate)},
        {u"time_zone"_s, QString::fromUtf8(calendar.zone().id())}, {u"periods"_s, periods},
        {u"unbilled_by_client"_s, shareArray(unbilled, unbilled.size())},
        {u"running_timer"_s, composer.running()},
        {u"clients"_s, QJsonArray::fromStringList(data.clientNames)},
        {u"projects"_s, QJsonArray::fromStringList(data.projectNames)}};
}

} // namespace ChatAnswers

} // namespace localbackend
