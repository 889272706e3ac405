#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AIReportService;
class AIReportSyncService;
class Clock;

/// The reports screen's bars: the rate limit with its countdown and queue, this month's usage,
/// the running generation's progress, and the reports waiting for upload.
class AIReportsStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")
    Q_PROPERTY(bool isRateLimited READ isRateLimited NOTIFY rateLimitChanged)
    /// The banner's second line; empty shows the title alone.
    Q_PROPERTY(QString rateLimitStatus READ rateLimitStatus NOTIFY rateLimitChanged)
    /// The countdown, also the banner's accessible value; empty without one.
    Q_PROPERTY(QString rateLimitCountdown READ rateLimitCountdown NOTIFY rateLimitChanged)
    Q_PROPERTY(int queuedCount READ queuedCount NOTIFY rateLimitChanged)
    Q_PROPERTY(int monthlyCount READ monthlyCount NOTIFY monthlyChanged)
    Q_PROPERTY(QString monthlyText READ monthlyText NOTIFY monthlyChanged)
    Q_PROPERTY(QString monthlyAccessibleName READ monthlyAccessibleName NOTIFY monthlyChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(QString progressPercent READ progressPercent NOTIFY progressChanged)
    Q_PROPERTY(QString retryLine READ retryLine NOTIFY progressChanged)
    Q_PROPERTY(int pendingSyncCount READ pendingSyncCount NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingSyncText READ pendingSyncText NOTIFY pendingChanged)

public:
    AIReportsStatusModel(AIReportService *reports, const Clock *clock, QObject *parent = nullptr);

    void setSyncService(AIReportSyncService *sync);
    /// Recomputes the countdown; the screen calls it every second while shown.
    void tick();

    bool isRateLimited() const;
    QString rateLimitStatus() const;
    QString rateLimitCountdown() const { return m_countdown.value_or(QString()); }
    int queuedCount() const;
    int monthlyCount() const;
    QString monthlyText() const;
    QString monthlyAccessibleName() const;
    bool showProgress() const;
    QString progressText() const;
    double progressValue() const;
    QString progressPercent() const;
    QString retryLine() const;
    int pendingSyncCount() const;
    QString pendingSyncText() const;

Q_SIGNALS:
    void rateLimitChanged();
    void monthlyChanged();
    void progressChanged();
    void pendingChanged();

private:
    std::optional<QString> computeCountdown() const;

    QPointer<AIReportService> m_reports;
    QPointer<AIReportSyncService> m_sync;
    const Clock *m_clock;
    std::optional<QString> m_countdown;
};
