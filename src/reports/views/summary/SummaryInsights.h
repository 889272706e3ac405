#pragma once

#include "reports/insights/ReportInsight.h"
#include "reports/insights/ReportMilestoneRiskContext.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthController;
class Clock;
class ModelContext;
class NotificationCenter;
class ReportInsightsService;
class Settings;
class SummaryReadCache;
class SupabaseClient;

/// The Summary screen's delivery insights of the current week, whatever period it shows: the
/// milestones at risk, project drifts and task progress read from the store, the deterministic
/// insights made of them and the AI brief on them, asked for 0.35 s after the last change.
class SummaryInsights : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Summary screen")
    /// The rows ReportInsightsView draws.
    Q_PROPERTY(QVariantList insights READ insightRows NOTIFY insightsChanged)
    /// "idle", "loading", "loaded" or "error".
    Q_PROPERTY(QString briefState READ briefState NOTIFY briefChanged)
    Q_PROPERTY(QString briefText READ briefText NOTIFY briefChanged)
    /// Shown with insights, or while the brief is anything but idle.
    Q_PROPERTY(bool showsBlock READ showsBlock NOTIFY briefChanged)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        /// Where the insight actions send the main window; none in some tests.
        NotificationCenter *notifications = nullptr;
        /// The brief's backend; without one the brief stays idle.
        SupabaseClient *backend = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        /// Keeps the evidence read of every entry between refreshes; left out, each refresh reads it.
        SummaryReadCache *reads = nullptr;
    };
    static constexpr std::chrono::milliseconds briefDelay {350};

    explicit SummaryInsights(Services services, QObject *parent = nullptr);
    ~SummaryInsights() override;

    /// Lets other queued work run once, then refreshes the insights.
    void scheduleRefresh();
    /// Recomputes the milestone risks, drifts, task progress and the insights from the store.
    void refreshReportInsights();
    /// Asks for the brief on the current insights now.
    void refreshInsightBrief();
    /// Asks for the brief 0.35 s after the last call.
    void restartInsightBriefRefresh();

    const std::vector<ReportInsight> &deterministicInsights() const { return m_insights; }
    const std::vector<ReportMilestoneRiskContext> &milestoneRisks() const { return m_milestoneRisks; }
    ReportInsightsService *service() const { return m_service; }

    /// An insight's action: "reviewTask" opens Tracking, "reviewEstimate" Estimates.
    Q_INVOKABLE void performAction(const QString &action);

    QVariantList insightRows() const;
    QString briefState() const;
    QString briefText() const;
    bool showsBlock() const;

Q_SIGNALS:
    void insightsChanged();
    void briefChanged();

private:
    Services m_services;
    ReportInsightsService *m_service = nullptr;
    std::vector<ReportInsight> m_insights;
    std::vector<ReportMilestoneRiskContext> m_milestoneRisks;
    QTimer m_briefTimer;
};
