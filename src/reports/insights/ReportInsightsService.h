#pragma once

#include "platform/foundation/CancellationToken.h"
#include "reports/insights/ReportInsightsRequest.h"
#include "reports/insights/ReportInsightsState.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class BackgroundTask;
class Clock;
class SupabaseClient;

/// The AI brief on a period's delivery risks, from the backend function "report-insights": each
/// brief cleaned and kept in memory under a key of its evidence, workspace and user (6 h on
/// reports, 1 h on the menu bar); one fetch at a time, and only the newest call sets the state.
/// Main thread only.
class ReportInsightsService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the summary screen")
    /// "idle", "loading", "loaded" or "error".
    Q_PROPERTY(QString state READ stateName NOTIFY insightsStateChanged)
    /// The brief (loaded) or the message (error); empty otherwise.
    Q_PROPERTY(QString text READ stateText NOTIFY insightsStateChanged)

public:
    static constexpr std::chrono::milliseconds requestTimeout {45000};
    static constexpr qint64 reportsReuseSeconds = 21600;
    static constexpr qint64 menuBarReuseSeconds = 3600;

    ReportInsightsService(SupabaseClient *client, const Clock *clock, QObject *parent = nullptr);

    const ReportInsightsState &insightsState() const { return m_state; }
    const std::optional<QString> &currentCacheKey() const { return m_currentCacheKey; }

    /// Shows a fresh cached brief for the same evidence at once, else asks the backend; returns at
    /// once. Either way a fetch still running for other evidence is cancelled.
    void fetchInsights(const ReportInsightsRequest &request);
    /// One request, its answer cleaned. Throws ReportInsightsError; a cancelled one ends without a
    /// state of its own.
    QCoro::Task<QString> requestInsights(ReportInsightsRequest request, CancellationToken token);

    /// The days sent and keyed are this zone's (the user's; the system's by default).
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }
    /// For tests that wait for a time-out.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

Q_SIGNALS:
    void insightsStateChanged();
    void currentCacheKeyChanged();
    /// A request went out (tests count them).
    void requestStarted();

private:
    QString stateName() const { return m_state.name(); }
    QString stateText() const { return m_state.text; }
    void setState(const ReportInsightsState &state);
    void setCurrentCacheKey(const QString &key);
    void cancelFetch();
    std::optional<QUuid> signedInUserId() const;
    bool isFresh(const QString &key, ReportInsightsSurface surface) const;
    void finishFetch(const QString &key, ReportInsightsSurface surface, const QString &text);

    QPointer<SupabaseClient> m_client;
    QPointer<const Clock> m_clock;
    ReportInsightsState m_state;
    std::optional<QString> m_currentCacheKey;
    QPointer<BackgroundTask> m_fetchTask;
    QHash<QString, QString> m_insightsCache;
    QHash<QString, QDateTime> m_cacheTimestamps;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    std::chrono::milliseconds m_timeout = requestTimeout;
};
