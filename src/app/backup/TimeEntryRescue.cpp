#include "app/backup/TimeEntryRescue.h"

#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"

#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRescue, "com.fernlake.Velto.Rescue")

const QString TimeEntryRescue::heldEntriesKey = u"rescuedEntriesAwaitingTaskPull"_s;

namespace {

/// Gives @p target the values of @p source as its recovery copy holds them, including the values last
/// agreed with the server: without those a pull could not tell a field changed elsewhere from one changed
/// here. Held entries are not pending, so the sync state comes separately; a pull while they are held
/// merges them against those agreed values.
void writeRescuedValues(TimeEntry &target, const TimeEntry &source)
{
    const std::optional<BillingStatus> status
        = billingStatusFromRaw(source.billingStatusRaw().value_or(QString()));
    std::optional<QUuid> taskId = source.taskSupabaseId();
    if (!taskId && source.task())
        taskId = source.task()->supabaseId();
    target.setStartedAt(source.startedAt());
    target.setEndedAt(source.endedAt());
    target.setGuessedEndedAt(source.guessedEndedAt());
    target.setNote(source.note());
    target.setBillable(source.isBillable());
    target.setBillingStatusRaw(rawValue(status.value_or(BillingStatus::Unbilled)));
    target.setHourlyRate(source.hourlyRate());
    target.setCreatedAt(source.createdAt());
    target.setUpdatedAt(source.updatedAt());
    target.setDurationSeconds(source.durationSeconds());
    target.setRoundingMinutes(source.roundingMinutes());
    target.setCategoryId(source.categoryId());
    target.setCategoryName(source.categoryName());
    target.setCategoryColorHex(source.categoryColorHex());
    target.setCategorySystemKeyRaw(source.categorySystemKeyRaw());
    target.setCategoryConfidence(source.categoryConfidence());
    target.setCategorySource(source.categorySource());
    target.setTaskSupabaseId(taskId);
    target.setUserId(source.userId());
    target.setWorkspaceId(source.workspaceId());
    target.setServerBase(source.serverBase());
    // When each field was changed here: without them a change made before the break would be dated by
    // the entry's last edit and could outrun a later change made elsewhere.
    target.setFieldChangeTimes(source.fieldChangeTimes());
    // What an upload without an answer sent: its row is this device's own change, not another stop.
    target.setLostUpload(source.lostUpload());
    // The billing choice its upload sent: a delete confirmed later still dates it on this clock.
    target.setBillingSent(source.billingSent());
    // The server already holds a synced entry as it is here.
    target.setLastSyncedAt(source.needsSync() ? std::nullopt : source.lastSyncedAt());
}

bool isPending(const TimeEntry &entry)
{
    return entry.needsSync() || !entry.lastSyncedAt();
}

std::unique_ptr<ModelContainer> openRecoveryCopy(const QString &path)
{
    return ModelContainer::open(StoreConfiguration::readOnlyFile(path),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
}

/// Deletes made here: without their tombstones the next pull would bring the deleted entries back. A
/// confirmed one keeps its date, so it is not sent again over a row another device uploaded since,
/// and the values this device had, which such a row merges with.
int rescueTombstones(ModelContext &source, ModelContext &target)
{
    const QString entityType = TimeEntry::entity().name();
    int rescued = 0;
    for (const SyncTombstone *tombstone : source.fetch<SyncTombstone>()) {
        if (tombstone->entityType() != entityType || target.find<SyncTombstone>(tombstone->recordId()))
            continue;
        SyncTombstone *copy = target.insert(SyncTombstone::make({.recordId = tombstone->recordId(),
            .entityType = entityType,
            .userId = tombstone->userId(),
            .workspaceId = tombstone->workspaceId(),
            .createdAt = tombstone->createdAt(),
            .values = tombstone->values(),
            .serverBase = tombstone->serverBase()}));
        copy->setAttempts(tombstone->attempts());
        copy->setLastError(tombstone->lastError());
        copy->setConfirmedAt(tombstone->confirmedAt());
        ++rescued;
    }
    return rescued;
}

} // namespace

TimeEntryRescue::TimeEntryRescue(Settings *settings, NotificationCenter *notifications,
    ErrorReporting *reporting, ModelContainer *container, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_reporting(reporting)
    , m_container(container)
{
    m_taxonomyPulls
        = notifications->observe(AppNotificationName::taxonomyDidSync, this, [this](const AppNotification &) {
              // Queued behind the timer's relinking, which runs on the same notification.
              QTimer::singleShot(0, this, &TimeEntryRescue::releaseHeldEntries);
          });
}

void TimeEntryRescue::rescueUnsyncedTimeEntries(const QString &backupPath)
{
    const QString fileName = QFileInfo(backupPath).fileName();
    try {
        const auto source = openRecoveryCopy(backupPath);
        const std::vector<TimeEntry *> entries = source->mainContext().fetch<TimeEntry>();
        const auto context = m_container->makeContext();
        const int tombstones = rescueTombstones(source->mainContext(), *context);
        if (entries.empty()) {
            if (tombstones > 0)
                context->save(u"rescueUnsyncedTimeEntries"_s);
            veltoLog(lcRescue, "VeltoApp") << "rescueUnsyncedTimeEntries: backup contained 0 entries";
            return;
        }
        QStringList held = m_settings->textList(heldEntriesKey).value_or(QStringList());
        for (const TimeEntry *entry : entries) {
            TimeEntry *copy = context->insert(TimeEntry::make({.id = entry->id()}));
            writeRescuedValues(*copy, *entry);
            if (isPending(*entry)) {
                copy->setLastSyncError(u"Rescued from corrupted store "_s + fileName);
                held.append(entry->id().toString(QUuid::WithoutBraces));
            }
        }
        context->save(u"rescueUnsyncedTimeEntries"_s);
        m_settings->setValue(heldEntriesKey, held);
        veltoLog(lcRescue, "VeltoApp")
            << "rescueUnsyncedTimeEntries: rescued " << entries.size() << " entries from " << fileName;
    } catch (const StoreError &error) {
        m_reporting->captureFailure(
            {u"StoreError"_s, error.message()}, u"rescue_unsynced_time_entries_failed"_s);
        veltoWarning(lcRescue, "VeltoApp") << "rescueUnsyncedTimeEntries failed: " << error.message()
                                           << ". Leaving backup at " << backupPath << " for manual recovery.";
    }
}

void TimeEntryRescue::releaseHeldEntries()
{
    const QStringList held = m_settings->textList(heldEntriesKey).value_or(QStringList());
    if (held.isEmpty() || !m_container)
        return;
    // Their values stand as they are now: a pull while they were held merged them against the values
    // they last agreed on, and an edit made since may be on the server already.
    ModelContext &context = m_container->mainContext();
    for (const QString &text : held) {
        if (TimeEntry *entry = context.find<TimeEntry>(QUuid::fromString(text)))
            entry->setNeedsSync(true);
    }
    try {
        context.save(u"release rescued entries"_s);
    } catch (const StoreError &error) {
        veltoWarning(lcRescue, "VeltoApp") << "Rescued entries stay held: " << error.message();
        return;
    }
    m_settings->remove(heldEntriesKey);
    veltoLog(lcRescue, "VeltoApp") << "Released " << held.size() << " rescued entries for upload";
    Q_EMIT entriesReleased();
}
