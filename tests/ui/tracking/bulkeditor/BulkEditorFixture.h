#pragma once

#include "TimerFixture.h"

#include "ui/tracking/bulkeditor/BulkTimeEntryEditorModel.h"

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

    BulkTimeEntryEditorModel &make();

    ModelContext &context() { return timer.context(); }
    /// A local time on the test's day (or `daysFromToday` away) in Berlin.
    QDateTime at(int hour, int minute = 0, int daysFromToday = 0, int second = 0) const;

    TaskItem *task(const QString &name, bool billable = true, Project *project = nullptr);

    struct EntryShape {
        QDateTime start;
        std::optional<qint64> seconds = 3600; ///< none: running
        TaskItem *task = nullptr;
        QString note = {};
        std::optional<double> durationSeconds = std::nullopt; ///< the length when left out
        std::optional<QString> billingStatusRaw = u"unbilled"_s;
        bool isBillable = true;
    };

    TimeEntry *entry(const EntryShape &shape);

    /// Opens the editor on the day of `day` with these entries, in this order, and every task.
    BulkTimeEntryEditorModel &open(const std::vector<TimeEntry *> &entries, const QDateTime &day);

    /// The id of the visible row at `index`.
    QUuid rowId(qsizetype index) const { return model->visibleRows().at(size_t(index)).id; }
};
