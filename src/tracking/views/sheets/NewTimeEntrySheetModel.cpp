#include "tracking/views/sheets/NewTimeEntrySheetModel.h"
#include "platform/foundation/BackgroundTask.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/ModelRef.h"
#include "platform/store/StoreError.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimeEntryWriter.h"
#include "timer/TimerEngine.h"
#include "timer/TimerRounding.h"
#include "tracking/views/sheets/NewTaskCreation.h"

#include <QVariantMap>

#include <qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

/// Pushes the new entry; its outcome stays on the entry (needsSync and the sync error).
QCoro::Task<> pushDetached(
    QPointer<TimerEngine> timer, QPointer<TimeEntrySyncService> sync, ModelRef<TimeEntry> entry)
{
    if (!timer || !sync || !entry.get())
        co_return;
    try {
        co_await timer->pushNow(*sync, *entry.get());
    } catch (const std::exception &error) {
        qCInfo(lcNewTaskSheet).noquote() << u"[NewTimeEntrySheet] push failed, entry waits for upload: "_s
                + QString::fromUtf8(error.what());
    }
}

} // namespace

NewTimeEntrySheetModel::NewTimeEntrySheetModel(const Dependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
    // One clock reading: an untouched range is exactly one hour, so rounding adds no step.
    const QDateTime now = m_deps.clock->now();
    m_endedAt = now;
    m_startedAt = now.addSecs(-3600);
    connect(m_deps.context, &ModelContext::changed, this, &NewTimeEntrySheetModel::tasksChanged);
}

std::vector<TaskItem *> NewTimeEntrySheetModel::offeredTasks() const
{
    const SheetSession session = m_deps.session();
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate = [&session](const TaskItem &task) {
        return !task.isArchived() && task.isInScope(session.workspaceId, session.userId);
    };
    descriptor.sortBy = {SortDescriptor<TaskItem>::by([](const TaskItem &task) { return task.name(); })};
    return m_deps.context->fetch<TaskItem>(descriptor);
}

QVariantList NewTimeEntrySheetModel::taskList() const
{
    QVariantList list;
    for (TaskItem *task : offeredTasks()) {
        list.append(QVariantMap {{u"id"_s, task->id().toString(QUuid::WithoutBraces)},
            {u"name"_s, task->name()}, {u"colorHex"_s, task->displayColorHex()}});
    }
    return list;
}

void NewTimeEntrySheetModel::setSelectedTaskId(const std::optional<QUuid> &id)
{
    if (m_selectedTaskId == id)
        return;
    m_selectedTaskId = id;
    Q_EMIT formChanged();
}

QString NewTimeEntrySheetModel::selectedTaskIdText() const
{
    return m_selectedTaskId ? m_selectedTaskId->toString(QUuid::WithoutBraces) : QString();
}

void NewTimeEntrySheetModel::setSelectedTaskIdText(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    setSelectedTaskId(uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid));
}

void NewTimeEntrySheetModel::setStartedAt(const QDateTime &at)
{
    if (m_startedAt == at)
        return;
    m_startedAt = at;
    if (m_endedAt <= at)
        m_endedAt = at.addSecs(60);
    Q_EMIT formChanged();
}

void NewTimeEntrySheetModel::setEndedAt(const QDateTime &at)
{
    if (m_endedAt == at)
        return;
    m_endedAt = at;
    Q_EMIT formChanged();
}

QString NewTimeEntrySheetModel::pickerText(const QDateTime &at)
{
    return at.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

std::optional<QDateTime> NewTimeEntrySheetModel::fromPickerText(const QString &text, const QDateTime &keeping)
{
    const QDateTime picked = QDateTime::fromString(text.trimmed(), u"yyyy-MM-dd HH:mm"_s);
    if (!picked.isValid())
        return std::nullopt;
    const QTime kept = keeping.toLocalTime().time();
    const QTime time(picked.time().hour(), picked.time().minute(), kept.second(), kept.msec());
    return QDateTime(picked.date(), time).toUTC();
}

void NewTimeEntrySheetModel::setStartedAtText(const QString &text)
{
    const std::optional<QDateTime> at = fromPickerText(text, m_startedAt);
    setUnreadable(m_startTextUnreadable, !at);
    if (at)
        setStartedAt(*at);
}

void NewTimeEntrySheetModel::setEndedAtText(const QString &text)
{
    const std::optional<QDateTime> at = fromPickerText(text, m_endedAt);
    setUnreadable(m_endTextUnreadable, !at);
    if (at)
        setEndedAt(std::max(*at, earliestEnd()));
}

void NewTimeEntrySheetModel::typeStartedAtText(const QString &text)
{
    setUnreadable(m_startTextUnreadable, !fromPickerText(text, m_startedAt));
}

void NewTimeEntrySheetModel::typeEndedAtText(const QString &text)
{
    setUnreadable(m_endTextUnreadable, !fromPickerText(text, m_endedAt));
}

void NewTimeEntrySheetModel::setUnreadable(bool &flag, bool unreadable)
{
    if (flag == unreadable)
        return;
    flag = unreadable;
    Q_EMIT formChanged();
}

QString NewTimeEntrySheetModel::timeTextMessage() const
{
    if (m_startTextUnreadable)
        return tr("Enter the start as a date and time: YYYY-MM-DD HH:MM.");
    if (m_endTextUnreadable)
        return tr("Enter the end as a date and time: YYYY-MM-DD HH:MM.");
    return {};
}

void NewTimeEntrySheetModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT formChanged();
}

void NewTimeEntrySheetModel::setBillable(bool billable)
{
    if (m_isBillable == billable)
        return;
    m_isBillable = billable;
    Q_EMIT formChanged();
}

void NewTimeEntrySheetModel::chooseDefaultTask()
{
    if (m_selectedTaskId)
        return;
    std::vector<TaskItem *> tasks = offeredTasks();
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->lastUsedAt() > b->lastUsedAt(); });
    if (!tasks.empty())
        setSelectedTaskId(tasks.front()->id());
}

void NewTimeEntrySheetModel::addEntry()
{
    if (!canSave())
        return;
    TaskItem *task = nullptr;
    for (TaskItem *offered : offeredTasks()) {
        if (offered->id() == *m_selectedTaskId) {
            task = offered;
            break;
        }
    }
    TimeEntry *entry = TimeEntryWriter(*m_deps.timer)
                           .create({.origin = NewEntryOrigin::EntrySheet,
                               .task = task,
                               .startedAt = m_startedAt,
                               .endedAt = m_endedAt,
                               .note = m_note,
                               .billableChoice = m_isBillable,
                               .userId = std::nullopt});
    try {
        m_deps.context->save(u"add time entry"_s);
    } catch (const StoreError &error) {
        // The entry stays in memory with needsSync; the next save writes it.
        qCWarning(lcNewTaskSheet).noquote() << u"[NewTimeEntrySheet] save failed: "_s + error.message();
    }
    if (m_deps.notifications)
        m_deps.notifications->post(AppNotificationName::timeEntriesChanged);
    if (m_deps.session().isSignedIn())
        BackgroundTask::detach(pushDetached(m_deps.timer, m_deps.sync, ModelRef<TimeEntry>(entry)));
    Q_EMIT dismissRequested();
}

void NewTimeEntrySheetModel::cancel()
{
    Q_EMIT dismissRequested();
}
