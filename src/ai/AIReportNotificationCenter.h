#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class AIReportService;
class Settings;
class UserNotificationCenter;

/// The program's side of the desktop's notifications: asks for permission, says when a report
/// is ready or failed (as the AI settings' switches allow, read when posting), and answers a
/// click on any of the program's notifications by showing the main window, or the report.
class AIReportNotificationCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool notifyOnCompletion READ notifyOnCompletion NOTIFY preferencesChanged)
    Q_PROPERTY(bool showDockBadge READ showDockBadge NOTIFY preferencesChanged)
    Q_PROPERTY(bool notifySound READ notifySound NOTIFY preferencesChanged)
    Q_PROPERTY(bool notifyOnError READ notifyOnError NOTIFY preferencesChanged)
    Q_PROPERTY(bool notifyBackground READ notifyBackground NOTIFY preferencesChanged)

public:
    static inline const QString notifyOnCompletionKey = QStringLiteral("aiNotifyOnCompletion");
    static inline const QString showDockBadgeKey = QStringLiteral("aiShowDockBadge");
    static inline const QString notifySoundKey = QStringLiteral("aiNotifySound");
    static inline const QString notifyOnErrorKey = QStringLiteral("aiNotifyOnError");
    static inline const QString notifyBackgroundKey = QStringLiteral("aiNotifyBackground");
    /// A ready report's notification: this prefix and the report's id.
    static inline const QString readyIdentifierPrefix = QStringLiteral("ai-report-ready-");
    static inline const QString failedIdentifier = QStringLiteral("ai-report-failed");
    static inline const QString servicesIdentifier = QStringLiteral("ai-report-services");

    struct Dependencies {
        UserNotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        /// Whether one of the program's windows is active.
        std::function<bool()> isInForeground;
        std::function<void()> showMainWindow;
        std::function<void(const QUuid &reportId)> openReport;
    };

    explicit AIReportNotificationCenter(Dependencies dependencies, QObject *parent = nullptr);

    /// Asks for alerts, sounds and badges; an error is only logged.
    void requestAuthorization();
    /// Reports of this service's generations are announced from now on.
    void watch(AIReportService *service);
    void postReportReady(const QUuid &reportId, const QString &title);
    void postReportFailed(const QString &errorText);
    /// A plain message from the program ("No text provided"), whatever the switches say.
    void postMessage(const QString &text);

    bool notifyOnCompletion() const { return m_notifyOnCompletion; }
    bool showDockBadge() const { return m_showDockBadge; }
    bool notifySound() const { return m_notifySound; }
    bool notifyOnError() const { return m_notifyOnError; }
    bool notifyBackground() const { return m_notifyBackground; }

Q_SIGNALS:
    void preferencesChanged();

private:
    /// Reads the five switches again; each is true unless stored as false.
    void readPreferences();
    bool mayPost() const;
    void activated(const QString &identifier);

    Dependencies m_deps;
    bool m_notifyOnCompletion = true;
    bool m_showDockBadge = true;
    bool m_notifySound = true;
    bool m_notifyOnError = true;
    bool m_notifyBackground = true;
};
