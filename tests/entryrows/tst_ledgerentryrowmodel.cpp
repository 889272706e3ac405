// What a ledger row shows of its entry and which host command each gesture reaches: durations,
// clock times, the client line, the billing mark, the menu, and a running row's own live time.
#include "LedgerRowFixture.h"
#include "entryrows/LedgerEntryRowText.h"

using namespace Qt::StringLiterals;

class LedgerEntryRowModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void durationText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        QTest::addRow("stopped 3 h 5 min 59 s") << 11159.0 << false << u"3:05"_s;
        QTest::addRow("running 59 s") << 59.0 << true << u"0:00:59"_s;
        QTest::addRow("running fraction dropped") << 61.9 << true << u"0:01:01"_s;
        QTest::addRow("negative stopped") << -5.0 << false << u"0:00"_s;
        QTest::addRow("negative running") << -5.0 << true << u"0:00:00"_s;
        QTest::addRow("past a day") << 97500.0 << false << u"27:05"_s;
    }

    void durationText()
    {
        QFETCH(double, seconds);
        QFETCH(bool, running);
        QFETCH(QString, text);
        QCOMPARE(LedgerEntryRowText::durationText(seconds, running), text);
    }

    void clientProjectLine_data()
    {
        QTest::addColumn<bool>("hasTask");
        QTest::addColumn<QString>("client"); // null: no client
        QTest::addColumn<QString>("project"); // null: no project
        QTest::addColumn<QString>("line");
        QTest::addRow("both, blanks trimmed") << true << u"  Acme  "_s << u"Website"_s << u"Acme - Website"_s;
        QTest::addRow("project without client") << true << QString() << u"Website"_s << u"Website"_s;
        QTest::addRow("blank client, empty project") << true << u"   "_s << u""_s << QString();
        QTest::addRow("task without project") << true << QString() << QString() << QString();
        QTest::addRow("no task") << false << QString() << QString() << QString();
    }

    void clientProjectLine()
    {
        QFETCH(bool, hasTask);
        QFETCH(QString, client);
        QFETCH(QString, project);
        QFETCH(QString, line);
        LedgerRowFixture f;
        Client *c = client.isNull() ? nullptr : f.addClient(client);
        Project *p = project.isNull() ? nullptr : f.addProject(project, c);
        TaskItem *task = hasTask ? f.addTask(u"Design"_s, true, p) : nullptr;
        auto row = f.row(f.addEntry({task}));
        QCOMPARE(row->clientProjectLine(), line);
        QCOMPARE(row->taskName(), hasTask ? u"Design"_s : u"Untitled"_s);
        if (!hasTask)
            QCOMPARE(row->colorHex(), u"#8E8E93"_s);
    }

    void billingMark_data()
    {
        QTest::addColumn<QString>("status"); // null: none stored
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("mark");
        QTest::addRow("invoiced") << u"invoiced"_s << false << u"invoiced"_s;
        QTest::addRow("paid") << u"paid"_s << false << u"paid"_s;
        QTest::addRow("unbilled") << u"unbilled"_s << false << QString();
        QTest::addRow("nonBillable") << u"nonBillable"_s << false << QString();
        QTest::addRow("unknown text") << u"Paid"_s << false << QString();
        QTest::addRow("none") << QString() << false << QString();
        QTest::addRow("running, invoiced") << u"invoiced"_s << true << QString();
    }

    void billingMark()
    {
        QFETCH(QString, status);
        QFETCH(bool, running);
        QFETCH(QString, mark);
        LedgerRowFixture f;
        LedgerRowFixture::EntryShape shape;
        shape.billingStatus = status.isNull() ? std::nullopt : std::optional(status);
        if (running)
            shape.lengthSeconds = std::nullopt;
        QCOMPARE(f.row(f.addEntry(shape))->billingMark(), mark);
    }

    void clockTimes()
    {
        LedgerRowFixture f;
        // 08:00 UTC is 09:00 in Berlin. The stored end was rounded up by 15 min: the row shows the
        // start plus the stored duration.
        LedgerRowFixture::EntryShape rounded;
        rounded.lengthSeconds = 600;
        rounded.durationSeconds = 1500;
        auto stopped = f.row(f.addEntry(rounded));
        QCOMPARE(stopped->startTimeText(), u"09:00"_s);
        QCOMPARE(stopped->endTimeText(), u"09:25"_s);
        QCOMPARE(stopped->durationText(), u"0:25"_s);

        LedgerRowFixture::EntryShape runningShape;
        runningShape.lengthSeconds = std::nullopt;
        auto running = f.row(f.addEntry(runningShape));
        QCOMPARE(running->endTimeText(), u"--:--"_s);
        QVERIFY(running->running());
    }

    void runningRowShowsItsOwnEntrysTime()
    {
        LedgerRowFixture f;
        TaskItem *engineTask = f.addTask(u"Engine's task"_s);
        f.engine->start(*engineTask);
        f.advance(59);
        // Another running entry, as a second device's row arrives: its row must not show the
        // engine's 59 s.
        LedgerRowFixture::EntryShape other;
        other.startMinutesAgo = 30;
        other.lengthSeconds = std::nullopt;
        auto otherRow = f.row(f.addEntry(other));
        auto engineRow = f.row(f.engine->currentEntry());
        QCOMPARE(engineRow->durationText(), u"0:00:59"_s);
        QCOMPARE(otherRow->durationText(), u"0:30:00"_s);

        // The stop turns the row into a stopped row at once.
        QSignalSpy changed(engineRow.get(), &LedgerEntryRowModel::entryChanged);
        f.advance(60);
        f.engine->stop(false, false);
        QVERIFY(changed.count() > 0);
        QVERIFY(!engineRow->running());
        QVERIFY(engineRow->endTimeText() != u"--:--"_s);
    }

    void gesturesReachOfferedCommandsOnly_data()
    {
        QTest::addColumn<bool>("hasTask");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("taskEdit");
        QTest::addColumn<bool>("del");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("tapReaches");

        QTest::addRow("everything") << true << true << true << true << true
                                    << QStringList {u"editTask"_s, u"editEntry"_s, u"divider"_s, u"delete"_s}
                                    << u"toggle"_s;
        QTest::addRow("no toggle: tap edits") << true << false << true << false << false
                                              << QStringList {u"editEntry"_s, u"divider"_s} << u"edit"_s;
        QTest::addRow("nothing offered")
            << true << false << false << false << false << QStringList {} << QString();
        QTest::addRow("task edit without a task") << false << false << false << true << true
                                                  << QStringList {u"divider"_s, u"delete"_s} << QString();
        QTest::addRow("task edit alone") << true << true << false << true << false
                                         << QStringList {u"editTask"_s, u"divider"_s} << u"toggle"_s;
    }

    void gesturesReachOfferedCommandsOnly()
    {
        QFETCH(bool, hasTask);
        QFETCH(bool, toggle);
        QFETCH(bool, edit);
        QFETCH(bool, taskEdit);
        QFETCH(bool, del);
        QFETCH(QStringList, menu);
        QFETCH(QString, tapReaches);
        LedgerRowFixture f;
        auto row = f.row(f.addEntry({hasTask ? f.addTask(u"Design"_s) : nullptr}));
        row->setOffersToggleExpanded(toggle);
        row->setOffersEdit(edit);
        row->setOffersTaskEdit(taskEdit);
        row->setOffersDelete(del);

        QStringList got;
        for (const QVariant &item : row->menuItems()) {
            const QVariantMap map = item.toMap();
            got.append(
                map.value(u"kind"_s) == u"divider"_s ? u"divider"_s : map.value(u"action"_s).toString());
        }
        QCOMPARE(got, menu);

        QStringList reached;
        connect(
            row.get(), &LedgerEntryRowModel::toggleExpandedRequested, this, [&] { reached << u"toggle"_s; });
        connect(row.get(), &LedgerEntryRowModel::editRequested, this, [&] { reached << u"edit"_s; });
        connect(row.get(), &LedgerEntryRowModel::taskEditRequested, this, [&] { reached << u"taskEdit"_s; });
        connect(row.get(), &LedgerEntryRowModel::deleteRequested, this, [&] { reached << u"delete"_s; });
        row->tap();
        QCOMPARE(reached, tapReaches.isEmpty() ? QStringList {} : QStringList {tapReaches});
        reached.clear();
        for (const QString &action : {u"editTask"_s, u"editEntry"_s, u"delete"_s})
            row->trigger(action);
        QStringList expected;
        if (taskEdit)
            expected << u"taskEdit"_s;
        if (edit)
            expected << u"edit"_s;
        if (del)
            expected << u"delete"_s;
        QCOMPARE(reached, expected);
    }

    void deletedEntryIsNotRead()
    {
        LedgerRowFixture f;
        TimeEntry *entry = f.addEntry({f.addTask(u"Design"_s), 60, 1800, {}, {}, u"Header"_s});
        auto row = f.row(entry);
        QSignalSpy changed(row.get(), &LedgerEntryRowModel::entryChanged);
        f.context().remove(entry);
        f.context().save(u"delete elsewhere"_s);
        QVERIFY(changed.count() > 0);
        QVERIFY(!row->exists());
        QCOMPARE(row->taskName(), QString());
        QCOMPARE(row->note(), QString());
        QCOMPARE(row->durationText(), QString());
        QCOMPARE(row->endTimeText(), QString());
    }
};

QTEST_MAIN(LedgerEntryRowModelTest)
#include "tst_ledgerentryrowmodel.moc"
