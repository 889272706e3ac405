#pragma once

#include "platform/store/ModelRef.h"
#include "reports/views/summary/SummaryPeriods.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class AuthController;
class Clock;
class LiveTicker;
class TimeEntry;
class TimerEngine;

/// The Summary screen's check of its period total against the backend's: the fetch of the
/// server's total, the drift banner with "Sync now" (the period repair), and the pending-sync row
/// with "Retry". The fetch, the retry and the repair run for the scope they began in and go on
/// when the screen closes; a result for an ended scope or a closed screen is dropped. Both totals
/// are the signed-in user's own time, whatever the role. Main thread only.
class SummarySyncCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Summary screen")
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerDetail READ bannerDetail NOTIFY changed)
    Q_PROPERTY(bool isRepairing READ isRepairing NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY changed)
    Q_PROPERTY(QString pendingDetail READ pendingDetail NOTIFY changed)
    /// The detail is an upload's error: one line.
    Q_PROPERTY(bool pendingDetailIsError READ pendingDetailIsError NOTIFY changed)

public:
    struct Inputs {
        AuthController *auth = nullptr;
        /// Absent: no server total, nothing pending.
        TimerEngine *timer = nullptr;
        const Clock *clock = nullptr;
        std::function<PeriodInterval()> periodInterval;
    };

    explicit SummarySyncCheck(Inputs inputs, QObject *parent = nullptr);
    ~SummarySyncCheck() override;

    /// The signed-in user's own time of the period as the screen loaded it: the finished entries'
    /// seconds and the running entries, held by handle and counted up to now. Every save of an entry
    /// loads the period again.
    void setPeriodTime(double finishedSeconds, const std::vector<TimeEntry *> &running);
    /// Forgets the server's total, hides the banner and fetches the total again.
    void refreshServerPeriodTotal();
    /// The signed-in user's own period entries in the current workspace, running ones up to now.
    double localPeriodTotal() const;

    /// Re-reads the running row, uploads up to 50 pending entries, refreshes the timer's totals,
    /// then this check's.
    Q_INVOKABLE void retryPendingSync();
    /// "Sync now": the period's rows read from the server and merged as a pull merges them, the
    /// period's pending entries uploaded over the rows read, then the retry's follow-up.
    Q_INVOKABLE void repairPeriodDrift();

    std::optional<double> serverPeriodTotal() const { return m_serverPeriodTotal; }
    bool isFetching() const { return m_isFetching; }
    bool canShowBanner() const { return m_canShowBanner; }
    bool isRepairing() const { return m_isRepairing; }
    bool showsBanner() const;
    QString bannerTitle() const;
    QString bannerDetail() const;
    int pendingCount() const;
    QString pendingTitle() const;
    QString pendingDetail() const;
    bool pendingDetailIsError() const;

Q_SIGNALS:
    void changed();

private:
    /// The signed-in user and current workspace, when both are known.
    std::optional<std::pair<QUuid, QUuid>> signedInScope() const;
    void setRepairing(bool repairing);
    void applyTotal(const QUuid &fetchId, std::optional<double> total);
    void settle(const QUuid &fetchId);

    Inputs m_inputs;
    double m_finishedSeconds = 0;
    std::vector<ModelRef<TimeEntry>> m_running;
    std::optional<double> m_serverPeriodTotal;
    QUuid m_fetchId = QUuid::createUuid();
    bool m_isFetching = false;
    bool m_canShowBanner = false;
    bool m_isRepairing = false;
    LiveTicker *m_ticker = nullptr;
};
