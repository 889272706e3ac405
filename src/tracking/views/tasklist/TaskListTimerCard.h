#pragma once

#include "platform/foundation/LiveTicker.h"
#include "timer/EntryNoteEditor.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthController;
class TaskItem;
class TimerEngine;

/// The card above the task list: the running entry's task with its live clock and note, else the
/// task stopped last while it is unarchived and the user's, else nothing.
class TaskListTimerCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the task list")
    Q_PROPERTY(Face face READ face NOTIFY cardChanged)
    Q_PROPERTY(QString taskName READ taskName NOTIFY cardChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY cardChanged)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY cardChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY cardChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteChanged)
    Q_PROPERTY(QString noteEntryId READ noteEntryId NOTIFY noteChanged)
    /// Whether the running clock ticks; its view turns it off while its window is closed.
    Q_PROPERTY(
        bool liveTicksEnabled READ liveTicksEnabled WRITE setLiveTicksEnabled NOTIFY liveTicksEnabledChanged)
public:
    enum class Face { None, Running, Stopped };
    Q_ENUM(Face)

    TaskListTimerCard(TimerEngine *engine, AuthController *auth, QObject *parent = nullptr);

    Face face() const;
    /// The running entry's task while a timer runs; absent otherwise or when the entry has none.
    TaskItem *runningTask() const;
    /// The task stopped last, while no timer runs, it is not archived and, with a workspace, it is
    /// the signed-in user's in that workspace.
    TaskItem *visibleStoppedTask() const;
    QString taskName() const;
    QString subtitle() const;
    QString colorHex() const;
    QString startTimeText() const;
    QString clockText() const;
    QString noteText() const { return m_note.text(); }
    QString noteEntryId() const;
    bool liveTicksEnabled() const { return m_liveTicksEnabled; }
    /// Turned on again, the clock reads the time at once.
    void setLiveTicksEnabled(bool enabled);

    Q_INVOKABLE void stop();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void editNote(const QString &text);

Q_SIGNALS:
    void cardChanged();
    void clockChanged();
    void noteChanged();
    void liveTicksEnabledChanged();

private:
    TaskItem *shownTask() const;
    void onEngineChanged();
    void updateTicking();

    QPointer<TimerEngine> m_engine;
    QPointer<AuthController> m_auth;
    EntryNoteEditor m_note;
    LiveTicker m_ticker;
    bool m_liveTicksEnabled = true;
};
