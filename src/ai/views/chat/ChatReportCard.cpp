#include "ai/views/chat/ChatReportCard.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

ChatReportCard ChatReportCard::read(
    const NeloToolCall &call, const QStringList &clients, const QStringList &projects)
{
    ChatReportCard card;
    card.clientName = call.stringArgument(u"client_name"_s);
    card.projectName = call.stringArgument(u"project_name"_s);
    if (card.clientName)
        card.matchedClient = bestMatch(*card.clientName, clients);
    if (card.projectName)
        card.matchedProject = bestMatch(*card.projectName, projects);
    card.start = parseDay(call.stringArgument(u"start_date"_s));
    card.end = parseDay(call.stringArgument(u"end_date"_s));
    return card;
}

std::optional<QString> ChatReportCard::bestMatch(const QString &name, const QStringList &candidates)
{
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QString &candidate : candidates) {
        if (candidate.toLower() == wanted)
            return candidate;
    }
    for (const QString &candidate : candidates) {
        if (candidate.toLower().contains(wanted))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QDate> ChatReportCard::parseDay(const std::optional<QString> &text)
{
    static const QRegularExpression form(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
    if (!text || !form.match(*text).hasMatch())
        return std::nullopt;
    const QDate day(text->left(4).toInt(), text->mid(5, 2).toInt(), text->mid(8, 2).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

std::optional<QString> ChatReportCard::periodLabel(
    const std::optional<QString> &start, const std::optional<QString> &end, const QLocale &locale)
{
    const std::optional<QDate> first = parseDay(start);
    if (!first)
        return std::nullopt;
    const QString from = locale.toString(*first, u"MMM d"_s);
    const std::optional<QDate> last = parseDay(end);
    if (!last || *last == *first)
        return from;
    return from + u" – "_s + locale.toString(*last, u"MMM d"_s);
}

NeloReportPreset ChatReportCard::preset(const QTimeZone &zone) const
{
    NeloReportPreset preset;
    preset.clientName = matchedClient ? matchedClient : clientName;
    preset.projectName = matchedProject ? matchedProject : projectName;
    if (start)
        preset.startDate = start->startOfDay(zone);
    if (end)
        preset.endDate = end->startOfDay(zone);
    return preset;
}
