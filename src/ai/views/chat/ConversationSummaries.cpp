#include "ai/views/chat/ConversationSummaries.h"

#include "models/AIChatMessage.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// The first `count` user-perceived characters.
QString leadingGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

} // namespace

namespace ConversationSummaries {

ConversationSummary make(const QUuid &id, std::vector<const AIChatMessage *> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
        [](const AIChatMessage *a, const AIChatMessage *b) { return a->createdAt() < b->createdAt(); });
    QString source = u"New chat"_s;
    const auto firstQuestion = std::find_if(
        messages.begin(), messages.end(), [](const AIChatMessage *m) { return m->role() == u"user"_s; });
    if (firstQuestion != messages.end())
        source = (*firstQuestion)->content();
    else if (!messages.empty())
        source = messages.front()->content();
    source.replace(u'\n', u' ');
    source.replace(u'\r', u' ');
    const QString title = leadingGraphemes(source, titleLength).trimmed();
    ConversationSummary summary;
    summary.id = id;
    summary.title = title.isEmpty() ? u"New chat"_s : title;
    summary.lastUpdated
        = messages.empty() ? QDate(1, 1, 1).startOfDay(QTimeZone::utc()) : messages.back()->createdAt();
    summary.messageCount = int(messages.size());
    return summary;
}

std::vector<ConversationSummary> build(const std::vector<const AIChatMessage *> &messages)
{
    QHash<QUuid, qsizetype> indexOf;
    std::vector<std::pair<QUuid, std::vector<const AIChatMessage *>>> groups;
    for (const AIChatMessage *message : messages) {
        auto found = indexOf.constFind(message->conversationId());
        if (found == indexOf.cend()) {
            found = indexOf.insert(message->conversationId(), qsizetype(groups.size()));
            groups.push_back({message->conversationId(), {}});
        }
        groups[size_t(*found)].second.push_back(message);
    }
    std::vector<ConversationSummary> summaries;
    summaries.reserve(groups.size());
    for (auto &[id, members] : groups)
        summaries.push_back(make(id, std::move(members)));
    std::stable_sort(
        summaries.begin(), summaries.end(), [](const ConversationSummary &a, const ConversationSummary &b) {
            return a.lastUpdated > b.lastUpdated;
        });
    return summaries;
}

ConversationDayGroups groupByDay(
    const std::vector<ConversationSummary> &summaries, const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDate yesterday = today.addDays(-1);
    ConversationDayGroups groups;
    for (const ConversationSummary &summary : summaries) {
        const QDate day = summary.lastUpdated.toTimeZone(zone).date();
        if (day == today)
            groups.today.push_back(summary);
        else if (day == yesterday)
            groups.yesterday.push_back(summary);
        else
            groups.earlier.push_back(summary);
    }
    return groups;
}

} // namespace ConversationSummaries
