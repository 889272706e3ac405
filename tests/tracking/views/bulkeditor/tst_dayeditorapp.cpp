// The day editor in the running program against the local backend, signed in with the demo account:
// on a past day, Edit day, a start typed as "930", a new note, a task from the popover, a row added
// and another deleted, then Ctrl+Return's save. The server's time entries follow the edited day.
// A process of its own, since the backend client is made once per process.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"

#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/AwaitBlocking.h"
#include "timer/TimerEngine.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

/// What the server holds of the user's entries: start, note and task by entry id.
struct ServerEntry {
    QDateTime start;
    QString note;
    QString taskId;
};

QHash<QString, ServerEntry> serverEntries(localbackend::LocalBackend &backend, const QString &userId)
{
    QHash<QString, ServerEntry> entries;
    const auto rows = backend.database().query(
        u"SELECT id, started_at, note, task_id FROM time_entries WHERE user_id = ?"_s, {userId});
    for (const QVariantList &row : rows.rows)
        entries.insert(row[0].toString(),
            {QDateTime::fromString(row[1].toString(), Qt::ISODateWithMs), row[2].toString(),
                row[3].toString()});
    return entries;
}

QString text(const std::optional<QUuid> &id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

int optionIndex(const QVariantList &options, const QString &name)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i].toMap().value(u"name"_s).toString() == name)
            return int(i);
    }
    return -1;
}

} // namespace

class DayEditorAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editingAPastDayReachesTheServer()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        AuthController *auth = app.authController();
        TimerEngine *timer = app.services()->timerEngine();
        ModelContext &context = timer->modelContext();
        const auto synced = [&](const QString &name) -> TaskItem * {
            for (TaskItem *task : context.fetch<TaskItem>()) {
                if (task->name() == name && task->supabaseId())
                    return task;
            }
            return nullptr;
        };
        TaskItem *design = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((design = synced(u"Design review"_s)), 10000);

        auto *session = qobject_cast<TrackingLedgerSession *>(app.trackingLedger());
        QVERIFY(session);
        TrackingLedgerModel &ledger = *session->model();
        const QDate yesterday = ledger.today().addDays(-1);
        const auto at = [&](int hour, int minute = 0) {
            return QDateTime(yesterday, QTime(hour, minute), ledger.timeZone()).toUTC();
        };
        // Yesterday's day on the server: 08, 10, 12 and 14 o'clock, an hour each.
        std::vector<QUuid> ids;
        for (int hour : {8, 10, 12, 14}) {
            TimeEntry::Values values;
            values.startedAt = at(hour);
            values.endedAt = at(hour + 1);
            values.durationSeconds = 3600;
            values.roundingMinutes = 0;
            values.task = design;
            values.taskSupabaseId = design->supabaseId();
            values.note = u"Hour %1"_s.arg(hour);
            values.billingStatusRaw = u"unbilled"_s;
            values.userId = auth->authState().userId();
            values.workspaceId = auth->workspaceId();
            values.createdAt = at(hour);
            values.updatedAt = at(hour);
            TimeEntry *entry = context.insert(TimeEntry::make(values));
            entry->setNeedsSync(true);
            ids.push_back(entry->id());
        }
        context.save(u"test day"_s);
        awaitBlocking(timer->pushUnsyncedEntries(10));
        QTRY_COMPARE_WITH_TIMEOUT(serverEntries(*demo.backend, auth->userIdText()).size(), 4, 10000);

        // The ledger on yesterday, then Edit day.
        ledger.setSelectedDay(yesterday);
        ledger.reloadDisplayedEntries();
        TrackingLedgerViewModel *ledgerView = session->viewModel();
        QVERIFY(ledgerView->dayEditor()->isAvailable());
        ledgerView->dayEditor()->toggle();
        BulkTimeEntryEditorViewModel *editor = ledgerView->dayEditor()->editor();
        QVERIFY(editor);
        BulkDraftRowsModel *rows = editor->rows();
        QCOMPARE(rows->rowCount(), 4);
        const auto rowId
            = [&](int row) { return rows->index(row).data(BulkDraftRowsModel::RowIdRole).toString(); };
        // Latest first: 14, 12, 10, 08.
        const QString at14 = rowId(0), at12 = rowId(1), at10 = rowId(2), at08 = rowId(3);

        QCOMPARE(editor->commitCell(at10, BulkTimeEntryEditorViewModel::Cell::Start, u"930"_s), u"09:30"_s);
        editor->commitCell(at14, BulkTimeEntryEditorViewModel::Cell::Note, u"Reviewed the hero"_s);
        editor->openPopover(at12);
        BulkAssignmentPopoverModel *popover = editor->popover();
        QVERIFY(popover);
        // Another task of the demo workspace, picked client, project, task.
        TaskItem *other = nullptr;
        for (TaskItem *task : context.fetch<TaskItem>()) {
            if (task != design && task->supabaseId() && task->project() && task->project()->client()
                && !task->isArchived())
                other = task;
        }
        QVERIFY(other);
        popover->chooseClient(optionIndex(popover->clientOptions(), other->project()->client()->name()));
        popover->chooseProject(optionIndex(popover->projectOptions(), other->project()->name()));
        popover->chooseTask(optionIndex(popover->taskOptions(), other->name()));
        editor->closePopover();
        editor->addRow();
        editor->deleteRow(at08);
        editor->saveIfChanged();
        QCOMPARE(editor->validationMessage(), QString());
        QVERIFY(editor->didSave());
        QCOMPARE(rows->rowCount(), 4);

        // The ledger shows the changed day; the server follows it.
        QTRY_COMPARE(ledger.snapshot().selectedDayEntries.size(), size_t(4));
        QTRY_VERIFY_WITH_TIMEOUT(serverEntries(*demo.backend, auth->userIdText()).size() == 4
                && !serverEntries(*demo.backend, auth->userIdText()).contains(text(ids[0])),
            15000);
        // The deletion goes before the upload: wait for the changed rows too.
        const auto server = [&] { return serverEntries(*demo.backend, auth->userIdText()); };
        QTRY_COMPARE_WITH_TIMEOUT(server().value(text(ids[1])).start, at(9, 30), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(server().value(text(ids[2])).taskId, text(other->supabaseId()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(server().value(text(ids[3])).note, u"Reviewed the hero"_s, 15000);
        // The upload's result is saved a moment after the server has the row.
        const auto pending = [&] {
            return std::ranges::count_if(
                context.fetch<TimeEntry>(), [](const TimeEntry *entry) { return entry->needsSync(); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(pending(), 0, 15000);

        // Done: back to the ledger.
        QVERIFY(editor->finish());
        QCOMPARE(ledger.displayMode(), TrackingDisplayMode::Ledger);
    }
};

QTEST_MAIN(DayEditorAppTest)
#include "tst_dayeditorapp.moc"
