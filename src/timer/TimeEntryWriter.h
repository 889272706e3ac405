#pragma once

#include "models/TimeEntry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class TaskItem;
class TimerEngine;

/// Where a new entry comes from. Each origin has its own rule for the rate and the billable flag;
/// rounding, scope and stamps are the same for all. "The rate" is the engine's rate for a new entry
/// of the task: its project's default, else its client's, else the default setting.
enum class NewEntryOrigin {
    Timer, ///< a started timer: billable as its task, the rate, no rounding yet
    EntrySheet, ///< the new-time-entry sheet: billable as ticked, no rate, no task id of the server
    CalendarEvent, ///< a scheduled meeting: billable exactly when a rate applies
    DayEditor, ///< a row added in the day editor: billable as its task unless marked not billable, the rate
};

/// What a screen asks for.
struct NewEntryRequest {
    NewEntryOrigin origin = NewEntryOrigin::Timer;
    TaskItem *task = nullptr;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; ///< none: a running entry
    QString note;
    /// The sheet's "Billable" tick; for the day editor, false when the row is marked not billable.
    bool billableChoice = true;
    /// The owner; the engine's current user when left out.
    std::optional<QUuid> userId;
};

/// The one writer of new time entries for every screen: the values of a new entry by the rules of
/// its origin, stated once, and the insert that marks it for upload. Saving, notices and uploads
/// stay with the caller, whose moment they are.
class TimeEntryWriter {
public:
    explicit TimeEntryWriter(TimerEngine &engine);

    TimeEntry::Values newEntryValues(const NewEntryRequest &request) const;
    /// Inserts the new entry, marked for upload; nothing is saved.
    TimeEntry *create(const NewEntryRequest &request);

private:
    TimerEngine &m_engine;
};
