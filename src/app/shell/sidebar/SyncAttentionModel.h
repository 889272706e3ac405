#pragma once

#include "app/shell/sidebar/SidebarModel.h"
#include "timer/PendingTimeEntrySyncIssue.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/// The sidebar's view of what still waits for upload: the amber pill with the count, the panel that
/// lists the time entries and what waits of every other kind, and its retry, copy and report actions.
class SyncAttentionModel : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged)
    /// "1 entry pending", "3 entries pending".
    Q_PROPERTY(QString countText READ countText NOTIFY pendingChanged)
    /// Whether anything waits to go up: an entry needing attention, or a change of any other kind.
    Q_PROPERTY(bool hasWaiting READ hasWaiting NOTIFY pendingChanged)
    /// The pill's line: countText, or "5 changes waiting" while changes of other kinds wait too.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY pendingChanged)
    /// What waits of each record kind: one map per kind with anything waiting, "name" ("Invoice
    /// changes") and "count".
    Q_PROPERTY(QVariantList waitingKinds READ waitingKinds NOTIFY pendingChanged)
    /// The panel's promise, naming what waits: "Velto will keep these entries locally and retry
    /// sending them to Supabase." while only entries wait, the waiting kinds in place of "entries"
    /// otherwise.
    Q_PROPERTY(QString keepText READ keepText NOTIFY pendingChanged)
    /// One map per issue: "id", "title", "timeRange", "attemptsText" (empty for none), "errorText"
    /// (empty when absent or empty).
    Q_PROPERTY(QVariantList issues READ issueList NOTIFY pendingChanged)
    Q_PROPERTY(bool isSyncIssuesPresented READ isSyncIssuesPresented WRITE setSyncIssuesPresented NOTIFY
            isSyncIssuesPresentedChanged)
    Q_PROPERTY(bool isRetryingSync READ isRetryingSync NOTIFY isRetryingSyncChanged)
    Q_PROPERTY(bool didCopySyncDebugInfo READ didCopySyncDebugInfo NOTIFY didCopySyncDebugInfoChanged)

public:
    /// One retry uploads at most this many entries.
    static constexpr int retryFetchLimit = 50;
    static constexpr int copiedFeedbackMilliseconds = 1500;
    static inline const QString feedbackWindow = QStringLiteral("feedback");

    explicit SyncAttentionModel(QObject *parent = nullptr);

    int pendingCount() const { return m_pendingCount; }
    QString countText() const { return countText(m_pendingCount); }
    bool hasWaiting() const { return m_pendingCount > 0 || m_waitingTotal > 0; }
    QString summaryText() const;
    QVariantList waitingKinds() const;
    QString keepText() const;
    QVariantList issueList() const;
    bool isSyncIssuesPresented() const { return m_isPresented; }
    void setSyncIssuesPresented(bool presented);
    bool isRetryingSync() const { return m_isRetrying; }
    bool didCopySyncDebugInfo() const { return m_didCopy; }

    static QString countText(int count);
    /// Empty for no attempt, else "1 attempt", "3 attempts".
    static QString attemptsText(int attempts);
    static QString syncIssueDebugLine(const PendingTimeEntrySyncIssue &issue);
    /// The diagnostic text copied for a report.
    QString syncDebugInfo() const;

    Q_INVOKABLE void toggleSyncIssues() { setSyncIssuesPresented(!m_isPresented); }
    Q_INVOKABLE void retryPendingSync();
    Q_INVOKABLE void copySyncDebugInfo();
    /// Copies the diagnostic text and opens the feedback window to paste it in.
    Q_INVOKABLE void sendSyncIssue();

Q_SIGNALS:
    void pendingChanged();
    void isSyncIssuesPresentedChanged();
    void isRetryingSyncChanged();
    void didCopySyncDebugInfoChanged();
    /// A retry ended (all three steps were awaited).
    void retryFinished();

protected:
    void followEnvironment(SidebarEnvironment &environment) override;

private:
    TimerEngine *engine() const;
    /// Reads the engine's pending entries again; notifies when the count or a row changed.
    void reload();
    void setRetrying(bool retrying);
    void setDidCopy(bool didCopy);

    int m_pendingCount = 0;
    /// What the sync scheduler counted last, over every kind, and per kind.
    qsizetype m_waitingTotal = 0;
    QVariantList m_waitingKinds;
    /// The scheduler's names of the kinds with anything waiting ("time entries", "invoice changes").
    QStringList m_waitingNames;
    std::vector<PendingTimeEntrySyncIssue> m_issues;
    bool m_isPresented = false;
    bool m_isRetrying = false;
    bool m_didCopy = false;
};
