#pragma once

#include "ai/AIReportError.h"
#include "ai/AIReportPreferences.h"
#include "ai/views/screen/ReportListFilter.h"
#include "models/AIReport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AIReportContentModel;
class AIReportSheetsPresenter;
class AIReportService;
class AIReportSyncService;
class AIReportsRowModel;
class AIReportsStatusModel;
class BackendConnection;
class Clock;
class ModelContext;
class QPrinter;
class QWindow;
class ReportDeletion;
class ReportExportFlow;
class SavePanel;
class Settings;
class SupabaseClient;
struct ModelChange;

/// The AI reports screen: the workspace's reports with search, type and date filters and sort
/// order, batch selection, the detail of the selected report, exports, deletion with undo, and the
/// sync, connectivity, rate-limit and generation state around them. Lives as long as the program;
/// the view tells it when it appears and disappears.
class AIReportsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_MOC_INCLUDE("ai/views/report/AIReportContentModel.h")
    Q_MOC_INCLUDE("ai/views/screen/AIReportsRowModel.h")
    Q_MOC_INCLUDE("ai/views/screen/AIReportsStatusModel.h")
    Q_MOC_INCLUDE("ai/views/screen/sheets/AIReportSheetsPresenter.h")
    Q_PROPERTY(AIReportsRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(AIReportsStatusModel *status READ status CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    /// "", "workspace" or "user".
    Q_PROPERTY(QString filterType READ filterType WRITE setFilterType NOTIFY filtersChanged)
    Q_PROPERTY(QString datePreset READ datePreset WRITE setDatePreset NOTIFY filtersChanged)
    Q_PROPERTY(QString sortOrder READ sortOrder WRITE setSortOrder NOTIFY filtersChanged)
    Q_PROPERTY(QStringList presetTitles READ presetTitles CONSTANT)
    Q_PROPERTY(QString dateMenuLabel READ dateMenuLabel NOTIFY filtersChanged)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY filtersChanged)
    /// "Team", "Personal" or empty.
    Q_PROPERTY(QString typeChipText READ typeChipText NOTIFY filtersChanged)
    /// "loading", "list", "noMatch" or "empty".
    Q_PROPERTY(QString listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(bool isLoadingReports READ isLoadingReports NOTIFY busyChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY busyChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    /// The offline banner's line, with when the backend last answered when that is known.
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY isOfflineChanged)
    Q_PROPERTY(bool isBatchMode READ isBatchMode NOTIFY batchChanged)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY batchChanged)
    Q_PROPERTY(AIReportContentModel *selectedContent READ selectedContent NOTIFY selectionChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation NOTIFY alertsChanged)
    Q_PROPERTY(QString deleteAlertMessage READ deleteAlertMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showBatchDeleteConfirmation READ showBatchDeleteConfirmation NOTIFY alertsChanged)
    Q_PROPERTY(QString batchDeleteTitle READ batchDeleteTitle NOTIFY alertsChanged)
    Q_PROPERTY(QString batchDeleteMessage READ batchDeleteMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showUndoToast READ showUndoToast NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY toastChanged)
    /// Said when a generation answered with a report already kept; empty otherwise.
    Q_PROPERTY(QString generationNotice READ generationNotice NOTIFY generationNoticeChanged)
    /// The error of the last generation of this workspace that failed; empty when there is none
    /// to show (none failed, a new one started, or it was dismissed).
    Q_PROPERTY(QString generationFailureText READ generationFailureText NOTIFY generationFailureChanged)
    /// The failure passes by itself (network, rate limit, server, time-out, offline).
    Q_PROPERTY(
        bool generationFailureIsTemporary READ generationFailureIsTemporary NOTIFY generationFailureChanged)
    /// The save panel the exports ask (a QmlSavePanel in the program), for the view's host.
    Q_PROPERTY(QObject *savePanel READ savePanel CONSTANT)
    /// The sharing, comparison and template sheets over this screen's store.
    Q_PROPERTY(AIReportSheetsPresenter *sheets READ sheets CONSTANT)

public:
    enum ExportFormat {
        Pdf = int(AIReportExportPreference::Pdf),
        Markdown = int(AIReportExportPreference::Markdown)
    };
    Q_ENUM(ExportFormat)

    struct Dependencies {
        ModelContext *context = nullptr;
        SupabaseClient *client = nullptr;
        /// Whether the backend answers; may be null.
        BackendConnection *connection = nullptr;
        AIReportService *reports = nullptr;
        NotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        SavePanel *savePanel = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        /// Whether the report generation sheet is open.
        std::function<bool()> sheetShown;
        /// The print dialog and printer; the system's when not set.
        std::function<bool(QPrinter &, QWindow *)> printDialog;
        QPrinter *printer = nullptr;
    };

    explicit AIReportsScreenModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AIReportsScreenModel() override;

    /// The user and workspace now signed in; a new workspace clears the selection and the picks.
    void setSessionScope(const SessionScope &scope);
    /// The screen's one sync service.
    AIReportSyncService &syncService();
    /// The visible list as the filters give it now.
    std::vector<AIReport *> filteredReports() const;
    AIReport *selectedReport() const;
    QSet<QUuid> pickedIds() const { return m_picked; }
    ReportDeletion *deletion() const { return m_deletion; }

    AIReportsRowModel *rows() const { return m_rows; }
    AIReportsStatusModel *status() const { return m_status; }
    QString searchText() const { return m_criteria.searchText; }
    void setSearchText(const QString &text);
    QString filterType() const { return m_criteria.reportType.value_or(QString()); }
    void setFilterType(const QString &type);
    QString datePreset() const { return ReportListFilter::rawValue(m_criteria.preset); }
    void setDatePreset(const QString &title);
    QString sortOrder() const { return ReportListFilter::rawValue(m_criteria.sortOrder); }
    void setSortOrder(const QString &title);
    QStringList presetTitles() const;
    QString dateMenuLabel() const;
    bool hasActiveFilters() const;
    QString typeChipText() const;
    QString listState() const;
    bool isLoadingReports() const { return m_isLoadingReports; }
    bool isSyncing() const { return m_isSyncing; }
    bool isOffline() const { return m_isOffline || backendOutOfReach(); }
    QString offlineText() const;
    bool isBatchMode() const { return m_isBatchMode; }
    int pickedCount() const { return int(m_picked.size()); }
    AIReportContentModel *selectedContent() const;
    bool showDeleteConfirmation() const { return m_reportToDelete.get() != nullptr; }
    QString deleteAlertMessage() const;
    bool showBatchDeleteConfirmation() const { return m_showBatchDeleteConfirmation; }
    QString batchDeleteTitle() const;
    QString batchDeleteMessage() const;
    bool showUndoToast() const;
    QString toastText() const;
    bool canUndo() const;
    QString generationNotice() const { return m_generationNotice; }
    Q_INVOKABLE void dismissGenerationNotice();
    QString generationFailureText() const;
    bool generationFailureIsTemporary() const;
    Q_INVOKABLE void dismissGenerationFailure();
    QObject *savePanel() const;

    // Lifecycle
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Rows
    Q_INVOKABLE void tapRow(int row);
    Q_INVOKABLE void viewRow(int row);
    Q_INVOKABLE QString titleAt(int row) const;
    Q_INVOKABLE void exportRow(int row, int format);
    Q_INVOKABLE void copyRow(int row);
    Q_INVOKABLE int printRow(int row);
    Q_INVOKABLE void openGenerationSheet();
    Q_INVOKABLE void requestDelete(int row);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void undoDelete();
    Q_INVOKABLE void dismissUndoToast();
    // Filters
    Q_INVOKABLE void clearTypeFilter();
    Q_INVOKABLE void clearDateFilter();
    Q_INVOKABLE void clearAllFilters();
    Q_INVOKABLE void clearSearchFilters();
    // Batch
    Q_INVOKABLE void enterBatchMode();
    Q_INVOKABLE void exitBatchMode();
    Q_INVOKABLE void selectAllVisible();
    Q_INVOKABLE void deselectAll();
    Q_INVOKABLE void exportSelectedReports(int format);
    Q_INVOKABLE void confirmBatchDelete();
    Q_INVOKABLE void cancelBatchDelete();
    Q_INVOKABLE void performBatchDelete();
    // Sync and generation
    Q_INVOKABLE void refreshReports();
    Q_INVOKABLE void syncPendingReportsNow();
    Q_INVOKABLE void checkConnectivity();
    Q_INVOKABLE void cancelGeneration();
    // Sharing and comparing (AIReportsScreenSheets.cpp)
    AIReportSheetsPresenter *sheets() const;
    Q_INVOKABLE void shareRow(int row);
    /// The comparison picker over the visible list.
    Q_INVOKABLE void openComparison();

    /// Selects a stored report of the current workspace, also one the filters hide.
    bool selectReport(const QUuid &id);
    /// The ticks of the countdown while shown; true between appear() and disappear().
    bool isCountingDown() const { return m_countdown.isActive(); }

Q_SIGNALS:
    void filtersChanged();
    void listStateChanged();
    void busyChanged();
    void isOfflineChanged();
    void batchChanged();
    void selectionChanged();
    void alertsChanged();
    void toastChanged();
    void generationNoticeChanged();
    void generationFailureChanged();

private:
    void onStoreChanged(const ModelChange &change);
    void recompute();
    void setSelected(AIReport *report);
    void rebuildContent();
    void setPicked(const QSet<QUuid> &picked);
    void setBusy(bool loading, bool syncing);
    void setOffline(bool offline);
    void syncCurrentWorkspace();
    void refreshMonthlyUsage();
    void handleGenerationFinished(const AppNotification &notification);
    void handleGenerationFailed(const QUuid &workspaceId);
    void setGenerationFailure(const std::optional<AIReportError> &failure);
    /// Selects the report a generation answered with from what was stored, and says so.
    void showExistingReport(const QUuid &id);
    void handleSelectReport(const AppNotification &notification);
    void handleTimeEntriesChanged(const AppNotification &notification);
    std::vector<AIReport *> storedReports() const;
    std::vector<AIReport *> pickedReports() const;
    std::optional<QUuid> workspaceId() const { return m_scope.workspaceId(); }

    Dependencies m_deps;
    SessionScope m_scope;
    std::optional<QUuid> m_currentWorkspaceId;
    ReportListFilter::Criteria m_criteria;
    mutable ReportListFilter::SearchTexts m_searchTexts;
    AIReportsRowModel *m_rows;
    AIReportsStatusModel *m_status;
    std::unique_ptr<AIReportSyncService> m_sync;
    ReportDeletion *m_deletion;
    ReportExportFlow *m_exports;
    ModelRef<AIReport> m_selected;
    QUuid m_selectedId;
    /// Made when the view first asks for it: reading the report lays out its text.
    mutable QPointer<AIReportContentModel> m_content;
    QSet<QUuid> m_picked;
    bool m_isBatchMode = false;
    ModelRef<AIReport> m_reportToDelete;
    bool m_showBatchDeleteConfirmation = false;
    bool m_isLoadingReports = false;
    bool m_isSyncing = false;
    bool m_isOffline = false;
    /// Out of reach, a pull waits on an answer that may never come: the stored reports show.
    bool backendOutOfReach() const;
    /// Moves with every pull: only the latest one ends the loading state.
    quint64 m_pullGeneration = 0;
    qsizetype m_storedCount = -1;
    QString m_listState;
    bool m_appeared = false;
    QTimer m_countdown;
    /// An existing report a generation answered with while the screen was away.
    std::optional<QUuid> m_pendingExistingReport;
    QString m_generationNotice;
    std::optional<AIReportError> m_generationFailure;
    /// Who was signed in, and where, when the running generation started: its failure shows only
    /// to them.
    std::optional<QUuid> m_runUserId;
    std::optional<QUuid> m_runWorkspaceId;
    QTimer m_noticeTimer;
    std::vector<NotificationObservation> m_observations;
    mutable QPointer<AIReportSheetsPresenter> m_sheets;
};
