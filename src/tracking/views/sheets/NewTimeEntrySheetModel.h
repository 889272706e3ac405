#pragma once

#include "tracking/views/sheets/SheetSession.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class Clock;
class ModelContext;
class NotificationCenter;
class Settings;
class TaskItem;
class TimeEntrySyncService;
class TimerEngine;

/// The new-time-entry sheet: a finished entry for one task, from a start to an end, with a note
/// and a billable flag, its duration rounded up to the "timeRoundingMinutes" step. "Add Entry"
/// stores it, posts "timeEntriesChanged" and, while signed in, pushes it without waiting; an entry
/// not pushed keeps needsSync for the next upload of unsynced entries.
///
/// Presenting it: make a fresh model for each presentation (`SheetFactory::newTimeEntrySheet`,
/// from QML `sheets.newTimeEntrySheet(parentItem)`), show `NewTimeEntrySheet { model: ... }`
/// (420 × 560) while the ledger's `showNewEntrySheet` is set, and on `dismissRequested` clear the
/// flag and drop the model.
class NewTimeEntrySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SheetFactory")
    Q_PROPERTY(QVariantList tasks READ taskList NOTIFY tasksChanged)
    Q_PROPERTY(QString selectedTaskId READ selectedTaskIdText WRITE setSelectedTaskIdText NOTIFY formChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAt WRITE setStartedAt NOTIFY formChanged)
    Q_PROPERTY(QDateTime endedAt READ endedAt WRITE setEndedAt NOTIFY formChanged)
    Q_PROPERTY(QDateTime earliestEnd READ earliestEnd NOTIFY formChanged)
    Q_PROPERTY(QString startedAtText READ startedAtText NOTIFY formChanged)
    Q_PROPERTY(QString endedAtText READ endedAtText NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(bool isBillable READ isBillable WRITE setBillable NOTIFY formChanged)
    Q_PROPERTY(bool isRangeValid READ isRangeValid NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString timeTextMessage READ timeTextMessage NOTIFY formChanged)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        const Clock *clock = nullptr;
        Settings *settings = nullptr;
        TimerEngine *timer = nullptr;
        SheetSessionSource session;
        TimeEntrySyncService *sync = nullptr;
        NotificationCenter *notifications = nullptr;
    };

    explicit NewTimeEntrySheetModel(const Dependencies &dependencies, QObject *parent = nullptr);

    /// The tasks offered: not archived, in scope for the signed-in user, by name.
    std::vector<TaskItem *> offeredTasks() const;
    QVariantList taskList() const;
    const std::optional<QUuid> &selectedTaskId() const { return m_selectedTaskId; }
    void setSelectedTaskId(const std::optional<QUuid> &id);
    QString selectedTaskIdText() const;
    void setSelectedTaskIdText(const QString &id);
    const QDateTime &startedAt() const { return m_startedAt; }
    /// A start at or after the end moves the end to a minute after the start.
    void setStartedAt(const QDateTime &at);
    const QDateTime &endedAt() const { return m_endedAt; }
    void setEndedAt(const QDateTime &at);
    /// The earliest end the end picker offers.
    QDateTime earliestEnd() const { return m_startedAt.addSecs(60); }
    /// The pickers' text: local date, hour and minute ("yyyy-MM-dd HH:mm").
    QString startedAtText() const { return pickerText(m_startedAt); }
    QString endedAtText() const { return pickerText(m_endedAt); }
    /// A picker's edit: date, hour and minute change, seconds and their fractions stay. The end is
    /// never set before `earliestEnd`. Unreadable text changes no time and blocks "Add Entry" until
    /// the field holds a readable time again.
    Q_INVOKABLE void setStartedAtText(const QString &text);
    Q_INVOKABLE void setEndedAtText(const QString &text);
    /// Text being typed into a picker: only whether it reads as a time counts until it is committed.
    Q_INVOKABLE void typeStartedAtText(const QString &text);
    Q_INVOKABLE void typeEndedAtText(const QString &text);
    /// Why a picker's text is not taken; empty while both read as times.
    QString timeTextMessage() const;
    const QString &note() const { return m_note; }
    void setNote(const QString &note);
    bool isBillable() const { return m_isBillable; }
    void setBillable(bool billable);
    bool isRangeValid() const { return m_startedAt < m_endedAt; }
    bool canSave() const
    {
        return m_selectedTaskId && isRangeValid() && !m_startTextUnreadable && !m_endTextUnreadable;
    }

    /// The task section appeared: without a choice, the most recently used offered task is chosen.
    Q_INVOKABLE void chooseDefaultTask();
    /// "Add Entry" or Ctrl+Return: ignored unless `canSave`.
    Q_INVOKABLE void addEntry();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void formChanged();
    void tasksChanged();
    void dismissRequested();

private:
    static QString pickerText(const QDateTime &at);
    static std::optional<QDateTime> fromPickerText(const QString &text, const QDateTime &keeping);
    void setUnreadable(bool &flag, bool unreadable);

    Dependencies m_deps;
    std::optional<QUuid> m_selectedTaskId;
    QDateTime m_startedAt;
    QDateTime m_endedAt;
    QString m_note;
    bool m_isBillable = true;
    bool m_startTextUnreadable = false;
    bool m_endTextUnreadable = false;
};
