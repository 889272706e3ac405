#pragma once

#include "clients/views/ProjectDerivedData.h"
#include "clients/views/ProjectFigures.h"
#include "clients/views/ProjectMappingCard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ActivitySession;
class AuthController;
class Clock;
class ModelContext;
class Project;
class ProjectEstimate;
class ProjectInsightService;
class ReleaseFlagService;
class Settings;
class SupabaseClient;
class TaskItem;
class WorkManagementService;
struct ModelChange;

/// One project's page: header and metrics, the year's pulse, the AI verdict (or the written
/// summary), the tasks with their actions, estimate against actual, the next milestone, category
/// progress, the week's workload, contributors and the two mapping cards. The derived data is
/// computed once per trigger (store changes of the project's time, sessions and estimates, the
/// "timeEntriesChanged" notice, a closed sheet, a deletion). Made for one project: another
/// project gets a new model, so nothing of the last one carries over. Main thread only.
class ProjectDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(bool hasProject READ hasProject NOTIFY changed)
    Q_PROPERTY(QString projectId READ projectIdText CONSTANT)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
    // Pulse
    Q_PROPERTY(QVariantList pulseColumns READ pulseColumns NOTIFY changed)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY changed)
    Q_PROPERTY(QVariantList legendOpacities READ legendOpacities CONSTANT)
    Q_PROPERTY(QString hoveredPulseDay READ hoveredPulseDayText NOTIFY hoverChanged)
    Q_PROPERTY(QString hoverCardText READ hoverCardText NOTIFY hoverChanged)
    // Insight
    Q_PROPERTY(QVariantMap insight READ insight NOTIFY insightChanged)
    // Tasks and sheets
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY changed)
    Q_PROPERTY(QString taskTotalText READ taskTotalText NOTIFY changed)
    Q_PROPERTY(QString editingTaskId READ editingTaskId NOTIFY sheetsChanged)
    Q_PROPERTY(bool showEstimateIngestSheet READ showEstimateIngestSheet NOTIFY sheetsChanged)
    Q_PROPERTY(bool showDeleteTaskConfirm READ showDeleteTaskConfirm NOTIFY sheetsChanged)
    Q_PROPERTY(QString deleteTaskMessage READ deleteTaskMessage NOTIFY sheetsChanged)
    // Right column
    Q_PROPERTY(QVariantMap estimateVsActual READ estimateVsActual NOTIFY changed)
    Q_PROPERTY(QVariantMap milestone READ milestone NOTIFY changed)
    Q_PROPERTY(QVariantMap categoryProgress READ categoryProgress NOTIFY changed)
    Q_PROPERTY(QVariantList workload READ workload NOTIFY changed)
    Q_PROPERTY(QVariantList contributors READ contributors NOTIFY changed)
    // Mapping
    Q_PROPERTY(ProjectMappingCard *linearCard READ linearCard CONSTANT)
    Q_PROPERTY(ProjectMappingCard *asanaCard READ asanaCard CONSTANT)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        ReleaseFlagService *flags = nullptr;
        /// None: a service that reaches no backend, so the cards show the connect hint.
        WorkManagementService *workManagement = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        SupabaseClient *backend = nullptr;
        NotificationCenter *notifications = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale;
        /// Opens the new-task sheet with the project chosen.
        std::function<void(Project &)> newTask;
        /// Opens the project editor in the inspector.
        std::function<void()> editProject;
    };

    ProjectDetailModel(Project &project, Services services, QObject *parent = nullptr);
    ~ProjectDetailModel() override;

    bool hasProject() const;
    QString projectIdText() const;
    Project *project() const;
    const ProjectDerivedData &projectData() const { return m_data; }
    ProjectInsightService *insightService() const { return m_insight; }

    /// Recomputes the derived data and everything drawn from it.
    void refreshProjectData();
    const ProjectEstimate *latestEstimate() const;
    double estimatedHours() const;
    double actualHours() const;
    std::vector<ProjectPulseDay> recentDailyHours() const;
    std::vector<ProjectPulseDay> pulseDays() const;
    std::vector<ProjectContributor> topContributors() const;
    /// The request body of the insight; none without a workspace.
    std::optional<QJsonObject> insightPayload() const;
    QString localInsightSummary() const;

    QVariantMap header() const;
    bool canManage() const;
    QVariantList metrics() const;
    QVariantList pulseColumns() const { return m_pulseColumns; }
    QStringList weekdayLabels() const { return m_weekdayLabels; }
    static QVariantList legendOpacities();
    QString hoveredPulseDayText() const;
    QString hoverCardText() const;
    QVariantMap insight() const;
    QVariantList tasks() const;
    QString taskTotalText() const;
    QString editingTaskId() const { return m_editingTaskId; }
    bool showEstimateIngestSheet() const { return m_showIngest; }
    bool showDeleteTaskConfirm() const { return m_showDeleteConfirm; }
    QString deleteTaskMessage() const;
    QVariantMap estimateVsActual() const;
    QVariantMap milestone() const;
    QVariantMap categoryProgress() const;
    QVariantList workload() const;
    QVariantList contributors() const;
    ProjectMappingCard *linearCard() const { return m_linearCard; }
    ProjectMappingCard *asanaCard() const { return m_asanaCard; }

    Q_INVOKABLE double pulseCellSize(double gridWidth) const;
    Q_INVOKABLE void hoverPulseDay(const QString &isoDay, bool hovering);
    /// The insight section came into view: the cached verdict, or a request.
    Q_INVOKABLE void loadInsight();
    Q_INVOKABLE void refreshInsight();
    Q_INVOKABLE void addTask();
    Q_INVOKABLE void editProject();
    Q_INVOKABLE void editTask(const QString &taskId);
    Q_INVOKABLE void editSheetClosed();
    Q_INVOKABLE void importEstimate();
    Q_INVOKABLE void ingestSheetClosed();
    /// Only a task the backend does not hold can be deleted; the page asks first.
    Q_INVOKABLE void requestDeleteTask(const QString &taskId);
    Q_INVOKABLE void confirmDeleteTask();
    Q_INVOKABLE void cancelDeleteTask();

Q_SIGNALS:
    void changed();
    void hoverChanged();
    void insightChanged();
    void sheetsChanged();

private:
    void onStoreChanged(const ModelChange &change);
    std::vector<const ActivitySession *> retainedSessions() const;
    void rebuildPulse();
    QDateTime now() const;
    QDate today() const;
    Qt::DayOfWeek firstDayOfWeek() const;
    TaskItem *taskById(const QString &idText) const;
    void deleteTask(TaskItem &task);

    ModelRef<Project> m_project;
    QUuid m_projectId;
    Services m_services;
    QPointer<WorkManagementService> m_ownWorkManagement;
    ProjectInsightService *m_insight;
    ProjectMappingCard *m_linearCard;
    ProjectMappingCard *m_asanaCard;
    NotificationObservation m_entriesObservation;
    QDateTime m_retentionCutoff;

    ProjectDerivedData m_data;
    QHash<QDate, std::vector<const TimeEntry *>> m_entriesByDay;
    QHash<QDate, double> m_hoursByDay;
    std::vector<ProjectPulseDay> m_pulseDays;
    QVariantList m_pulseColumns;
    QStringList m_weekdayLabels;
    std::optional<QDate> m_hoveredDay;

    QString m_editingTaskId;
    bool m_showIngest = false;
    ModelRef<TaskItem> m_deletingTask;
    bool m_showDeleteConfirm = false;
};
