#pragma once

#include "calendar/CalendarStartPrompt.h"
#include "platform/foundation/NotificationCenter.h"
#include "tracking/views/ledger/LedgerEntryCache.h"
#include "tracking/views/ledger/LedgerSnapshotBuilder.h"
#include "tracking/views/ledger/TrackingDisplayMode.h"
#include "tracking/views/ledger/TrackingLedgerSnapshot.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <optional>

class BackgroundTask;
class CalendarEventTracker;
class CalendarMatcher;
class CalendarService;
class CalendarTaskCorrectionStore;
class Clock;
class MeetingStartAlerts;
class NotificationService;
class Project;
class Settings;
class SettledChanges;
class TaskItem;
class TaxonomySyncService;
class TimerEngine;

/// The Tracking screen's state: the selected day, the cached snapshot it draws, the calendar
/// proposals and their prompts, the pending deletion, and every moment at which it reloads.
class TrackingLedgerModel : public QObject {
    Q_OBJECT

public:
    enum class SessionPhase { SignedOut, Authenticating, SignedIn, Error };

    struct Services {
        TimerEngine *engine = nullptr;
        CalendarService *calendar = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        NotificationService *notifications = nullptr;
        TaxonomySyncService *taxonomy = nullptr;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        /// Whether the program is the active application; a seam for tests.
        std::function<bool()> isApplicationActive;
    };

    static constexpr int hydrationGraceMilliseconds = 1500;

    explicit TrackingLedgerModel(Services services, QObject *parent = nullptr);
    ~TrackingLedgerModel() override;

    // Lifecycle
    void setSessionPhase(SessionPhase phase);
    SessionPhase sessionPhase() const { return m_sessionPhase; }
    /// The screen came on screen: grace, reload, match index and meeting monitoring start.
    void appear();
    /// The screen went away: the index build and the meeting timer stop.
    void disappear();
    bool isShown() const { return m_shown; }

    void reloadDisplayedEntries();
    void refreshLedgerSnapshot();
    const TrackingLedgerSnapshot &snapshot() const { return m_snapshot; }
    /// Every entry in scope still in the store, latest day first, each day latest start first.
    std::vector<TimeEntry *> displayedEntries() const { return m_entries.entries(); }
    bool hasShownContent() const { return m_hasShownContent; }
    bool storeHydrationGraceElapsed() const { return m_storeHydrationGraceElapsed; }

    QDate selectedDay() const { return m_selectedDay; }
    void setSelectedDay(QDate day);
    TrackingDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(TrackingDisplayMode mode);
    QDate today() const;
    const QTimeZone &timeZone() const { return m_services.timeZone; }
    QDateTime now() const;

    /// The main area: content, the loading placeholder or the empty state.
    bool showsContent() const;
    bool showsLoadingPlaceholder() const;

    // Calendar proposals
    CalendarStartPrompt makeCalendarStartPrompt(const CalendarEventSnapshot &event) const;
    const CalendarEventSnapshot *selectedDayEvent(const QString &eventId) const;
    bool isCurrent(const CalendarEventSnapshot &event) const;
    bool hasTaskCorrection(const CalendarEventSnapshot &event) const;
    void openProposal(const QString &eventId);
    void ignoreProposal(const QString &eventId);
    void selectProposalTask(const QString &eventId, TaskItem &task);
    void clearProposalTaskCorrection(const QString &eventId);
    const QSet<QString> &hiddenCalendarProposalIds() const { return m_hiddenCalendarProposalIds; }
    const std::optional<CalendarStartPrompt> &calendarStartPrompt() const { return m_calendarStartPrompt; }
    const std::optional<CalendarStartPrompt> &calendarClickPrompt() const { return m_calendarClickPrompt; }

    // Tracking sheet actions
    void cancelCalendarPrompt();
    void startExistingTask(const CalendarStartPrompt &prompt, TaskItem &task, const QString &note);
    void createTaskAndStart(
        const CalendarStartPrompt &prompt, const QString &taskName, Project *project, const QString &note);
    void addScheduledEntry(const CalendarStartPrompt &prompt, TaskItem *task, const QString &taskName,
        Project *project, const QString &note);

    // Deletion
    static inline const QString deletionFailedMessage
        = QStringLiteral("This entry could not be deleted because the local data could not be saved. "
                         "It is still in your ledger.");
    void requestEntryDeletion(const QUuid &entryId);
    void cancelEntryDeletion();
    /// Takes the entry off the screen at once and out of the store right after.
    void confirmEntryDeletion();
    const std::optional<LedgerEntryDeletionRequest> &entryDeletionRequest() const
    {
        return m_entryDeletionRequest;
    }
    /// Why the last delete did not happen; empty after a success.
    const QString &deletionErrorMessage() const { return m_deletionErrorMessage; }
    void dismissDeletionError();

    // Rows
    void toggleExpanded(const QUuid &entryId);
    const QSet<QUuid> &expandedEntryIds() const { return m_expandedEntryIds; }
    bool showNewEntrySheet() const { return m_showNewEntrySheet; }
    void setShowNewEntrySheet(bool show);

    TimerEngine &engine() const { return *m_services.engine; }
    const Clock &clock() const { return *m_services.clock; }
    CalendarMatcher &matcher() const { return *m_matcher; }
    MeetingStartAlerts &alerts() const { return *m_alerts; }
    CalendarEventTracker &tracker() const { return *m_tracker; }
    Settings &settings() const { return *m_services.settings; }
    std::optional<QUuid> workspaceId() const;
    std::optional<QUuid> userId() const;

Q_SIGNALS:
    void sessionPhaseChanged();
    void shownChanged();
    void snapshotChanged();
    void selectedDayChanged();
    void displayModeChanged();
    void mainAreaChanged();
    void promptsChanged();
    void entryDeletionChanged();
    void expandedEntryIdsChanged();
    void showNewEntrySheetChanged();

private:
    void dropHeldEntries();
    void reloadForNewScope();
    void followEntryChanges(const QSet<QUuid> &ids);
    /// Reads every entry of the scope into the cache (those read on the turn before, when no save came
    /// between).
    void readEntries();
    /// Once the rest of a launch's read is in: the entries, their days, then the snapshot.
    void readEveryEntryThenSnapshot();
    /// Whether a launch's read of every entry is still wanted: not once hidden.
    bool waitsToReadEveryEntry();
    void startHydrationGrace();
    void observe();
    void stopObserving();
    void scopeChanged();
    void calendarEventsChanged();
    void calendarAccessChanged();
    void calendarEventsSettingChanged();
    /// Reads the matching index again, while the calendar shows meetings to match.
    void refreshMatchIndex();
    void hideProposal(const QString &eventId);
    void rememberCalendarCorrection(const CalendarStartPrompt &prompt, const TaskItem *task);
    void finishCalendarPrompt(const CalendarStartPrompt &prompt);
    void replacePromptsFor(const QString &eventId);
    void deleteEntryFromStore(const QUuid &entryId);
    LedgerSnapshotInputs snapshotInputs() const;
    void setSnapshot(TrackingLedgerSnapshot snapshot);
    void setMainAreaFlags(bool hasShownContent, bool graceElapsed);
    bool calendarAccessGranted() const;
    bool calendarEventsEnabled() const;

    Services m_services;
    CalendarTaskCorrectionStore *m_corrections;
    CalendarMatcher *m_matcher;
    CalendarEventTracker *m_tracker;
    SettledChanges *m_storeChanges;
    MeetingStartAlerts *m_alerts;

    SessionPhase m_sessionPhase = SessionPhase::SignedOut;
    bool m_shown = false;
    QDate m_selectedDay;
    TrackingDisplayMode m_displayMode = TrackingDisplayMode::Ledger;
    std::optional<LedgerEntryDeletionRequest> m_entryDeletionRequest;
    QString m_deletionErrorMessage;
    std::optional<CalendarStartPrompt> m_calendarStartPrompt;
    std::optional<CalendarStartPrompt> m_calendarClickPrompt;
    QSet<QString> m_hiddenCalendarProposalIds;
    QSet<QUuid> m_expandedEntryIds;
    bool m_showNewEntrySheet = false;

    TrackingLedgerSnapshot m_snapshot;
    LedgerEntryCache m_entries;
    /// The cache holds every entry of `m_entriesScope`: shown, it follows each save; hidden, a save
    /// of entries makes it stale, and showing it again reads the store only then.
    bool m_entriesCurrent = false;
    /// The cache was read from every entry of the store: the rest of a launch's read, announced
    /// afterwards, brings none it lacks.
    bool m_entriesReadWhole = false;
    /// The entries, then their snapshot, wait for the rest of a launch's read (WholeStoreReads); the
    /// placeholder shows meanwhile, and no save is followed until the entries are read.
    bool m_waitingForEntries = false;
    std::pair<std::optional<QUuid>, std::optional<QUuid>> m_entriesScope;
    /// A launch's entries of a scope, read on the turn before their days; any save of entries
    /// meanwhile drops them, and the days are then read from the store.
    struct ReadAhead {
        std::pair<std::optional<QUuid>, std::optional<QUuid>> scope;
        std::vector<TimeEntry *> entries;
    };
    std::optional<ReadAhead> m_entriesReadAhead;
    /// A save's changes were followed since the last "timeEntriesChanged": that notice has nothing new.
    bool m_followedSinceNotice = false;
    /// The entries of a new user or workspace, read on the turn after the hand-over.
    QTimer m_scopeReload;
    /// The shown matching index is read again from every task on the turn after an appearance, and
    /// after the calendar's meetings, access or setting changed while a read waits.
    QTimer m_matchIndexRefresh;
    /// A read of the index was skipped (no meeting to match) since its sources last changed: a
    /// meeting, access or the setting coming back reads it then, and only then.
    bool m_matchIndexWaiting = true;
    bool m_hasShownContent = false;
    bool m_storeHydrationGraceElapsed = false;
    bool m_didStartHydrationGrace = false;

    QStringList m_lastEventIds;
    bool m_lastAccessGranted = false;
    std::optional<QUuid> m_lastWorkspaceId;
    std::optional<QUuid> m_lastUserId;
    NotificationObservation m_entriesChanged;
    QList<QMetaObject::Connection> m_connections;
};
