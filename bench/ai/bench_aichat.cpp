// The assistant's two heavy paths. The conversation list: summaries and day groups of 20 000
// messages in 2 000 conversations within 30 ms, beside a bare sort of their dates. An answer:
// reading a year of 50 000 entries and composing "how much time this week" within 100 ms,
// beside a bare SQLite aggregate of the same rows.
#include "ai/views/chat/ConversationSummaries.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/PasswordHasher.h"
#include "localbackend/functions/ChatAnswers.h"
#include "localbackend/functions/ChatData.h"
#include "localbackend/functions/ChatIntent.h"
#include "models/AIChatMessage.h"
#include "support/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

constexpr int rounds = 7;

int conversationList()
{
    std::vector<std::shared_ptr<AIChatMessage>> owned;
    std::vector<QUuid> conversations;
    for (int c = 0; c < 2000; ++c)
        conversations.push_back(QUuid::createUuid());
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-200);
    for (int i = 0; i < 20000; ++i)
        owned.push_back(AIChatMessage::make({.conversationId = conversations[size_t((i * 7919) % 2000)],
            .role = i % 2 ? u"assistant"_s : u"user"_s,
            .content = u"How much time did I spend on the homepage layout, question %1?"_s.arg(i),
            .createdAt = start.addSecs(qint64(i) * 800)}));
    std::vector<const AIChatMessage *> messages;
    for (const auto &m : owned)
        messages.push_back(m.get());
    const QTimeZone zone("Europe/Berlin");
    std::vector<double> listMs, bareMs;
    size_t groups = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer bare;
        bare.start();
        std::vector<QDateTime> dates;
        dates.reserve(messages.size());
        for (const AIChatMessage *m : messages)
            dates.push_back(m->createdAt());
        std::sort(dates.begin(), dates.end());
        bareMs.push_back(double(bare.nsecsElapsed()) / 1e6);
        QElapsedTimer timer;
        timer.start();
        const auto summaries = ConversationSummaries::build(messages);
        const ConversationDayGroups grouped
            = ConversationSummaries::groupByDay(summaries, QDateTime::currentDateTimeUtc(), zone);
        listMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        groups = grouped.today.size() + grouped.yesterday.size() + grouped.earlier.size() + dates.size();
    }
    const double list = median(listMs);
    std::printf(
        "conversation list of 20 000 messages in 2 000 conversations: %.1f ms (budget 30 ms); bare sort "
        "of the dates %.1f ms; %.1f x (%zu)\n",
        list, median(bareMs), list / median(bareMs), groups);
    return list < 30 ? 0 : 1;
}

int answer()
{
    LocalBackendSettings settings;
    settings.anonKey = "bench-anon-key";
    settings.jwtSecret = "bench-secret-that-is-long-enough-for-hs256";
    LocalBackend backend(settings);
    if (!backend.listen(0)) {
        std::fprintf(stderr, "backend did not start: %s\n", qPrintable(backend.errorString()));
        return 1;
    }
    Database &db = backend.database();
    const QString user
        = backend.auth()
              .store()
              .createUser(u"person@example.com"_s, PasswordHasher::hash(u"pw"_s, 1), {}, u"email"_s, true)
              .id;
    QString workspace;
    inTransaction(db, [&] {
        workspace
            = db.query(u"INSERT INTO workspaces (name, owner_id) VALUES ('Studio', ?) RETURNING id"_s, {user})
                  .rows.first()
                  .first()
                  .toString();
        QStringList tasks;
        for (int c = 0; c < 20; ++c) {
            const QVariant client
                = db.query(u"INSERT INTO clients (workspace_id, name) VALUES (?, ?) RETURNING id"_s,
                        {workspace, u"Client %1"_s.arg(c)})
                      .rows.first()
                      .first();
            for (int p = 0; p < 3; ++p) {
                const QVariant project
                    = db.query(u"INSERT INTO projects (workspace_id, client_id, name, color_hex) "
                               u"VALUES (?, ?, ?, '#336699') RETURNING id"_s,
                            {workspace, client, u"Project %1-%2"_s.arg(c).arg(p)})
                          .rows.first()
                          .first();
                for (int t = 0; t < 5; ++t)
                    tasks.append(
                        db.query(u"INSERT INTO tasks (workspace_id, project_id, name) VALUES (?, ?, ?) "
                                 u"RETURNING id"_s,
                              {workspace, project, u"Task %1-%2-%3"_s.arg(c).arg(p).arg(t)})
                            .rows.first()
                            .first()
                            .toString());
            }
        }
        const QDateTime yearStart = QDateTime::currentDateTimeUtc().addDays(-365);
        for (int i = 0; i < 50000; ++i) {
            const QDateTime start = yearStart.addSecs(qint64(i) * 630);
            const int seconds = 600 + (i * 37) % 5400;
            db.query(u"INSERT INTO time_entries (user_id, workspace_id, task_id, started_at, ended_at, "
                     u"duration_seconds, is_billable) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {user, workspace, tasks.at((i * 7) % tasks.size()), start.toString(Qt::ISODateWithMs),
                    start.addSecs(seconds).toString(Qt::ISODateWithMs), seconds, i % 4 != 0});
        }
    });
    std::vector<double> answerMs, bareMs;
    qsizetype length = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer bare;
        bare.start();
        const SqlRows sums = db.query(u"SELECT task_id, sum(duration_seconds) FROM time_entries WHERE "
                                      u"workspace_id = ? AND user_id = ? GROUP BY task_id"_s,
            {workspace, user});
        bareMs.push_back(double(bare.nsecsElapsed()) / 1e6);
        QElapsedTimer timer;
        timer.start();
        // As "ai-chat" does: the names, then the entries of the periods an answer can name.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const ChatCalendar calendar(QTimeZone("Europe/Berlin"), QLocale(u"en_GB"_s), now);
        const ChatData names = ChatData::read(
            db, workspace, user, now.toMSecsSinceEpoch(), std::numeric_limits<qint64>::max());
        const ChatIntent intent = ChatIntent::classify(
            u"How much time did I spend this week?"_s, calendar, names.clientNames, names.projectNames);
        const qint64 since = std::min(calendar.startMs(calendar.period(ChatCalendar::Unit::Month, -1)),
            calendar.startMs(calendar.period(ChatCalendar::Unit::Week, -1)));
        const ChatData data = ChatData::read(db, workspace, user, now.toMSecsSinceEpoch(), since);
        const ChatAnswer composed = ChatAnswers::answer(intent, data, calendar);
        answerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        length = composed.text.size() + sums.rows.size();
    }
    const double spent = median(answerMs);
    std::printf(
        "answer over a year of 50 000 entries: %.1f ms (budget 100 ms); bare SQLite aggregate %.1f ms; "
        "%.1f x (%lld)\n",
        spent, median(bareMs), spent / median(bareMs), qlonglong(length));
    return spent < 100 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    const int list = conversationList();
    return answer() | list;
}
