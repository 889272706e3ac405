#include "app/backup/TimeEntryRescue.h"

#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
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

std::shared_ptr<TimeEntry> rescuedCopy(const TimeEntry &source)
{
    const std::optional<BillingStatus> status
        = billingStatusFromRaw(source.billingStatusRaw().value_or(QString()));
    std::optional<QUuid> taskId = source.taskSupabaseId();
    if (!taskId && source.task())
        taskId = source.task()->supabaseId();
    auto copy = TimeEntry::make({
        .id = source.id(),
        .startedAt = source.startedAt(),
        .endedAt = source.endedAt(),
        .note = source.note(),
        .isBillable = source.isBillable(),
        .billingStatusRaw = rawValue(status.value_or(BillingStatus::Unbilled)),
        .hourlyRate = source.hourlyRate(),
        .createdAt = source.createdAt(),
        .updatedAt = source.updatedAt(),
        .durationSeconds = source.durationSeconds(),
        .roundingMinutes = source.roundingMinutes(),
        .categoryId = source.categoryId(),
        .categoryName = source.categoryName(),
        .categoryColorHex = source.categoryColorHex(),
        .categorySystemKeyRaw = source.categorySystemKeyRaw(),
        .categoryConfidence = source.categoryConfidence(),
        .categorySource = source.categorySource(),
        .taskSupabaseId = taskId,
        .userId = source.userId(),
        .workspaceId = source.workspaceId(),
    });
    // The server already holds a synced entry as it is here.
    copy->setNeedsSync(false);
    copy->setLastSyncedAt(source.needsSync() ? std::nullopt : source.lastSyncedAt());
    return copy;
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
        const auto source = ModelContainer::open(
            StoreConfiguration::readOnlyFile(backupPath), modelTypes<Client, Project, TaskItem, TimeEntry>());
        const std::vector<TimeEntry *> entries = source->mainContext().fetch<TimeEntry>();
        if (entries.empty()) {
            veltoLog(lcRescue, "VeltoApp") << "rescueUnsyncedTimeEntries: backup contained 0 entries";
            return;
        }
        const auto context = m_container->makeContext();
        QStringList held = m_settings->textList(heldEntriesKey).value_or(QStringList());
        for (const TimeEntry *entry : entries) {
            TimeEntry *copy = context->insert(rescuedCopy(*entry));
            if (entry->needsSync() || !entry->lastSyncedAt()) {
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
    ModelContext &context = m_container->mainContext();
    for (const QString &text : held) {
        const QUuid id = QUuid::fromString(text);
        for (TimeEntry *entry : context.fetch(
                 FetchDescriptor<TimeEntry> {[id](const TimeEntry &e) { return e.id() == id; }, {}, {}, 0}))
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
}
