#include "sync/timeentries/TimeEntryUpsertParameters.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"

#include <charconv>

using namespace Qt::StringLiterals;

QString TimeEntryUpsertParameters::billingStatusText(const TimeEntry &entry)
{
    // As every device reads the row and keeps its base: billed time whose flag says not billable
    // (moved onto a task that is not) would otherwise go up still billed and read back unbilled.
    return std::get<QString>(
        TimeEntryServerForm::billingStatus(isBillableForServer(entry), entry.billingStatusRaw()));
}

bool TimeEntryUpsertParameters::isBillableForServer(const TimeEntry &entry)
{
    return TimeEntryServerForm::isBillable(entry);
}

std::optional<QUuid> TimeEntryUpsertParameters::workspaceId(const TimeEntry &entry)
{
    return TimeEntryServerForm::workspaceId(entry);
}

std::optional<QUuid> TimeEntryUpsertParameters::projectId(const TimeEntry &entry)
{
    if (const TaskItem *task = entry.task(); task && task->project())
        return task->project()->supabaseId();
    return std::nullopt;
}

std::optional<QUuid> TimeEntryUpsertParameters::taskId(const TimeEntry &entry)
{
    if (const TaskItem *task = entry.task())
        return task->supabaseId();
    // A task the taxonomy has not brought yet: the entry still belongs to it.
    return entry.taskSupabaseId();
}

TimeEntryUpsertParameters::Map TimeEntryUpsertParameters::build(const TimeEntry &entry, const QUuid &userId,
    const QString &billingStatus, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &projectId, const std::optional<QUuid> &taskId)
{
    Map p {
        {u"p_id"_s, UuidText::upper(entry.id())},
        {u"p_user_id"_s, UuidText::upper(userId)},
        {u"p_started_at"_s, Iso8601::withMilliseconds(entry.startedAt())},
        {u"p_billing_status"_s, billingStatus},
        {u"p_is_billable"_s, isBillableForServer(entry) ? u"true"_s : u"false"_s},
    };
    if (!entry.note().isEmpty())
        p.insert(u"p_note"_s, entry.note());
    if (const std::optional<QDateTime> &endedAt = entry.endedAt()) {
        p.insert(u"p_ended_at"_s, Iso8601::withMilliseconds(*endedAt));
        if (entry.durationSeconds())
            p.insert(u"p_duration_seconds"_s, realNumberText(*entry.durationSeconds()));
        if (entry.roundingMinutes())
            p.insert(u"p_rounding_minutes"_s, QString::number(*entry.roundingMinutes()));
        // A stop the person made on any device wins over an end guessed here.
        if (entry.guessedEndedAt() == endedAt)
            p.insert(u"p_end_guessed"_s, u"true"_s);
    }
    if (workspaceId)
        p.insert(u"p_workspace_id"_s, UuidText::upper(*workspaceId));
    if (projectId)
        p.insert(u"p_project_id"_s, UuidText::upper(*projectId));
    if (taskId)
        p.insert(u"p_task_id"_s, UuidText::upper(*taskId));
    if (entry.hourlyRate())
        p.insert(u"p_hourly_rate"_s, entry.hourlyRate()->toString());
    if (entry.categoryId())
        p.insert(u"p_category_id"_s, UuidText::upper(*entry.categoryId()));
    const auto addText = [&p](const QString &key, const std::optional<QString> &text) {
        if (text && !text->isEmpty())
            p.insert(key, *text);
    };
    addText(u"p_category_name"_s, entry.categoryName());
    addText(u"p_category_color_hex"_s, entry.categoryColorHex());
    addText(u"p_category_system_key"_s, entry.categorySystemKeyRaw());
    if (entry.categoryConfidence())
        p.insert(u"p_category_confidence"_s, realNumberText(*entry.categoryConfidence()));
    addText(u"p_category_source"_s, entry.categorySource());
    return p;
}

TimeEntryUpsertParameters::Map TimeEntryUpsertParameters::build(
    const TimeEntry &entry, const QUuid &userId, bool withTask)
{
    // The project goes with the task it follows from: a row without its task (one not on the
    // server yet) names no project either, as every device reads it back without one.
    const std::optional<QUuid> task = withTask ? taskId(entry) : std::nullopt;
    return build(entry, userId, billingStatusText(entry), workspaceId(entry),
        task ? projectId(entry) : std::nullopt, task);
}

QJsonObject TimeEntryUpsertParameters::toJson(const Map &parameters)
{
    QJsonObject json;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QString TimeEntryUpsertParameters::realNumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += u".0"_s;
    return text;
}
