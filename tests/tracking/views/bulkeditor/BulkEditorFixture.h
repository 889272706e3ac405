#pragma once

#include "TimerFixture.h"

#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"

#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

/// The day editor over a real store and timer engine, the test clock (10:00 in Berlin on 4 March
/// 2026) and Berlin as the time zone. Signed in as `user` in `workspace` unless told otherwise.
struct BulkEditorFixture {
    TimerFixture timer;
    QTimeZone zone {"Europe/Berlin"};
    QUuid user = QUuid::createUuid();
    QUuid workspace = QUuid::createUuid();
    bool signedIn = true;
    std::unique_ptr<BulkTimeEntryEditorModel> model;

    BulkTimeEntryEditorModel &make()
    {
        model.reset();
        TimerEngine &engine = timer.engine ? *timer.engine : timer.makeEngine();
        if (signedIn) {
            engine.setCurrentUserId(user);
            engine.setCurrentWorkspaceId(workspace);
        }
        model = std::make_unique<BulkTimeEntryEditorModel>(BulkTimeEntryEditorModel::Services {
            .engine = &engine,
            .session =
                [this] {
                    return SheetSession {workspace, signedIn ? std::optional(user) : std::nullopt};
                },
            .timeZone = zone,
        });
        return *model;
    }

    ModelContext &context() { return timer.context(); }
    /// A local time on the test's day (or `daysFromToday` away) in Berlin.
    QDateTime at(int hour, int minute = 0, int daysFromToday = 0, int second = 0) const
    {
        return QDateTime(QDate(2026, 3, 4).addDays(daysFromToday), QTime(hour, minute, second), zone).toUTC();
    }

    TaskItem *task(const QString &name, bool billable = true, Project *project = nullptr)
    {
        TaskItem *task = timer.addTask(name, billable, project);
        task->setUserId(user);
        task->setWorkspaceId(workspace);
        context().save(u"test task scope"_s);
        return task;
    }

    struct EntryShape {
        QDateTime start;
        std::optional<qint64> seconds = 3600; ///< none: running
        TaskItem *task = nullptr;
        QString note = {};
        std::optional<double> durationSeconds = std::nullopt; ///< the length when left out
        std::optional<QString> billingStatusRaw = u"unbilled"_s;
        bool isBillable = true;
    };

    TimeEntry *entry(const EntryShape &shape)
    {
        TimeEntry::Values values;
        values.startedAt = shape.start;
        if (shape.seconds) {
            values.endedAt = shape.start.addSecs(*shape.seconds);
            values.durationSeconds = shape.durationSeconds.value_or(double(*shape.seconds));
            values.roundingMinutes = 0;
        }
        values.task = shape.task;
        values.taskSupabaseId = shape.task ? shape.task->supabaseId() : std::nullopt;
        values.note = shape.note;
        values.billingStatusRaw = shape.billingStatusRaw;
        values.isBillable = shape.isBillable;
        values.userId = user;
        values.workspaceId = workspace;
        TimeEntry *entry = context().insert(TimeEntry::make(values));
        context().save(u"test entry"_s);
        return entry;
    }

    /// Opens the editor on the day of `day` with these entries, in this order, and every task.
    BulkTimeEntryEditorModel &open(const std::vector<TimeEntry *> &entries, const QDateTime &day)
    {
        BulkTimeEntryEditorModel &editor = model ? *model : make();
        editor.setCatalogueSources(
            context().fetch<TaskItem>(), context().fetch<Client>(), context().fetch<Project>());
        editor.setDay(day, entries);
        return editor;
    }

    /// The id of the visible row at `index`.
    QUuid rowId(qsizetype index) const { return model->visibleRows().at(size_t(index)).id; }
};
