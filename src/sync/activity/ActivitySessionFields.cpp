#include "sync/activity/ActivitySessionFields.h"

#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "sync/ServerBase.h"

using namespace Qt::StringLiterals;

namespace ActivitySessionFields {

namespace {

using Session = ActivitySession;
using Row = RemoteActivitySessionRow;

QJsonValue sessionId(const std::optional<QUuid> &id)
{
    // The nil id stands for a computer a row did not name.
    return id && !id->isNull() ? QJsonValue(UuidText::lower(*id)) : QJsonValue(QJsonValue::Null);
}

QJsonValue sessionText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue sessionTime(const std::optional<QDateTime> &at)
{
    return at && at->isValid() ? QJsonValue(Iso8601::withMilliseconds(*at)) : QJsonValue(QJsonValue::Null);
}

/// A task by its backend id; one never written goes by its own id, which no row names.
QJsonValue taskLink(const TaskItem *task)
{
    if (!task)
        return QJsonValue(QJsonValue::Null);
    return task->supabaseId() ? sessionId(task->supabaseId())
                              : QJsonValue(u"local:"_s + UuidText::lower(task->id()));
}

TaxonomyField<Session, Row> taskField(const QString &column, TaskItem *(Session::*get)() const,
    void (Session::*set)(TaskItem *), std::optional<QUuid> Row::*member, TaskLookup tasks)
{
    return {column, [get](const Session &s) { return taskLink((s.*get)()); },
        [tasks, member](const Row &row) {
            const std::optional<QUuid> &id = row.*member;
            return taskLink(id ? tasks(*id) : nullptr);
        },
        [tasks, set, member](Session &s, const Row &row) {
            const std::optional<QUuid> &id = row.*member;
            (s.*set)(id ? tasks(*id) : nullptr);
        }};
}

} // namespace

TaxonomyFieldList<Session, Row> fields(EntryLookup entries, TaskLookup tasks)
{
    TaxonomyFieldList<Session, Row> list {
        {u"time_entry_id"_s,
            [](const Session &s) {
                const TimeEntry *entry = s.timeEntry();
                return entry ? sessionId(entry->id()) : QJsonValue(QJsonValue::Null);
            },
            [entries](const Row &row) {
                return row.timeEntryId && entries(*row.timeEntryId) ? sessionId(row.timeEntryId)
                                                                    : QJsonValue(QJsonValue::Null);
            },
            [entries](Session &s, const Row &row) {
                s.setTimeEntry(row.timeEntryId ? entries(*row.timeEntryId) : nullptr);
            }},
        taskField(u"captured_task_id"_s, &Session::capturedTask, &Session::setCapturedTask,
            &Row::capturedTaskId, tasks),
        taskField(u"suggested_task_id"_s, &Session::suggestedTask, &Session::setSuggestedTask,
            &Row::suggestedTaskId, tasks),
        taskField(u"accepted_task_id"_s, &Session::acceptedTask, &Session::setAcceptedTask,
            &Row::acceptedTaskId, tasks),
        {u"started_at"_s, [](const Session &s) { return sessionTime(s.startedAt()); },
            [](const Row &row) { return sessionTime(row.startedAt); },
            [](Session &s, const Row &row) { s.setStartedAt(row.startedAt); }},
        {u"ended_at"_s, [](const Session &s) { return sessionTime(s.endedAt()); },
            [](const Row &row) { return sessionTime(row.endedAt); },
            [](Session &s, const Row &row) { s.setEndedAt(row.endedAt); }},
        {u"app_name"_s, [](const Session &s) { return QJsonValue(s.appName()); },
            [](const Row &row) { return QJsonValue(row.appName); },
            [](Session &s, const Row &row) { s.setAppName(row.appName); }},
        {u"bundle_identifier"_s, [](const Session &s) { return QJsonValue(s.bundleIdentifier()); },
            [](const Row &row) { return QJsonValue(row.bundleIdentifier); },
            [](Session &s, const Row &row) { s.setBundleIdentifier(row.bundleIdentifier); }},
        {u"window_title"_s, [](const Session &s) { return sessionText(s.windowTitle()); },
            [](const Row &row) { return sessionText(row.windowTitle); },
            [](Session &s, const Row &row) { s.setWindowTitle(row.windowTitle); }},
        {u"url"_s, [](const Session &s) { return sessionText(s.urlString()); },
            [](const Row &row) { return sessionText(row.url); },
            [](Session &s, const Row &row) { s.setUrlString(row.url); }},
        {u"domain"_s, [](const Session &s) { return sessionText(s.domain()); },
            [](const Row &row) { return sessionText(row.domain); },
            [](Session &s, const Row &row) { s.setDomain(row.domain); }},
        // Both as the upload writes them: a text outside the known ones is its fallback.
        {u"review_state"_s, [](const Session &s) { return QJsonValue(rawValue(s.reviewState())); },
            [](const Row &row) {
                return QJsonValue(rawValue(activitySessionReviewStateFromRaw(row.reviewState)
                                               .value_or(ActivitySessionReviewState::Unreviewed)));
            },
            [](Session &s, const Row &row) { s.setReviewStateRaw(row.reviewState); }},
        {u"confidence"_s, [](const Session &s) { return QJsonValue(s.confidence()); },
            [](const Row &row) { return QJsonValue(row.confidence); },
            [](Session &s, const Row &row) { s.setConfidence(row.confidence); }},
        {u"suggestion_reason"_s, [](const Session &s) { return sessionText(s.suggestionReason()); },
            [](const Row &row) { return sessionText(row.suggestionReason); },
            [](Session &s, const Row &row) { s.setSuggestionReason(row.suggestionReason); }},
        {u"work_type"_s, [](const Session &s) { return QJsonValue(rawValue(s.workType())); },
            [](const Row &row) { return QJsonValue(rawValue(activityWorkTypeOrOther(row.workType))); },
            [](Session &s, const Row &row) { s.setWorkTypeRaw(row.workType); }},
        {u"work_type_confidence"_s, [](const Session &s) { return QJsonValue(s.workTypeConfidence()); },
            [](const Row &row) { return QJsonValue(row.workTypeConfidence); },
            [](Session &s, const Row &row) { s.setWorkTypeConfidence(row.workTypeConfidence); }},
        {u"device_id"_s, [](const Session &s) { return sessionId(s.deviceId()); },
            [](const Row &row) { return sessionId(row.deviceId); },
            [](Session &s, const Row &row) { s.setDeviceId(row.deviceId.value_or(QUuid())); }},
    };
    return list;
}

QJsonObject changes(const ActivitySession &session, const QJsonObject &payload,
    const TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> &fields)
{
    const ServerBase base = ServerBase::fromText(session.serverBase());
    if (base.isEmpty())
        return payload;
    QJsonObject changed;
    for (const auto &field : fields) {
        if (field.local(session) == base.value(field.column))
            continue;
        // What the payload leaves out (an absent value, a link it cannot name) is cleared.
        changed.insert(field.column,
            payload.value(field.column).isUndefined() ? QJsonValue(QJsonValue::Null)
                                                      : payload.value(field.column));
    }
    // A change whose value the server holds already still owes its time.
    if (payload.contains(u"field_changed_at"_s))
        changed.insert(u"field_changed_at"_s, payload.value(u"field_changed_at"_s));
    if (!changed.isEmpty() && payload.contains(u"changed_at"_s))
        changed.insert(u"changed_at"_s, payload.value(u"changed_at"_s));
    return changed;
}

} // namespace ActivitySessionFields
