#pragma once

#include "ai/AIReportMacOSIntegration.h"
#include "ai/AIReportServicesProvider.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class AIReportCrossAreaIntegration;
class AIReportHandoffManager;
class AIReportNotificationCenter;
class AIReportQueueRunner;
class AIReportService;
class Clock;
class ModelContext;
class NotificationCenter;
class Settings;
class SupabaseClient;
class UserNotificationCenter;
struct AIReportLink;
struct GenerateAIReportIntent;

/// Where AI reports meet the desktop: the application's report service and its queue runner,
/// report links and launcher actions, the generate and view intents, opening a report from
/// elsewhere, notifications and the reaction to memory pressure. One per process.
class AIReportSystemIntegration : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SupabaseClient *client = nullptr;
        const Clock *clock = nullptr;
        NotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        std::function<void()> showMainWindow;
        std::function<bool()> isInForeground;
        AIReportMacOSIntegration::SourceFactory makeMemoryPressureSource;
        /// The selection and clipboard the launcher's text actions read and write.
        AIReportServicesProvider::Dependencies pasteboards;
    };

    explicit AIReportSystemIntegration(Dependencies dependencies, QObject *parent = nullptr);
    ~AIReportSystemIntegration() override;

    /// The store and the desktop's notifications exist: reports can be generated and announced.
    /// `workspaceId` tells the current workspace (none while none is selected).
    void attach(ModelContext *context, UserNotificationCenter *notifications,
        std::function<std::optional<QUuid>()> workspaceId);
    /// Each time the main window's content appears: memory-pressure monitoring (one source per
    /// process) and the notification permission.
    void startSystemIntegration();

    /// Claims and follows a report link (true), or leaves another link alone (false).
    bool handleLink(const QString &urlText);
    /// Runs the generate intent through a service of its own: the report's id, or throws.
    QCoro::Task<QString> performGenerateIntent(GenerateAIReportIntent intent);
    /// Posts "requestAIReportsView".
    void performViewIntent();

    AIReportService *service() const { return m_service; }
    AIReportHandoffManager *handoffManager() const { return m_handoff; }
    AIReportCrossAreaIntegration *crossAreaIntegration() const { return m_crossArea; }
    AIReportMacOSIntegration *macOSIntegration() const { return m_macOS; }
    /// Absent until `attach`.
    AIReportNotificationCenter *notificationCenter() const { return m_notifications; }

Q_SIGNALS:
    /// A generate intent ended: the report's id, or empty with the error's text.
    void generateIntentFinished(const QString &reportId, const QString &errorText);

private:
    void followLink(const AIReportLink &link);
    void showServicesError(const std::optional<QString> &error);

    Dependencies m_deps;
    AIReportService *m_service;
    AIReportHandoffManager *m_handoff;
    AIReportCrossAreaIntegration *m_crossArea;
    AIReportMacOSIntegration *m_macOS;
    AIReportServicesProvider m_servicesProvider;
    AIReportQueueRunner *m_queueRunner = nullptr;
    AIReportNotificationCenter *m_notifications = nullptr;
    ModelContext *m_context = nullptr;
    std::function<std::optional<QUuid>()> m_workspaceId;
    /// Report links that came before the store was open, in their order.
    QStringList m_heldLinks;
};
