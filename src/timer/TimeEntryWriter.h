#pragma once

#include "models/BillingStatus.h"
#include "models/TimeEntry.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class BackgroundTask;
class RunningTimer;
class TaskItem;
class TimerCore;
class TimerEngine;
class TimerUploader;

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

/// The fields of a stored entry a person changed; an absent one keeps what the store holds now, so a
/// change made meanwhile elsewhere stays.
struct EntryEdit {
    /// The entry moves to this task and takes the rate a new entry of it gets.
    TaskItem *task = nullptr;
    std::optional<QDateTime> startedAt;
    /// Written on a stopped entry only: a running one ends when its timer stops.
    std::optional<QDateTime> endedAt;
    std::optional<QString> note;
    /// Invoiced and paid come from invoices: an edit never sets them, nor takes them back.
    std::optional<BillingStatus> billingStatus;
};

/// One entry of a batch an editor saves: a new one, or an edit of a stored one.
struct EntryWrite {
    TimeEntry *entry = nullptr; ///< null: a new entry made from `request`
    EntryEdit edit;
    NewEntryRequest request;
};

/// The times a stopped entry holds after an edit.
struct EntrySpan {
    QDateTime start;
    QDateTime end;
};

/// What a delete did.
struct EntryDeletion {
    enum class Outcome { Deleted, NotFound, Failed };
    Outcome outcome = Outcome::NotFound;
    /// The server's half, started while signed in. Until the server confirms, a tombstone keeps the
    /// entry from coming back and the upload pass tries again.
    QPointer<BackgroundTask> remote;
};

/// The one writer of time entries for every screen. A new entry takes its values by the rules of
/// its origin, stated once, and is marked for upload; its save, notice and upload stay with the
/// caller, whose moment they are. An editor's batch of new and edited entries is saved here in one
/// go, and its upload stays with the caller. A delete is whole here: store, tombstone, running timer,
/// notice and the server's half.
class TimeEntryWriter {
public:
    explicit TimeEntryWriter(TimerEngine &engine);
    TimeEntryWriter(TimerCore &core, RunningTimer &running, TimerUploader &uploader);

    TimeEntry::Values newEntryValues(const NewEntryRequest &request) const;
    /// Inserts the new entry, marked for upload; nothing is saved.
    TimeEntry *create(const NewEntryRequest &request);
    /// Deletes an entry the person chose, the running one included (its timer lets go of it): from
    /// the store at once, leaving a tombstone, then from the server while signed in. A store that
    /// cannot be written leaves everything as it was, the running timer too, and posts nothing.
    EntryDeletion remove(const QUuid &entryId);

    /// Where a stopped entry starts and ends once the edit is written.
    static EntrySpan spanAfter(const TimeEntry &entry, const EntryEdit &edit);
    /// Writes the batch in one save: each new entry by its origin's rules, each edit on the fields it
    /// names (a stopped entry's duration rounded again when its times changed), every entry marked
    /// for upload and dated now, so the save dates each changed field. Answers the entries' ids in
    /// the batch's order; nothing when the store refused the save, which then takes back exactly what
    /// the batch wrote and leaves others' unsaved changes for their own save.
    std::optional<std::vector<QUuid>> save(const std::vector<EntryWrite> &writes);

private:
    void apply(TimeEntry &entry, const EntryEdit &edit, const QDateTime &now);

    TimerCore &m_core;
    RunningTimer &m_running;
    TimerUploader &m_uploader;
};
