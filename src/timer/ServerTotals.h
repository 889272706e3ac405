#pragma once

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Decimal.h"
#include "sync/SessionScope.h"
#include "timer/TotalsCalendar.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

class TimerCore;
class TimerUploader;

/// The server totals of the signed-in scope: today's, the week's and the month's, refreshed after
/// entry changes (debounced and throttled) and on demand.
class ServerTotals : public QObject {
    Q_OBJECT

public:
    ServerTotals(TimerCore &core, QObject *parent);
    /// The peers it works with; set once by the engine, before any use.
    void setPeers(TimerUploader &uploader) { m_uploader = &uploader; }

    TotalsCalendar totalsCalendar() const;
    QCoro::Task<> refetchServerTotals();
    QCoro::Task<> refreshServerTotals(bool force, double minimumInterval);
    void scheduleTotalsRefresh();
    /// Back to no totals, as for a scope that has not fetched any.
    void reset();

    double todayTotal() const { return m_todayTotal; }
    double todayBillableTotal() const { return m_todayBillableTotal; }
    const Decimal &todayRevenue() const { return m_todayRevenue; }
    qint64 todayEntryCount() const { return m_todayEntryCount; }
    double weekTotal() const { return m_weekTotal; }
    qint64 weekEntryCount() const { return m_weekEntryCount; }
    double monthTotal() const { return m_monthTotal; }
    const QDateTime &refreshedAt() const { return m_refreshedAt; }
    bool isRefreshing() const { return m_isRefreshing; }

Q_SIGNALS:
    void changed();
    void isRefreshingChanged();

private:
    TimerUploader &uploader() const { return *m_uploader; }
    void setRefreshing(bool refreshing);

    TimerCore &m_core;
    TimerUploader *m_uploader = nullptr;
    double m_todayTotal = 0;
    double m_todayBillableTotal = 0;
    Decimal m_todayRevenue;
    qint64 m_todayEntryCount = 0;
    double m_weekTotal = 0;
    qint64 m_weekEntryCount = 0;
    double m_monthTotal = 0;
    QDateTime m_refreshedAt;
    bool m_isRefreshing = false;
    /// The scope of the refresh in flight, and its number: only the newest one clears the flag.
    SessionScope m_refreshingScope;
    quint64 m_refreshGeneration = 0;
    QPointer<BackgroundTask> m_refreshTask;
};
