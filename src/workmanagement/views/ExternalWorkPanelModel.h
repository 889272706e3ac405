#pragma once

#include "workmanagement/views/ExternalWorkInboxRules.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class ExternalWorkAssociationModel;
class ExternalWorkEnvironment;
class ExternalWorkItemListModel;
class Project;
class TaskItem;

Q_MOC_INCLUDE("workmanagement/views/ExternalWorkAssociationModel.h")
Q_MOC_INCLUDE("workmanagement/views/ExternalWorkEnvironment.h")
Q_MOC_INCLUDE("workmanagement/views/ExternalWorkItemListModel.h")

/// The External Work screen: one inbox of the person's Linear issues and Asana tasks. Loads them
/// through the work-management service (reusing data younger than two minutes), filters,
/// searches and orders them, ties each to a local task or project, and imports an item (starting
/// its timer when asked), asking through the association sheet when no project is known. Every
/// showing of the screen makes a fresh one: nothing of it is kept.
class ExternalWorkPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        ExternalWorkEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(ExternalWorkItemListModel *items READ items CONSTANT)
    Q_PROPERTY(bool hasConnectedProvider READ hasConnectedProvider NOTIFY changed)
    Q_PROPERTY(bool showsManageSources READ managesWorkspace NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString countsText READ countsText NOTIFY changed)
    Q_PROPERTY(QString syncText READ syncText NOTIFY changed)
    Q_PROPERTY(int newItemCount READ newItemCount NOTIFY changed)
    Q_PROPERTY(QString filter READ filterRawValue WRITE setFilterRawValue NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QVariantList linearScopeOptions READ linearScopeOptions NOTIFY changed)
    Q_PROPERTY(QString selectedLinearProjectId READ selectedLinearProjectId WRITE setSelectedLinearProjectId
            NOTIFY changed)
    Q_PROPERTY(bool linearScopeEnabled READ linearScopeEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList fallbackOptions READ fallbackOptions NOTIFY changed)
    Q_PROPERTY(QString selectedFallbackProjectId READ selectedFallbackProjectText WRITE
            setSelectedFallbackProjectText NOTIFY changed)
    Q_PROPERTY(bool fallbackEnabled READ fallbackEnabled NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(QString issueError READ issueErrorText NOTIFY changed)
    /// "loading", "rows" or "empty"; never "loading" while the backend cannot be reached.
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    /// While the backend cannot be reached: that, and when it last answered.
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    /// Per card: provider, linear, title, connectTitle, connectEnabled, showsManage, notConfigured.
    Q_PROPERTY(QVariantList connectCards READ connectCards NOTIFY changed)
    Q_PROPERTY(
        ExternalWorkAssociationModel *associationSheet READ associationSheet NOTIFY associationSheetChanged)

public:
    using ProviderFilter = ExternalWorkInbox::ProviderFilter;

    explicit ExternalWorkPanelModel(QObject *parent = nullptr);
    ExternalWorkPanelModel(ExternalWorkEnvironment *environment, QObject *parent = nullptr);
    ~ExternalWorkPanelModel() override;

    ExternalWorkEnvironment *environment() const { return m_environment; }
    void setEnvironment(ExternalWorkEnvironment *environment);
    ExternalWorkItemListModel *items() const { return m_items; }

    // Derived
    QList<ExternalWorkItem> allItems() const;
    QList<ExternalWorkItem> visibleItems() const;
    const std::vector<Project *> &linkableProjects() const { return m_linkable; }
    const ExternalWorkMatches &matches() const { return m_matches; }
    Project *selectedFallbackProject() const;
    bool hasConnectedProvider() const;
    bool managesWorkspace() const;
    bool isLoading() const;
    QString countsText() const;
    QString syncText() const;
    int newItemCount() const;
    QVariantList linearScopeOptions() const;
    bool linearScopeEnabled() const;
    QVariantList fallbackOptions() const;
    bool fallbackEnabled() const { return !m_linkable.empty(); }
    QString listState() const;
    QString offlineText() const;
    QString emptyTitle() const;
    QString emptyIcon() const;
    QString emptyMessage() const;
    QVariantList connectCards() const;

    // State
    ProviderFilter filter() const { return m_filter; }
    void setFilter(ProviderFilter filter);
    QString filterRawValue() const { return ExternalWorkInbox::filterRawValue(m_filter); }
    void setFilterRawValue(const QString &raw);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &selectedLinearProjectId() const { return m_selectedLinearProjectId; }
    /// A new scope reloads Linear's issues (in the background).
    void setSelectedLinearProjectId(const QString &id);
    const std::optional<QUuid> &selectedFallbackProjectId() const { return m_selectedFallbackProjectId; }
    void setSelectedFallbackProjectId(const std::optional<QUuid> &id);
    QString selectedFallbackProjectText() const;
    void setSelectedFallbackProjectText(const QString &id);
    const std::optional<QString> &message() const { return m_message; }
    QString messageText() const { return m_message.value_or(QString()); }
    const std::optional<QString> &issueError() const { return m_issueError; }
    QString issueErrorText() const { return m_issueError.value_or(QString()); }
    const std::optional<QString> &activeItemId() const { return m_activeItemId; }
    const std::optional<PendingExternalWorkImport> &pendingImport() const { return m_pendingImport; }
    const std::optional<QDateTime> &lastSyncAt() const { return m_lastSyncAt; }
    const QSet<QString> &seenItemIds() const { return m_seen; }
    ExternalWorkAssociationModel *associationSheet() const;

    // Loads
    /// Each showing: the fallback check, the matches, then a load that may reuse recent data.
    Q_INVOKABLE void appear();
    /// "Refresh" and "Refresh work": a full load.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshExternalWork(bool force);
    QCoro::Task<> reloadIssues(WorkManagementProvider provider);
    void recomputeMatches();
    void clearStaleFallbackProject();

    // Actions
    Q_INVOKABLE void connectProvider(const QString &provider);
    QCoro::Task<> connect(WorkManagementProvider provider);
    Q_INVOKABLE void requestImport(const QString &itemId, bool startTimer);
    Q_INVOKABLE void requestProjectMap(const QString &itemId);
    /// The import itself; none while another runs.
    QCoro::Task<> performImport(ExternalWorkItem item, bool startTimer, Project *project);
    void handleAssociationResult(const ExternalWorkProjectAssociationResult &result);
    Q_INVOKABLE void dismissAssociation();
    /// "Manage Sources" and "Manage integrations": the Workspace screen's Integrations.
    Q_INVOKABLE void openIntegrationsSettings();
    /// An item's web address in the browser; anything else is refused.
    Q_INVOKABLE bool openItem(const QString &url);

Q_SIGNALS:
    void environmentChanged();
    void changed();
    void associationSheetChanged();
    /// A load, connect or import started from the view ended (tests wait on it).
    void actionFinished();

private:
    void attach();
    void servicesChanged();
    void storeChanged();
    void linksChanged();
    void rebuildRows();
    void setMessage(std::optional<QString> message);
    void setIssueError(std::optional<QString> error);
    void setActiveItemId(std::optional<QString> id);
    void setPendingImport(std::optional<PendingExternalWorkImport> pending);
    std::optional<ExternalWorkItem> itemWithId(const QString &id) const;
    /// The person and workspace now; a load or import drops its result once they changed.
    std::pair<std::optional<QUuid>, std::optional<QUuid>> scope() const;
    void startAction(std::function<QCoro::Task<>(ExternalWorkPanelModel *)> body);

    QPointer<ExternalWorkEnvironment> m_environment;
    ExternalWorkItemListModel *m_items = nullptr;
    QTimer m_syncTick;
    std::vector<Project *> m_linkable;
    std::vector<TaskItem *> m_tasks;
    ExternalWorkMatches m_matches;
    /// The matches rest on the items, tasks and links read now; a change of the services since
    /// (links included, which only a showing or a load takes up) asks for them again.
    bool m_matchesCurrent = false;
    ProviderFilter m_filter = ProviderFilter::All;
    QString m_searchText;
    QString m_selectedLinearProjectId;
    std::optional<QUuid> m_selectedFallbackProjectId;
    std::optional<QString> m_message;
    std::optional<QString> m_issueError;
    std::optional<QString> m_activeItemId;
    std::optional<PendingExternalWorkImport> m_pendingImport;
    QPointer<ExternalWorkAssociationModel> m_sheet;
    std::optional<QDateTime> m_lastSyncAt;
    QSet<QString> m_seen;
    QList<QMetaObject::Connection> m_connections;
};
