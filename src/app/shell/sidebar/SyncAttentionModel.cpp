#include "app/shell/sidebar/SyncAttentionModel.h"

#include "app/shell/sidebar/SidebarLogging.h"
#include "backend/AuthController.h"
#include "backend/AuthErrors.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"
#include "sync/SyncScheduler.h"
#include "timer/PendingAttention.h"
#include "timer/TimerEngine.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

SyncAttentionModel::SyncAttentionModel(QObject *parent)
    : SidebarModel(parent)
{
    connect(this, &SidebarModel::environmentChanged, this, &SyncAttentionModel::reload);
}

void SyncAttentionModel::followEnvironment(SidebarEnvironment &environment)
{
    if (TimerEngine *timer = environment.timerEngine()) {
        // The engine keeps its pending list until the next save; a scope change picks another list.
        follow(connect(timer, &TimerEngine::saved, this, &SyncAttentionModel::reload));
        follow(connect(timer, &TimerEngine::currentUserIdChanged, this, &SyncAttentionModel::reload));
        follow(connect(timer, &TimerEngine::currentWorkspaceIdChanged, this, &SyncAttentionModel::reload));
        // An entry leaving its first upload's waiting window may need attention now.
        follow(connect(timer, &TimerEngine::pendingStartSyncTasksChanged, this, &SyncAttentionModel::reload));
    }
    if (SyncScheduler *scheduler = environment.syncScheduler())
        follow(connect(scheduler, &SyncScheduler::waitingChanged, this, &SyncAttentionModel::reload));
}

TimerEngine *SyncAttentionModel::engine() const
{
    return environment() ? environment()->timerEngine() : nullptr;
}

void SyncAttentionModel::reload()
{
    TimerEngine *timer = engine();
    const std::vector<TimeEntry *> pending
        = timer ? PendingAttention::entries(*timer) : std::vector<TimeEntry *>();
    const int count = int(pending.size());
    // The rows are built only while the list is open: a closed popup does no work per entry.
    std::vector<PendingTimeEntrySyncIssue> issues;
    if (timer && m_isPresented) {
        QSet<QUuid> ids;
        for (const TimeEntry *entry : pending)
            ids.insert(entry->id());
        issues = timer->pendingSyncIssues();
        std::erase_if(
            issues, [&ids](const PendingTimeEntrySyncIssue &issue) { return !ids.contains(issue.id); });
    }
    qsizetype waitingTotal = 0;
    QVariantList waitingKinds;
    QStringList waitingNames;
    if (const SyncScheduler *scheduler = environment() ? environment()->syncScheduler() : nullptr) {
        for (const SyncScheduler::Waiting &kind : scheduler->waiting()) {
            waitingTotal += kind.count;
            waitingNames.append(kind.name);
            QString name = kind.name;
            if (!name.isEmpty())
                name[0] = name[0].toUpper();
            waitingKinds.append(QVariantMap {{u"name"_s, name}, {u"count"_s, qint64(kind.count)}});
        }
    }
    if (count == m_pendingCount && issues == m_issues && waitingTotal == m_waitingTotal
        && waitingKinds == m_waitingKinds && waitingNames == m_waitingNames)
        return;
    m_pendingCount = count;
    m_issues = std::move(issues);
    m_waitingTotal = waitingTotal;
    m_waitingKinds = std::move(waitingKinds);
    m_waitingNames = std::move(waitingNames);
    Q_EMIT pendingChanged();
}

QVariantList SyncAttentionModel::issueList() const
{
    QVariantList rows;
    for (const PendingTimeEntrySyncIssue &issue : m_issues) {
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(issue.id)}, {u"title"_s, issue.title},
            {u"timeRange"_s, issue.timeRange}, {u"attemptsText"_s, attemptsText(issue.attempts)},
            {u"errorText"_s, issue.error.value_or(QString())}});
    }
    return rows;
}

void SyncAttentionModel::setSyncIssuesPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    reload();
    Q_EMIT isSyncIssuesPresentedChanged();
}

QString SyncAttentionModel::summaryText() const
{
    // The scheduler counts the entries too (and their deletes): more than those means other kinds wait.
    if (m_waitingTotal > m_pendingCount)
        return u"%1 change%2 waiting"_s.arg(m_waitingTotal).arg(m_waitingTotal == 1 ? QString() : u"s"_s);
    return countText(m_pendingCount);
}

QVariantList SyncAttentionModel::waitingKinds() const
{
    return m_waitingKinds;
}

QString SyncAttentionModel::keepText() const
{
    // The scheduler's kind for entries (and their deletes) reads as "entries" here.
    QStringList waits;
    if (m_pendingCount > 0)
        waits.append(u"entries"_s);
    for (const QString &name : m_waitingNames) {
        const QString said = name == u"time entries"_s ? u"entries"_s : name;
        if (!waits.contains(said))
            waits.append(said);
    }
    if (waits.isEmpty())
        waits.append(u"entries"_s);
    QString what = waits.takeLast();
    if (!waits.isEmpty())
        what = waits.join(u", "_s) + u" and "_s + what;
    return u"Velto will keep these %1 locally and retry sending them to Supabase."_s.arg(what);
}

QString SyncAttentionModel::countText(int count)
{
    return u"%1 entr%2 pending"_s.arg(count).arg(count == 1 ? u"y"_s : u"ies"_s);
}

QString SyncAttentionModel::attemptsText(int attempts)
{
    if (attempts < 1)
        return {};
    return u"%1 attempt%2"_s.arg(attempts).arg(attempts == 1 ? QString() : u"s"_s);
}

QString SyncAttentionModel::syncIssueDebugLine(const PendingTimeEntrySyncIssue &issue)
{
    return u"- "_s + UuidText::upper(issue.id) + u" | "_s + issue.title + u" | "_s + issue.timeRange
        + u" | attempts="_s + QString::number(issue.attempts) + u" | error="_s
        + issue.error.value_or(u"none"_s);
}

QString SyncAttentionModel::syncDebugInfo() const
{
    const std::optional<QUuid> workspace = auth() ? auth()->workspaceId() : std::nullopt;
    const AuthUser *user = auth() ? auth()->authState().user() : nullptr;
    TimerEngine *timer = engine();
    QStringList lines;
    for (const PendingTimeEntrySyncIssue &issue :
        timer ? timer->pendingSyncIssues() : std::vector<PendingTimeEntrySyncIssue>())
        lines.append(syncIssueDebugLine(issue));
    return QStringList {u"Velto sync issue debug info"_s,
        u"Workspace: "_s + (workspace ? UuidText::upper(*workspace) : u"unknown"_s),
        u"User: "_s + (user ? UuidText::upper(user->id) : u"unknown"_s),
        u"Pending entries: "_s + QString::number(timer ? timer->pendingSyncEntries().size() : 0), QString(),
        lines.join(u'\n')}
        .join(u'\n');
}

void SyncAttentionModel::retryPendingSync()
{
    TimerEngine *timer = engine();
    if (!timer || m_isRetrying)
        return;
    setRetrying(true);
    BackgroundTask::start(this,
        [timer = QPointer(timer)](QPointer<SyncAttentionModel> self, CancellationToken) -> QCoro::Task<> {
            // Each step records its own failures; the panel shows what is left afterwards, and the
            // button must come back whatever happened.
            // Every other kind goes with a pass of its own.
            if (self && self->environment() && self->environment()->syncScheduler())
                self->environment()->syncScheduler()->request(u"Retry sync"_s);
            try {
                if (timer)
                    co_await timer->refreshRemoteRunningEntry();
                if (timer)
                    co_await timer->pushUnsyncedEntries(retryFetchLimit);
                if (timer)
                    co_await timer->refreshServerTotals(true, 10);
            } catch (...) {
                sidebarLog() << "Sync retry ended early: "
                             << AuthErrors::description(std::current_exception());
            }
            if (!self)
                co_return;
            self->setRetrying(false);
            self->reload();
            if (self->m_pendingCount == 0)
                self->setSyncIssuesPresented(false);
            Q_EMIT self->retryFinished();
        });
}

void SyncAttentionModel::copySyncDebugInfo()
{
    QGuiApplication::clipboard()->setText(syncDebugInfo());
    setDidCopy(true);
    // Not cancelled by a later copy: the first copy's reset ends the "Copied" label.
    Waits::callAfter(environment() ? environment()->clock() : nullptr,
        std::chrono::milliseconds(copiedFeedbackMilliseconds), this, [this] { setDidCopy(false); });
}

void SyncAttentionModel::sendSyncIssue()
{
    copySyncDebugInfo();
    if (environment())
        environment()->openWindow(feedbackWindow);
}

void SyncAttentionModel::setRetrying(bool retrying)
{
    if (m_isRetrying == retrying)
        return;
    m_isRetrying = retrying;
    Q_EMIT isRetryingSyncChanged();
}

void SyncAttentionModel::setDidCopy(bool didCopy)
{
    if (m_didCopy == didCopy)
        return;
    m_didCopy = didCopy;
    Q_EMIT didCopySyncDebugInfoChanged();
}
