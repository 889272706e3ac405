#pragma once

#include "clients/ClientDashboardStats.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientInvoiceActivityModel.h"
#include "clients/views/ClientListModel.h"
#include "clients/views/ClientRowMetrics.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/ProjectDetailModel.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "models/Client.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class AuthController;
class ReleaseFlagService;
class WorkManagementService;
class Clock;
class NewInvoiceSheetPresenter;
class EditorEnvironment;
class ModelContext;
class Project;
class Settings;
class SupabaseClient;
class TaxonomySyncService;
struct ModelChange;

/// The clients screen: the workspace's clients with their row metrics in the stored order, the
/// selected client's statistics, AI insight and project cards, the inspector's editor requests,
/// archiving and deleting, navigation requests and the list's arrow keys. Made anew each time the
/// Clients section shows, with fresh services. Main thread only.
class ClientsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ClientsEnvironment")
    Q_PROPERTY(ClientListModel *clients READ clients CONSTANT)
    Q_PROPERTY(ClientDetailModel *detail READ detail CONSTANT)
    Q_PROPERTY(ClientsInspectorModel *inspector READ inspector CONSTANT)
    Q_PROPERTY(ClientInsightsService *insights READ insights CONSTANT)
    Q_PROPERTY(ClientInvoiceActivityModel *invoiceActivity READ invoiceActivity CONSTANT)
    Q_MOC_INCLUDE("invoices/NewInvoiceSheetPresenter.h")
    /// Shows the new-invoice sheet; null where the program offers none.
    Q_PROPERTY(NewInvoiceSheetPresenter *invoiceSheets READ invoiceSheets CONSTANT)
    /// The client the open new-invoice sheet was opened for; empty once it closed.
    Q_PROPERTY(QString invoicePreselectedClientId READ invoicePreselectedClientId NOTIFY
            invoicePreselectedClientChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// "alphabetical" or "freshness" (stored as "clientsSortMode").
    Q_PROPERTY(QString sortModeRaw READ sortModeRaw WRITE setSortModeRaw NOTIFY sortModeRawChanged)
    /// The sort control's choices, each {raw, label}.
    Q_PROPERTY(QVariantList sortModes READ sortModes CONSTANT)
    Q_PROPERTY(bool showArchivedClients READ showArchivedClients WRITE setShowArchivedClients NOTIFY
            showArchivedClientsChanged)
    Q_PROPERTY(bool showArchivedProjects READ showArchivedProjects WRITE setShowArchivedProjects NOTIFY
            showArchivedProjectsChanged)
    Q_PROPERTY(QString selectedClientId READ selectedClientIdText NOTIFY selectionChanged)
    /// Owner or admin of the current workspace; a member or an unknown role is not.
    Q_PROPERTY(bool canManage READ canManage NOTIFY roleChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY roleChanged)
    /// The AI insights card shows: the client is on the backend and something was asked.
    Q_PROPERTY(bool showsInsights READ showsInsights NOTIFY insightsVisibilityChanged)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm NOTIFY deleteConfirmChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteConfirmChanged)
    /// The open project's page; null while the split shows.
    Q_PROPERTY(ProjectDetailModel *projectDetail READ projectDetail NOTIFY projectDetailChanged)
    /// Makes the estimate import sheet of a project (the estimates' environment).
    Q_PROPERTY(QObject *estimates READ estimates CONSTANT)
    Q_PROPERTY(EditorEnvironment *editors READ editors CONSTANT)

public:
    static inline const QString sortModeKey = QStringLiteral("clientsSortMode");

    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        TaxonomySyncService *sync = nullptr;
        NotificationCenter *notifications = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        SupabaseClient *backend = nullptr;
        EditorEnvironment *editors = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        ReleaseFlagService *releaseFlags = nullptr;
        WorkManagementService *workManagement = nullptr;
        QObject *estimates = nullptr;
        /// Opens the new-task sheet with the project chosen.
        std::function<void(Project &)> newTaskForProject;
        /// The current session: late reminder-log answers of another one are dropped.
        std::function<SessionScope()> scope;
        /// What the client detail's new-invoice sheet is made with; none offers no sheet.
        std::optional<NewInvoiceSheetModel::Dependencies> invoiceSheet;
    };

    explicit ClientsViewModel(Services services, QObject *parent = nullptr);
    ~ClientsViewModel() override;

    ClientListModel *clients() const { return m_clients; }
    ClientDetailModel *detail() const { return m_detail; }
    ClientsInspectorModel *inspector() const { return m_inspector; }
    ClientInsightsService *insights() const { return m_insights; }
    ClientInvoiceActivityModel *invoiceActivity() const { return m_activity; }
    NewInvoiceSheetPresenter *invoiceSheets() const { return m_invoiceSheets; }
    QString invoicePreselectedClientId() const;

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString sortModeRaw() const;
    void setSortModeRaw(const QString &raw);
    static QVariantList sortModes();
    bool showArchivedClients() const { return m_showArchivedClients; }
    void setShowArchivedClients(bool show);
    bool showArchivedProjects() const { return m_showArchivedProjects; }
    void setShowArchivedProjects(bool show);
    bool canManage() const;
    QString emptyText() const;
    bool showsInsights() const;
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    QString deleteMessage() const;
    ProjectDetailModel *projectDetail() const { return m_projectDetail; }
    QObject *estimates() const { return m_services.estimates; }
    EditorEnvironment *editors() const { return m_services.editors; }

    Client *selectedClient() const { return m_selected.get(); }
    const ClientMetricsById &metrics() const { return m_metrics; }
    /// The clients the list shows, in its order.
    std::vector<Client *> visibleClients() const;
    const std::optional<ClientDashboardStats> &clientStats() const { return m_stats; }
    bool isStatsLoading() const { return m_statsLoading; }
    /// Recomputes every client's row metrics, then the list and the detail.
    void refreshClientMetrics();

    /// The screen came into view: metrics, breadcrumbs emptied.
    Q_INVOKABLE void screenShown();
    /// The screen left: breadcrumbs emptied.
    Q_INVOKABLE void screenHidden();
    /// A card was clicked (an id text); selecting it again keeps it.
    Q_INVOKABLE void selectClient(const QString &clientId);
    /// One step up (-1) or down (+1) the visible list, clamped at its ends.
    Q_INVOKABLE void moveSelection(int step);
    /// Up and Down from the list column (its search field included): moves and returns true.
    Q_INVOKABLE bool handleListKey(int key);

    // Actions of owners and admins; anyone else's call does nothing.
    Q_INVOKABLE void newClient();
    Q_INVOKABLE void editClient(const QString &clientId);
    Q_INVOKABLE void toggleClientArchived(const QString &clientId);
    /// Only for a client the backend does not hold: a synced client is archived instead.
    Q_INVOKABLE void requestDeleteClient(const QString &clientId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void addProject();
    Q_INVOKABLE void editProject(const QString &projectId);
    Q_INVOKABLE void toggleProjectArchived(const QString &projectId);
    /// A project card's click: the project's page replaces the split, with its breadcrumb.
    Q_INVOKABLE void openProject(const QString &projectId);
    /// Back to the split; the client selection stays.
    Q_INVOKABLE void closeProject();

    /// The insight card's retry (only after a failure) and refresh.
    Q_INVOKABLE void retryInsights();
    Q_INVOKABLE void refreshInsights();
    Q_INVOKABLE void copyToClipboard(const QString &text);
    /// The detail's "Invoice": the new-invoice sheet with the shown client chosen.
    Q_INVOKABLE void createInvoice();

Q_SIGNALS:
    void searchTextChanged();
    void sortModeRawChanged();
    void showArchivedClientsChanged();
    void showArchivedProjectsChanged();
    void selectionChanged();
    void roleChanged();
    void insightsVisibilityChanged();
    void deleteConfirmChanged();
    /// The list's search field should take the keyboard (after the view's short delay).
    void focusSearchRequested();
    void projectDetailChanged();
    void invoicePreselectedClientChanged();

private:
    void onStoreChanged(const ModelChange &change);
    /// A kept AI insight whose client's figures changed is marked as written before them.
    void markInsightsOutdated(const ModelChange &change);
    void onNavigationRequest(const AppNotification &notification);
    void onWorkspaceChanged();
    void rebuildList();
    void rebuildDetail();
    void setSelectedClient(Client *client);
    /// Statistics (on the next turn), insight and the detail for the client just selected.
    void loadClientDetail();
    void emptyBreadcrumbs();
    void nameBreadcrumbs(const Project &project);
    void showProject(Project *project);
    void save(const QString &reason);
    void writeClientThrough(Client &client);
    void writeProjectThrough(Project &project);
    void deleteClient(Client &client);
    Client *clientById(const QString &idText) const;
    Project *projectById(const QString &idText) const;
    QString selectedClientIdText() const;
    void makeInvoiceSheets();

    Services m_services;
    ClientListModel *m_clients;
    ClientDetailModel *m_detail;
    ClientsInspectorModel *m_inspector;
    ClientInsightsService *m_insights;
    ClientInvoiceActivityModel *m_activity;
    NewInvoiceSheetPresenter *m_invoiceSheets = nullptr;
    ModelRef<Client> m_invoicePreselected;
    NotificationObservation m_navigationObservation;
    NotificationObservation m_newClientObservation;

    QString m_searchText;
    bool m_showArchivedClients = false;
    bool m_showArchivedProjects = false;
    ClientMetricsById m_metrics;
    /// When the metrics were worked out, and whether a save came after: the screen shown right after
    /// it was made needs them only once.
    QDateTime m_metricsAt;
    bool m_savedSinceMetrics = true;
    ModelRef<Client> m_selected;
    std::optional<ClientDashboardStats> m_stats;
    bool m_statsLoading = false;
    quint64 m_statsGeneration = 0;
    ModelRef<Client> m_deleting;
    bool m_showDeleteConfirm = false;
    ProjectDetailModel *m_projectDetail = nullptr;
};
