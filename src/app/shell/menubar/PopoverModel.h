#pragma once

#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/NotificationCenter.h"
#include "tracking/views/cards/PopoverTaskListModel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class PopoverStateBridge;
class TimerEngine;

/// The popover's task list: the snapshot of the signed-in user's tasks narrowed by the search,
/// the keyboard selection (an index into the list), the per-task stopped totals (refreshed only
/// while open, else marked dirty for the next opening) and the running row's ticking time.
class PopoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(PopoverTaskListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY searchTextChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY searchTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    PopoverModel(TimerEngine *engine, PopoverStateBridge *popoverState, QObject *parent = nullptr);

    PopoverTaskListModel *tasks() { return &m_tasks; }
    int count() const { return m_tasks.rowCount(); }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    /// −1 without a selection.
    int selectedIndex() const { return m_selectedIndex; }
    QString sectionTitle() const;
    QString emptyText() const;

    // Keys; each answers whether it handled the key.
    Q_INVOKABLE bool moveSelectionDown();
    Q_INVOKABLE bool moveSelectionUp();
    /// Starts or stops the selected task's timer and clears the selection.
    Q_INVOKABLE bool activateSelection();
    /// Empties a non-empty search.
    Q_INVOKABLE bool clearSearch();

    /// The row's own control: starts the task, or stops it while it runs.
    Q_INVOKABLE void toggleTaskAt(int row);
    /// The content came on screen.
    Q_INVOKABLE void contentAppeared();
    void refreshStoppedDurations();
    bool stoppedDurationsDirty() const { return m_stoppedDurationsDirty; }

Q_SIGNALS:
    void searchTextChanged();
    void selectedIndexChanged();
    void countChanged();

private:
    void rebuild();
    void rebuildForNewScope();
    void setSelectedIndex(int index);
    void markStoppedDurationsDirty();
    void updateTicking();
    bool isOpen() const;

    QPointer<TimerEngine> m_engine;
    QPointer<PopoverStateBridge> m_popoverState;
    PopoverTaskListModel m_tasks;
    LiveTicker m_ticker;
    /// Closed, the rows of a new user or workspace are built on the turn after the hand-over.
    QTimer m_scopeRebuild;
    NotificationObservation m_entriesChanged;
    QString m_searchText;
    int m_selectedIndex = -1;
    bool m_stoppedDurationsDirty = true;
};
