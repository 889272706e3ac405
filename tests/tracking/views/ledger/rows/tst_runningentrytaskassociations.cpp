// The running entry's associations pane: the item a task note names, duplicates and order of the
// suggestions, the six things the pane can show, which links may open, loads that come back too
// late, the billing state an attach gives the entry, and attaches that fail without leaving half an
// attach behind.
#include "AssociationsFixture.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContainer.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using Provider = WorkManagementProvider;

QStringList titles(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out.append(row.toMap().value(u"displayTitle"_s).toString());
    return out;
}

} // namespace

class RunningEntryTaskAssociationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noteNamesTheImportedItem_data()
    {
        QTest::addColumn<QString>("note"); // null: no note
        QTest::addColumn<QString>("provider"); // empty: no item
        QTest::addColumn<QString>("url"); // null: no URL
        QTest::addRow("Linear marker in another case")
            << u"IMPORTED FROM LINEAR: https://linear.app/acme/issue/ENG-4"_s << u"linear"_s
            << u"https://linear.app/acme/issue/ENG-4"_s;
        QTest::addRow("both markers: Asana first")
            << u"Imported from linear: x\nImported from asana: https://app.asana.com/0/1/2 "_s << u"asana"_s
            << u"https://app.asana.com/0/1/2"_s;
        QTest::addRow("last piece blank") << u"Imported from asana: "_s << u"asana"_s << QString();
        QTest::addRow("no marker") << u"Call the client: https://example.com"_s << QString() << QString();
        QTest::addRow("no note") << QString() << QString() << QString();
    }

    void noteNamesTheImportedItem()
    {
        QFETCH(QString, note);
        QFETCH(QString, provider);
        QFETCH(QString, url);
        AssociationsFixture f;
        f.design->setNote(note.isNull() ? std::nullopt : std::optional(note));
        f.context().save(u"note"_s);
        TimeEntry *entry = f.run(f.design);

        const auto item = RunningEntryAssociations::currentTaskAssociation(*entry);
        QCOMPARE(item.has_value(), !provider.isEmpty());
        if (!item)
            return;
        QCOMPARE(workManagementProviderRawValue(item->source.provider), provider);
        QCOMPARE(item->issue.url.value_or(QString()), url);
        QCOMPARE(item->displayTitle(), u"Design"_s);
        QCOMPARE(item->subtitle(), u"Website · Attached"_s);
        QCOMPARE(item->source.externalProjectId, u"AAAAAAAA-0000-4000-8000-00000000000A"_s);
        // Without a URL the link key is the task's name and there is nothing to open.
        QCOMPARE(item->linkKey(), url.isNull() ? u"Design"_s : url);
        QCOMPARE(item->openableUrl().has_value(), !url.isNull());
    }

    void suggestionsDropLinkedItemsSortAndCap()
    {
        AssociationsFixture f;
        f.design->setNote(u"Imported from linear: https://linear.app/acme/issue/ENG-1"_s);
        f.context().save(u"note"_s);
        TimeEntry *entry = f.run(f.design);

        QList<WorkManagementAssociationSuggestion> returned;
        // Already linked: the same URL, the same identifier and title, or the same id.
        returned << AssociationsFixture::suggestion(
            u"l-url"_s, u"Other"_s, Provider::Linear, u"Web"_s, u"https://linear.app/acme/issue/ENG-1"_s);
        returned << AssociationsFixture::suggestion(u"l-title"_s, u"Design"_s);
        // Fifteen more, given out of order; "Asana" sorts before "Linear", then project, then title.
        for (int i = 14; i >= 0; --i) {
            const Provider provider = i % 2 ? Provider::Asana : Provider::Linear;
            returned << AssociationsFixture::suggestion(u"n%1"_s.arg(i),
                u"task %1"_s.arg(i, 2, 10, QChar(u'0')), provider, i < 4 ? u"alpha"_s : u"Beta"_s);
        }
        returned[5].issue.identifier = u"ENG-9"_s;
        f.work.suggestionsByProject.insert(*f.website->supabaseId(), returned);

        RunningEntryTaskAssociationsModel model(entry, f.services());
        AssociationsFixture::settleUntilIdle(model);
        QCOMPARE(model.suggestions().size(), size_t(15));
        QCOMPARE(model.content(), u"lists"_s);
        QCOMPARE(titles(model.linkedRows()), QStringList {u"Design"_s});
        const QStringList shown = titles(model.suggestionRows());
        QCOMPARE(shown.size(), 12);
        // By sort key, case ignored: Asana's alpha, then Beta (where "ENG-9 · …" leads), then Linear's.
        QCOMPARE(
            shown.mid(0, 4), (QStringList {u"task 01"_s, u"task 03"_s, u"ENG-9 · task 11"_s, u"task 05"_s}));
        QCOMPARE(shown.mid(7),
            (QStringList {u"task 00"_s, u"task 02"_s, u"task 04"_s, u"task 06"_s, u"task 08"_s}));
        QCOMPARE(f.work.suggestionLoads, 1);

        // An id of a linked item drops the suggestion too.
        RunningEntryExternalSuggestion attached = RunningEntryExternalSuggestion::from(returned[4]);
        QVERIFY(RunningEntryAssociations::filteredSuggestions({returned[4]}, {attached}).empty());
    }

    void whatThePaneShows_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("loads");
        QTest::addRow("stopped entry") << u"stopped"_s << u"notRunning"_s << u"timer"_s << 0;
        QTest::addRow("entry without a task") << u"noTask"_s << u"needsSync"_s << u"arrow-clockwise"_s << 0;
        QTest::addRow("project not synced") << u"unsynced"_s << u"needsSync"_s << u"arrow-clockwise"_s << 0;
        QTest::addRow("load failed, nothing linked") << u"failed"_s << u"error"_s << u"warning"_s << 1;
        QTest::addRow("load failed, one linked") << u"failedLinked"_s << u"lists"_s << u"warning"_s << 1;
        QTest::addRow("nothing suggested") << u"empty"_s << u"empty"_s << u"tray"_s << 1;
        QTest::addRow("suggestions") << u"some"_s << u"lists"_s << u"warning"_s << 1;
    }

    void whatThePaneShows()
    {
        QFETCH(QString, setup);
        QFETCH(QString, content);
        QFETCH(QString, icon);
        QFETCH(int, loads);
        AssociationsFixture f;
        TaskItem *task = f.design;
        if (setup == u"unsynced"_s)
            task = f.addTask(u"Draft"_s, true, f.drafts);
        if (setup == u"failedLinked"_s) {
            task->setNote(u"Imported from asana: https://app.asana.com/0/1/2"_s);
            f.context().save(u"note"_s);
        }
        if (setup.startsWith(u"failed"_s))
            f.work.suggestionsError = u"The work-management service is not reachable."_s;
        if (setup == u"some"_s)
            f.work.suggestionsByProject.insert(
                *f.website->supabaseId(), {AssociationsFixture::suggestion(u"1"_s, u"Hero"_s)});
        TimeEntry *entry = setup == u"noTask"_s ? f.addEntry({nullptr, 5, std::nullopt}) : f.run(task);
        if (setup == u"stopped"_s) {
            f.advance(600);
            f.engine->stop(false, false);
        }

        RunningEntryTaskAssociationsModel model(entry, f.services());
        AssociationsFixture::settleUntilIdle(model);
        QCOMPARE(model.content(), content);
        QCOMPARE(model.noticeIcon(), icon);
        QCOMPARE(f.work.suggestionLoads, loads);
        if (setup.startsWith(u"failed"_s)) {
            QCOMPARE(model.errorMessage(), std::optional(u"The work-management service is not reachable."_s));
            QCOMPARE(f.work.lastError(), std::nullopt);
        }
        if (setup == u"stopped"_s)
            QCOMPARE(
                model.noticeText(), u"Task associations can only be changed while the timer is running."_s);
        if (setup == u"empty"_s)
            QCOMPARE(model.noticeText(),
                u"No open assigned Asana or Linear tasks found for the linked project."_s);
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::addRow("https") << u"https://linear.app/acme/issue/ENG-2"_s << true;
        QTest::addRow("http") << u"http://tracker.example/2"_s << true;
        QTest::addRow("file") << u"file:///etc/passwd"_s << false;
        QTest::addRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::addRow("own scheme") << u"velto://timer/stop"_s << false;
        QTest::addRow("smb") << u"smb://server/share"_s << false;
    }

    void onlyWebLinksOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        AssociationsFixture f;
        // The same link in a suggestion and in a task note.
        f.work.suggestionsByProject.insert(*f.website->supabaseId(),
            {AssociationsFixture::suggestion(u"s"_s, u"Hero"_s, Provider::Linear, u"Web"_s, url + u"/s"_s)});
        TaskItem *imported = f.addTask(u"Imported"_s, true, f.website);
        imported->setNote(u"Imported from asana: "_s + url);
        f.context().save(u"note"_s);
        QList<QUrl> opened;
        TaskAssociationServices services = f.services();
        services.openUrl = [&opened](const QUrl &link) { opened.append(link); };
        RunningEntryTaskAssociationsModel model(f.run(imported), services);
        AssociationsFixture::settleUntilIdle(model);

        const QVariantMap suggestion = model.suggestionRows().value(0).toMap();
        const QVariantMap linked = model.linkedRows().value(0).toMap();
        QCOMPARE(suggestion.value(u"canOpen"_s).toBool(), opens);
        QCOMPARE(linked.value(u"canOpen"_s).toBool(), opens);
        model.open(suggestion.value(u"suggestionId"_s).toString());
        model.open(linked.value(u"suggestionId"_s).toString());
        QCOMPARE(opened.size(), opens ? 2 : 0);
    }

    void aLoadThatReturnsTooLateSetsNothing()
    {
        AssociationsFixture f;
        f.work.holdLoads = true;
        const QUuid otherProjectId = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-00000000000b"_s);
        f.drafts->setSupabaseId(otherProjectId);
        f.context().save(u"synced"_s);
        f.work.suggestionsByProject.insert(
            *f.website->supabaseId(), {AssociationsFixture::suggestion(u"w"_s, u"For the website"_s)});
        f.work.suggestionsByProject.insert(
            otherProjectId, {AssociationsFixture::suggestion(u"d"_s, u"For drafts"_s)});
        TimeEntry *entry = f.run(f.design);
        RunningEntryTaskAssociationsModel model(entry, f.services());
        QVERIFY(model.isLoading());

        // The task moves to another project while the load runs: its answer is for the old one.
        f.design->setProject(f.drafts);
        f.context().save(u"moved"_s);
        f.work.release();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(model.suggestions().empty());

        // Another entry shown while a load for the first runs: only the second's answer counts.
        TaskItem *draft = f.addTask(u"Draft"_s, true, f.website);
        model.refresh();
        TimeEntry *second = f.run(draft);
        model.setEntry(second);
        QCOMPARE(f.work.suggestionLoads, 3);
        f.work.release();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(titles(model.suggestionRows()), QStringList {u"For the website"_s});
    }

    // The imported task's billable flag is the entry's billing choice: onto a task that is not
    // billable, billed time goes with it, as the other devices read the row; a billable task keeps it.
    void attachSetsTheBillingStateWithTheFlag_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("taskBillable");
        QTest::addColumn<QString>("after");
        QTest::addRow("paid time onto a task not billable") << u"paid"_s << false << u"nonBillable"_s;
        QTest::addRow("unbilled time onto a task not billable") << u"unbilled"_s << false << u"nonBillable"_s;
        QTest::addRow("paid time onto a billable task") << u"paid"_s << true << u"paid"_s;
    }

    void attachSetsTheBillingStateWithTheFlag()
    {
        QFETCH(QString, before);
        QFETCH(bool, taskBillable);
        QFETCH(QString, after);
        AssociationsFixture f;
        const WorkManagementAssociationSuggestion item = AssociationsFixture::suggestion(u"x"_s, u"Hero"_s);
        f.work.suggestionsByProject.insert(*f.website->supabaseId(), {item});
        TimeEntry *entry = f.run(f.design);
        entry->setBillingStatusRaw(before);
        f.context().save(u"billing"_s);
        f.work.importHandler = [&](Provider, WorkManagementExternalIssue,
                                   QUuid projectId) -> QCoro::Task<WorkManagementImportTaskResponse> {
            WorkManagementImportTaskResponse response;
            response.task.id = QUuid::createUuid();
            response.task.projectId = projectId;
            response.task.name = u"Hero"_s;
            response.task.isBillable = taskBillable;
            response.task.createdAt = f.clock.now();
            response.task.updatedAt = f.clock.now();
            co_return response;
        };

        RunningEntryTaskAssociationsModel model(entry, f.services());
        AssociationsFixture::settleUntilIdle(model);
        model.attach(u"linear:x"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!model.attaching(), 10000);
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(entry->task()->name(), u"Hero"_s);
        QCOMPARE(entry->isBillable(), taskBillable);
        QCOMPARE(entry->billingStatusRaw().value_or(QString()), after);
        QVERIFY(entry->needsSync());
    }

    void attachFailuresLeaveTheEntryAsItWas_data()
    {
        QTest::addColumn<bool>("importFails");
        QTest::addRow("import fails") << true;
        QTest::addRow("save fails") << false;
    }

    void attachFailuresLeaveTheEntryAsItWas()
    {
        QFETCH(bool, importFails);
        AssociationsFixture f(true);
        f.design->setHourlyRate(Decimal::fromString(u"55"_s));
        f.context().save(u"rate"_s);
        const WorkManagementAssociationSuggestion item = AssociationsFixture::suggestion(u"x"_s, u"Hero"_s);
        f.work.suggestionsByProject.insert(*f.website->supabaseId(), {item});
        TimeEntry *entry = f.run(f.design);
        entry->setNeedsSync(false);
        f.context().save(u"agreed"_s);
        const QUuid entryId = entry->id();
        const bool billableBefore = entry->isBillable();
        const std::optional<Decimal> rateBefore = entry->hourlyRate();

        const QUuid importedId = QUuid::createUuid();
        f.work.importHandler = [&](Provider, WorkManagementExternalIssue,
                                   QUuid projectId) -> QCoro::Task<WorkManagementImportTaskResponse> {
            co_await Waits::sleepFor(std::chrono::milliseconds(20), CancellationToken());
            if (importFails)
                throw WorkManagementError(u"WorkManagement"_s, 3, u"Linear rejected the import."_s);
            WorkManagementImportTaskResponse response;
            response.task.id = importedId;
            response.task.projectId = projectId;
            response.task.name = u"Hero"_s;
            response.task.isBillable = false;
            response.task.createdAt = f.clock.now();
            response.task.updatedAt = f.clock.now();
            co_return response;
        };
        // Another connection takes the store's write lock once the imported task is saved, so the
        // entry's own save fails.
        sqlite3 *other = nullptr;
        QMetaObject::Connection lockAfterTaskSave = connect(&f.context(), &ModelContext::changed, this, [&] {
            if (other)
                return;
            sqlite3_open(QFile::encodeName(f.dir.filePath(u"store.sqlite"_s)).constData(), &other);
            sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        });

        RunningEntryTaskAssociationsModel model(entry, f.services());
        AssociationsFixture::settleUntilIdle(model);
        model.attach(u"linear:x"_s);
        QVERIFY(model.attaching());
        QCOMPARE(model.suggestionRows().value(0).toMap().value(u"attaching"_s).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!model.attaching(), 10000);
        disconnect(lockAfterTaskSave);
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }

        QVERIFY(model.errorMessage().has_value());
        if (importFails)
            QCOMPARE(*model.errorMessage(), u"Linear rejected the import."_s);
        QCOMPARE(f.work.lastError(), std::nullopt);
        QCOMPARE(titles(model.suggestionRows()), QStringList {u"Hero"_s});
        QVERIFY(model.linkedRows().isEmpty());
        QCOMPARE(entry->task(), f.design);
        QCOMPARE(entry->isBillable(), billableBefore);
        QCOMPARE(entry->hourlyRate(), rateBefore);
        QVERIFY(entry->taskSupabaseId() != importedId);
        QVERIFY(!entry->needsSync());

        // A later, unrelated save does not carry the attach to disk.
        entry->setNote(u"Later edit"_s);
        f.context().save(u"note"_s);
        f.quit();
        f.openStore(true);
        TimeEntry *reread = f.context().find<TimeEntry>(entryId);
        QVERIFY(reread);
        QCOMPARE(reread->note(), u"Later edit"_s);
        QCOMPARE(reread->task()->name(), u"Design"_s);
        QVERIFY(!reread->needsSync());
    }
};

QTEST_MAIN(RunningEntryTaskAssociationsTest)
#include "tst_runningentrytaskassociations.moc"
