#pragma once

#include "platform/foundation/BackgroundTask.h"
#include "tracking/views/palette/CommandPaletteBindings.h"
#include "tracking/views/palette/CommandPaletteEntryListModel.h"
#include "tracking/views/palette/CommandPaletteServices.h"
#include "tracking/views/palette/CommandPaletteState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CommandPaletteActivator;
class LiveTicker;

/// One palette: the typed text, the selected entry (by identity), the drill-down screens, the
/// last search's results and the search and preload tasks; it turns keys into selection moves,
/// activation, drill-down and closing. The main window and the floating panel each hold one.
class CommandPaletteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the palette's host")
    Q_PROPERTY(CommandPaletteEntryListModel *entries READ entryList CONSTANT)
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString selectedEntryId READ selectedEntryIdText NOTIFY selectionChanged)
    /// The selected entry's row in `entries`, -1 for none; the view centres it.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY screenChanged)
    Q_PROPERTY(QString emptyStateMessage READ emptyStateMessage NOTIFY listChanged)
    Q_PROPERTY(bool hasSelectableEntries READ hasSelectableEntries NOTIFY listChanged)
    Q_PROPERTY(QString tabActionTitle READ tabActionTitleText NOTIFY selectionChanged)
    Q_PROPERTY(QString escapeHint READ escapeHint NOTIFY screenChanged)
    Q_PROPERTY(bool searchFieldFocused READ searchFieldFocused WRITE setSearchFieldFocused NOTIFY
            searchFieldFocusedChanged)

public:
    static constexpr int searchDelayMs = 120;
    static constexpr int preloadDelayMs = 250;
    static inline const QString calendarEventsEnabledKey = QStringLiteral("calendarEventsEnabled");

    CommandPaletteModel(const CommandPaletteServices &services, CommandPaletteBindings *bindings,
        const QList<SidebarItem> &visibleItems, QObject *parent = nullptr);
    ~CommandPaletteModel() override;

    CommandPaletteEntryListModel *entryList() const { return m_list; }
    const CommandPaletteEntries &entries() const { return m_entries; }
    CommandPaletteEntries selectableEntries() const;
    std::optional<qsizetype> selectedIndex() const;
    std::optional<CommandPaletteEntry> selectedEntry() const;
    QString entriesSignature() const;
    std::optional<QString> tabActionTitle() const;

    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const std::optional<QString> &selectedEntryId() const { return m_selectedEntryId; }
    void setSelectedEntryId(const std::optional<QString> &id);
    int selectedRow() const;
    std::optional<CommandPaletteDrillDown> drillDownMode() const { return m_drillDown; }
    const std::optional<CommandPaletteActionContext> &actionContext() const { return m_actionContext; }
    const CommandPaletteSearchResults &results() const { return m_results; }
    QString searchPlaceholder() const;
    QString emptyStateMessage() const;
    bool hasSelectableEntries() const;
    QString escapeHint() const;
    bool searchFieldFocused() const { return m_searchFieldFocused; }
    void setSearchFieldFocused(bool focused);
    const QList<SidebarItem> &visibleItems() const { return m_visibleItems; }
    void setVisibleItems(const QList<SidebarItem> &items);
    std::optional<QUuid> lastSelectedTaskId() const { return m_lastSelectedTaskId; }
    void setLastSelectedTaskId(const QUuid &id) { m_lastSelectedTaskId = id; }
    const CommandPaletteServices &services() const { return m_services; }
    CommandPaletteBindings *bindings() const { return m_bindings; }

    /// A release flag counts as on unless the service holds it as false.
    bool flagOn(const QString &key) const;
    std::optional<QUuid> workspaceId() const;
    std::optional<QUuid> userId() const;
    QList<CommandPaletteExternalWorkItem> allExternalWorkItems() const;
    CommandPaletteProjectLinks projectLinks() const;
    Project *localProject(const QUuid &supabaseId) const;

    /// The view came on screen / went away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void ensureSelection();
    Q_INVOKABLE void moveSelection(int delta);
    Q_INVOKABLE void activateSelectedEntry();
    /// A click on the row at `row` of `entries`.
    Q_INVOKABLE void activateRow(int row);
    Q_INVOKABLE void handleTab();
    Q_INVOKABLE void handleEscape();
    /// The clear button and Ctrl+Backspace.
    Q_INVOKABLE void clearSearchText();

    void activateEntry(const CommandPaletteEntry &entry);
    void beginExternalWorkSearch(const QString &query);
    void openActions(const CommandPaletteActionContext &context);
    void startSearch(const QString &query);
    void startExternalWorkPreload(bool force);
    void refreshCalendarIfEnabled();
    void resetPaletteState();
    /// Builds the list from the current state; run after every change it depends on.
    void rebuild();
    /// Redraws the running time and drops events that ended.
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void presentedChanged();
    void searchTextChanged();
    void selectionChanged();
    void screenChanged();
    void listChanged();
    void searchFieldFocusedChanged();
    /// A search ran (tests wait on it).
    void searched();

private:
    QString selectedEntryIdText() const { return m_selectedEntryId.value_or(QString()); }
    QString tabActionTitleText() const { return tabActionTitle().value_or(QString()); }
    void setDrillDown(std::optional<CommandPaletteDrillDown> mode);
    void emptyResults();
    CommandPaletteListInputs listInputs() const;
    void connectServices();
    void rebuildForNewScope();
    /// A change of what the rows list: rebuilt now while shown, else when it opens.
    void followChange();
    void performSearch(const QString &query);
    QCoro::Task<> searchBody(QString query, CancellationToken token);
    QCoro::Task<> preloadBody(
        bool force, std::optional<QUuid> workspaceId, bool linear, bool asana, CancellationToken token);
    void cancelTasks();

    CommandPaletteServices m_services;
    CommandPaletteBindings *m_bindings;
    QList<SidebarItem> m_visibleItems;
    CommandPaletteEntryListModel *m_list;
    CommandPaletteActivator *m_activator;
    LiveTicker *m_ticker;
    CommandPaletteEntries m_entries;
    QString m_signature;
    bool m_presented = false;
    QString m_searchText;
    std::optional<QString> m_selectedEntryId;
    std::optional<CommandPaletteDrillDown> m_drillDown;
    std::optional<CommandPaletteActionContext> m_actionContext;
    CommandPaletteSearchResults m_results;
    bool m_searchFieldFocused = false;
    std::optional<QUuid> m_lastSelectedTaskId;
    QPointer<BackgroundTask> m_searchTask;
    QPointer<BackgroundTask> m_preloadTask;
    /// Closed since a new user or workspace was handed over (its rows gone) or since what its rows
    /// list changed: they are built when it opens.
    bool m_rowsOutOfDate = false;
    qsizetype m_linearCount = 0;
    qsizetype m_asanaCount = 0;
};
