#pragma once

#include "app/shell/menubar/StoppedClockRollUp.h"
#include "platform/foundation/LiveTicker.h"
#include "timer/EntryNoteEditor.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TaskItem;
class TimerEngine;

/// The panel at the top of the popover: the running entry (clock, stop, note), else the task to
/// resume with the last stop's clock rolling up to its rounded length, else "No timer running".
/// The resume task and its total come from the signed-in user's workspace only.
class ActiveTimerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Face face READ face NOTIFY panelChanged)
    Q_PROPERTY(QString taskName READ taskName NOTIFY panelChanged)
    Q_PROPERTY(QString contextLine READ contextLine NOTIFY panelChanged)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY panelChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY panelChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(double animatedElapsed READ animatedElapsed NOTIFY clockChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)
    Q_PROPERTY(QString noteEntryId READ noteEntryId NOTIFY noteTextChanged)
    Q_PROPERTY(
        bool liveTicksEnabled READ liveTicksEnabled WRITE setLiveTicksEnabled NOTIFY liveTicksEnabledChanged)
public:
    enum class Face { Running, Stopped, NoTimer };
    Q_ENUM(Face)

    explicit ActiveTimerModel(TimerEngine *engine, QObject *parent = nullptr);

    Face face() const;
    /// The running entry's task, else the task to resume, else null.
    TaskItem *shownTask() const;
    /// The last stopped task while it is in the user's scope, else the user's most recently used.
    TaskItem *resumeTask() const;
    QString taskName() const;
    /// "client · project", the project alone, or empty.
    QString contextLine() const;
    QString colorHex() const;
    QString startTimeText() const;
    QString clockText() const;
    double animatedElapsed() const { return m_animatedElapsed; }
    QString noteText() const { return m_note.text(); }
    QString noteEntryId() const { return m_note.entryId().toString(QUuid::WithoutBraces); }
    bool liveTicksEnabled() const { return m_liveTicksEnabled; }
    void setLiveTicksEnabled(bool enabled);
    bool isRollingUp() const { return m_rollUp.isRunning(); }

    Q_INVOKABLE void stop();
    Q_INVOKABLE void resume();
    /// A person typed in the note editor.
    Q_INVOKABLE void editNote(const QString &text);
    /// The resting area came on screen: without a recorded stop, the clock shows what the
    /// resume task has tracked today.
    Q_INVOKABLE void restingAreaAppeared();

Q_SIGNALS:
    void panelChanged();
    void clockChanged();
    void noteTextChanged();
    void liveTicksEnabledChanged();

private:
    void onCurrentEntryChanged();
    void setAnimatedElapsed(double seconds);
    void updateTicking();
    double todayTotal(const TaskItem &task) const;

    QPointer<TimerEngine> m_engine;
    EntryNoteEditor m_note;
    LiveTicker m_ticker;
    StoppedClockRollUp m_rollUp;
    double m_animatedElapsed = 0;
    bool m_wasRunning = false;
    bool m_liveTicksEnabled = true;
};
