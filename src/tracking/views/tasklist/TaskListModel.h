#pragma once

#include "platform/store/ModelRef.h"
#include "platform/store/SettledChanges.h"
#include "tracking/views/cards/PopoverTaskListModel.h"
#include "tracking/views/tasklist/TaskListOrdering.h"
#include "tracking/views/tasklist/TaskListTimerCard.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <vector>

class AuthController;
class ModelChange;
class TaskItem;
class TimerEngine;

/// The task column beside the ledger: the user's tasks of the workspace ordered by recency or by
/// search rank, revealed 40 rows at a time, with the timer card above them, the loading placeholder
/// while the store may still be filling, and, while nobody is signed in, archive and delete of tasks
/// the backend never saw.
class TaskListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString localSearchText READ localSearchText WRITE setLocalSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(PopoverTaskListModel *rows READ rows CONSTANT)
    Q_PROPERTY(TaskListTimerCard *card READ card CONSTANT)
    Q_PROPERTY(int displayedCount READ displayedCount NOTIFY displayedTasksChanged)
    Q_PROPERTY(bool hasMoreRows READ hasMoreRows NOTIFY displayedTasksChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchTextChanged)
    Q_PROPERTY(bool canManageLocalTasks READ canManageLocalTasks NOTIFY contentChanged)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm NOTIFY deleteConfirmChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteConfirmChanged)
public:
    /// What stands below the search field.
    enum class Content { Rows, Skeleton, Empty };
    Q_ENUM(Content)

    static constexpr int pageSize = 40;
    static constexpr std::chrono::milliseconds searchDebounceInterval {60};
    static constexpr std::chrono::milliseconds storeHydrationGrace {1500};
    /// The most entries a launch's read of recency and durations takes in one turn.
    static constexpr size_t figuresSlice = 25000;
    /// The most objects a save may change for the recency and durations to be read again only for the
    /// tasks it touches; a larger one (a pull's bulk) has every entry read again.
    static constexpr qsizetype changedTasksRead = 200;

    TaskListModel(TimerEngine *engine, AuthController *auth, QObject *parent = nullptr);

    /// The host's own search text.
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    /// The text of the list's search field.
    const QString &localSearchText() const { return m_localSearchText; }
    void setLocalSearchText(const QString &text);
    /// The trimmed field text when not empty, else the trimmed host text.
    QString effectiveSearchQuery() const;
    bool isSearching() const { return !m_searchText.trimmed().isEmpty(); }

    PopoverTaskListModel *rows() { return &m_rows; }
    TaskListTimerCard *card() { return &m_card; }
    const std::vector<ModelRef<TaskItem>> &displayedTasks() const { return m_displayed; }
    int displayedCount() const { return int(m_displayed.size()); }
    int visibleLimit() const { return m_visibleLimit; }
    bool hasMoreRows() const { return m_visibleLimit < displayedCount(); }
    const QHash<QUuid, QDateTime> &recencyById() const { return m_figures.recency; }
    const QHash<QUuid, double> &durationsById() const { return m_figures.stoppedDurations; }
    Content content() const;
    bool showsLoadingSkeleton() const;
    bool hasShownContent() const { return m_hasShownContent; }

    /// The list came on screen.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void revealMoreTasks();
    /// The rebuild that a search change schedules, at once: the rows for the current query.
    void rebuildDisplayedTasks();
    /// Escape: empties a non-empty field and answers true; otherwise the key goes on.
    Q_INVOKABLE bool clearSearchOnEscape();
    /// A row's timer button: empties the field, then starts the task or stops it while it runs.
    Q_INVOKABLE void toggleTimerFromRow(int row);

    /// Nobody is signed in: the row menu offers archive and delete.
    bool canManageLocalTasks() const;
    /// Whether the row's task may be archived or deleted here: only while nobody is signed in, and
    /// only when the backend never had it, since the next pull would bring a synced task back.
    Q_INVOKABLE bool canArchiveOrDeleteAt(int row) const;
    Q_INVOKABLE bool isArchivedAt(int row) const;
    Q_INVOKABLE void toggleArchivedAt(int row);
    Q_INVOKABLE void requestDeleteAt(int row);
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    QString deleteMessage() const;
    /// The confirmation's "Delete": deletes the task and its entries.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

    void toggleArchived(TaskItem &task);
    /// Asks for the confirmation of deleting the task.
    void requestDelete(TaskItem &task);
    void deleteTask(TaskItem &task);

Q_SIGNALS:
    void searchTextChanged();
    /// Every rebuild of the displayed tasks, changed or not.
    void displayedTasksChanged();
    void contentChanged();
    void deleteConfirmChanged();

private:
    std::optional<QUuid> currentUserId() const;
    std::optional<QUuid> currentWorkspaceId() const;
    void rebuildRecencyAndDurations();
    void rebuildAll();
    /// Once the rest of a launch's read is in: the recency and durations, a slice of the entries a
    /// turn, then the rows.
    void readEveryEntryThenRows();
    std::vector<TimeEntry *> ownEntries(const std::optional<QUuid> &userId) const;
    void takeFigures(TaskListOrdering::EntryFigures figures, const std::optional<QUuid> &workspaceId,
        const std::optional<QUuid> &userId);
    /// Whether the figures may follow this change task by task rather than by a pass over every entry.
    bool readsOnlyChangedTasks(const ModelChange &change) const;
    void scheduleDisplayedTasksRefresh();
    void startStoreHydrationGraceIfNeeded();
    void rebuildForNewScope();
    void showVisibleRows();
    void onStoreChanged(const ModelChange &change);
    void saveModelChanges(const QString &reason);
    bool mayArchiveOrDelete(const TaskItem &task) const;

    QPointer<TimerEngine> m_engine;
    QPointer<AuthController> m_auth;
    PopoverTaskListModel m_rows;
    TaskListTimerCard m_card;
    SettledChanges m_storeChanges;
    QString m_searchText;
    QString m_localSearchText;
    std::vector<ModelRef<TaskItem>> m_displayed;
    TaskListOrdering::EntryFigures m_figures;
    /// The workspace the figures were read for.
    std::optional<QUuid> m_figuresWorkspaceId;
    /// Dropped on a save of tasks, projects or clients, and while changes wait unsaved.
    TaskListOrdering::SearchKeyCache m_searchKeys;
    /// The recency and durations were read from every entry of the store: the rest of a launch's read,
    /// announced afterwards, brings none they lack.
    bool m_readEveryEntry = false;
    /// The rows wait for the rest of a launch's read (WholeStoreReads); the skeleton shows meanwhile.
    bool m_waitingForEntries = false;
    /// A launch's recency and durations, being read a slice of the entries a turn. Any save of
    /// entries or tasks makes it stale: the entries held may be gone, and the next turn reads them
    /// all again at once.
    struct FiguresRead {
        std::vector<TimeEntry *> entries;
        TaskListOrdering::EntryFiguresReader reader;
        size_t next = 0;
        bool stale = false;
    };
    std::optional<FiguresRead> m_figuresRead;
    QTimer m_scheduledRefresh;
    /// The rows of a new user or workspace, built on the turn after the hand-over.
    QTimer m_scopeRebuild;
    /// The list follows the store once it has been on screen.
    bool m_appeared = false;
    bool m_hasShownContent = false;
    /// The user the rows were built for: the signed-in user's profile is read again during a first
    /// pull, and the rows read nothing of it but the id.
    std::optional<QUuid> m_rowsUserId;
    bool m_storeHydrationGraceElapsed = false;
    bool m_didStartHydrationGrace = false;
    int m_visibleLimit = pageSize;
    ModelRef<TaskItem> m_deletingTask;
    bool m_showDeleteConfirm = false;
};
