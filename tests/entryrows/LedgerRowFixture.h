#pragma once

// A timer engine over a real store and a clock held at 09:00 UTC, with a client, a project, tasks
// and entries made to order, for ledger rows drawn in Berlin's time zone.
#include "MenuBarFixture.h"
#include "entryrows/LedgerEntryRowModel.h"

struct LedgerRowFixture : MenuBarFixture {
    const QTimeZone berlin {QByteArrayLiteral("Europe/Berlin")};

    LedgerRowFixture() { signedInEngine(); }

    struct EntryShape {
        TaskItem *task = nullptr;
        qint64 startMinutesAgo = 60;
        std::optional<qint64> lengthSeconds = 1800; ///< none: running
        std::optional<double> durationSeconds = {};
        std::optional<QString> billingStatus = {};
        QString note = {};
    };

    TimeEntry *addEntry(const EntryShape &shape)
    {
        TimeEntry::Values values;
        values.task = shape.task;
        values.startedAt = clock.now().addSecs(-shape.startMinutesAgo * 60);
        if (shape.lengthSeconds)
            values.endedAt = values.startedAt.addSecs(*shape.lengthSeconds);
        values.durationSeconds = shape.durationSeconds;
        values.billingStatusRaw = shape.billingStatus;
        values.note = shape.note;
        values.userId = userId;
        values.workspaceId = workspaceId;
        TimeEntry *entry = context().insert(TimeEntry::make(values));
        context().save(QStringLiteral("test entry"));
        return entry;
    }

    std::unique_ptr<LedgerEntryRowModel> row(TimeEntry *entry)
    {
        return std::make_unique<LedgerEntryRowModel>(entry, clock, berlin);
    }
};
