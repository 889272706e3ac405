// The task sheet's rules and save, for members and owners, signed out and against the local backend.
#include "EditorFixture.h"

#include "clients/views/EditTaskModel.h"
#include "clients/views/ProjectEditorModel.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString taskWriteFailed
    = u"We couldn’t save that change to your workspace. Please refresh and try again."_s;

QStringList projectNames(const EditTaskModel &sheet)
{
    QStringList names;
    for (const QVariant &row : sheet.availableProjects())
        names.append(row.toMap().value(u"name"_s).toString());
    return names;
}

/// The picker row of the named client or project (row 0 is "All clients" or "None").
int rowNamed(const QVariantList &rows, const QString &name)
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row).toMap().value(u"name"_s).toString() == name)
            return int(row) + 1;
    }
    return -1;
}

} // namespace

class EditTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    Client *m_a = nullptr;
    Client *m_b = nullptr;
    Project *m_siteA = nullptr; // of A, green, estimate budgets QA and Research
    Project *m_appA = nullptr; // of A, orange, no estimate
    Project *m_portalB = nullptr; // of B, purple
    TaskItem *m_task = nullptr; // on Site, no colour of its own

    void addWorkspace()
    {
        m_a = f->addClient(u"A"_s);
        m_b = f->addClient(u"B"_s);
        m_siteA = f->addProject(u"Site"_s, m_a, u"#34C759"_s);
        m_appA = f->addProject(u"App"_s, m_a, u"#FF9500"_s);
        m_portalB = f->addProject(u"Portal"_s, m_b, u"#AF52DE"_s);
        f->estimates.latest[m_siteA->id()] = {{EstimateCategory::Qa, {12.0, std::nullopt}},
            {EstimateCategory::Research, {4.0, std::nullopt}},
            {EstimateCategory::Design, {0.0, std::nullopt}}};
        m_task = f->addTask(u"Wireframes"_s, m_siteA);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<EditorFixture>();
        addWorkspace();
    }
    void cleanup() { f.reset(); }

    void opensWithTheTaskAsStored()
    {
        m_task->setEstimatedHours(8.0);
        m_task->setStageName(u"Design"_s);
        f->context().save(u"fixture"_s);
        f->signIn();
        EditTaskModel sheet(f->environment.get(), m_task);
        QCOMPARE(sheet.name(), u"Wireframes"_s);
        QCOMPARE(sheet.selectedColorHex(), u"#34C759"_s);
        QCOMPARE(sheet.estimatedHoursText(), u"8.0"_s);
        QCOMPARE(sheet.selectedClientRow(), rowNamed(sheet.availableClients(), u"A"_s));
        QCOMPARE(projectNames(sheet), (QStringList {u"App"_s, u"Site"_s}));
        QCOMPARE(sheet.selectedProjectRow(), 2);
        // A stored stage that is not offered shows no row and is kept.
        QCOMPARE(sheet.stageOptionTexts(), (QStringList {u"QA"_s, u"Research"_s}));
        QCOMPARE(sheet.selectedStageRow(), -1);
        QVERIFY(sheet.showsStageBox());
        awaitBlocking(sheet.saveTask());
        QCOMPARE(m_task->stageName(), std::optional(u"Design"_s));
        QCOMPARE(m_task->estimatedHours(), std::optional(8.0));
    }

    void clientAndProjectRules_data()
    {
        QTest::addColumn<QStringList>("steps"); // "client X", "client all", "project X", "project none"
        QTest::addColumn<QString>("project"); // empty: none
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("stage"); // empty: unmapped
        QTest::addRow("another client clears the project")
            << QStringList {u"client B"_s} << QString() << u"#34C759"_s << QString();
        QTest::addRow("all clients keeps it")
            << QStringList {u"client all"_s} << u"Site"_s << u"#34C759"_s << QString();
        QTest::addRow("its own client keeps it")
            << QStringList {u"client all"_s, u"client A"_s} << u"Site"_s << u"#34C759"_s << QString();
        QTest::addRow("a project brings its colour and default stage")
            << QStringList {u"project App"_s, u"project Site"_s} << u"Site"_s << u"#34C759"_s << u"QA"_s;
        QTest::addRow("a project without estimate clears the stage")
            << QStringList {u"project Site"_s, u"project App"_s} << u"App"_s << u"#FF9500"_s << QString();
        QTest::addRow("none keeps the colour")
            << QStringList {u"project App"_s, u"project none"_s} << QString() << u"#FF9500"_s << QString();
    }
    void clientAndProjectRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, project);
        QFETCH(QString, colour);
        QFETCH(QString, stage);
        f->signIn();
        EditTaskModel sheet(f->environment.get(), m_task);
        for (const QString &step : steps) {
            const QString target = step.section(u' ', 1);
            if (step.startsWith(u"client"))
                sheet.selectClientRow(target == u"all" ? 0 : rowNamed(sheet.availableClients(), target));
            else
                sheet.selectProjectRow(target == u"none" ? 0 : rowNamed(sheet.availableProjects(), target));
        }
        QCOMPARE(sheet.selectedColorHex(), colour);
        QCOMPARE(sheet.selectedStageRow() > 0 ? sheet.stageOptionTexts().at(sheet.selectedStageRow() - 1)
                                              : QString(),
            stage);
        // A task the backend holds refuses "None"; this one is not written yet.
        awaitBlocking(sheet.saveTask());
        QCOMPARE(m_task->project() ? m_task->project()->name() : QString(), project);
        QCOMPARE(m_task->stageName().value_or(QString()), stage);
    }

    void aMemberNeverTouchesStageOrEstimate()
    {
        m_task->setEstimatedHours(6.0);
        m_task->setStageName(u"QA"_s);
        f->context().save(u"fixture"_s);
        f->signIn(EditorFixture::boEmail);
        EditTaskModel sheet(f->environment.get(), m_task);
        QVERIFY(!sheet.isOwnerOrAdmin());
        QVERIFY(!sheet.showsStageBox());
        sheet.selectProjectRow(rowNamed(sheet.availableProjects(), u"App"_s));
        sheet.setEstimatedHoursText(u"12"_s);
        awaitBlocking(sheet.saveTask());
        QCOMPARE(m_task->project(), m_appA);
        QCOMPARE(m_task->estimatedHours(), std::optional(6.0));
        QCOMPARE(m_task->stageName(), std::optional(u"QA"_s));
    }

    void invalidHoursBlockSavingUntilCorrected()
    {
        f->signIn();
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setEstimatedHoursText(u"8,5"_s);
        QCOMPARE(sheet.estimatedHoursError(), u"Estimated hours must be a number"_s);
        QVERIFY(!sheet.canSave());
        sheet.setEstimatedHoursText(u"-1"_s);
        QCOMPARE(sheet.estimatedHoursError(), u"Estimated hours must be positive"_s);
        sheet.setEstimatedHoursText(u" 8.5 "_s);
        QVERIFY(sheet.canSave());
        sheet.setName(u" \t"_s);
        QVERIFY(!sheet.canSave());
        sheet.setName(u"  Wireframes v2 "_s);
        awaitBlocking(sheet.saveTask());
        QCOMPARE(m_task->name(), u"Wireframes v2"_s);
        QCOMPARE(m_task->estimatedHours(), std::optional(8.5));
    }

    void colourIsStoredOnlyWhenChosen_data()
    {
        QTest::addColumn<std::optional<QString>>("ownColour");
        QTest::addColumn<QString>("action"); // "rename", "pick", "project"
        QTest::addColumn<std::optional<QString>>("stored");
        const std::optional<QString> none;
        QTest::addRow("renamed without a colour keeps none") << none << u"rename"_s << none;
        QTest::addRow("a picked colour is stored") << none << u"pick"_s << std::optional(u"#FF3B30"_s);
        QTest::addRow("a picked project brings its colour")
            << none << u"project"_s << std::optional(u"#FF9500"_s);
        QTest::addRow("its own colour stays")
            << std::optional(u"#5856D6"_s) << u"rename"_s << std::optional(u"#5856D6"_s);
    }
    void colourIsStoredOnlyWhenChosen()
    {
        QFETCH(std::optional<QString>, ownColour);
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, stored);
        m_task->setColorHex(ownColour);
        f->context().save(u"fixture"_s);
        f->signIn();
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setName(u"Renamed"_s);
        if (action == u"pick")
            sheet.chooseColor(u"#FF3B30"_s);
        else if (action == u"project")
            sheet.selectProjectRow(rowNamed(sheet.availableProjects(), u"App"_s));
        awaitBlocking(sheet.saveTask());
        QCOMPARE(m_task->colorHex(), stored);
        // The task's own rate, which the sheet does not show, stays.
        QCOMPARE(m_task->hourlyRate(), Decimal::fromString(u"40"));
    }

    void withoutAWorkspaceThePickersAreEmptyAndTheProjectStays()
    {
        EditTaskModel sheet(f->environment.get(), m_task);
        QVERIFY(sheet.availableClients().isEmpty());
        QVERIFY(sheet.availableProjects().isEmpty());
        QSignalSpy dismissed(&sheet, &EditTaskModel::dismissRequested);
        sheet.setName(u"Offline"_s);
        awaitBlocking(sheet.saveTask());
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!sheet.isSaving());
        QCOMPARE(m_task->name(), u"Offline"_s);
        QCOMPARE(m_task->project(), m_siteA);
        QVERIFY(!f->context().hasChanges());
    }

    void aTaskTheBackendHoldsKeepsAProject()
    {
        f->signIn();
        awaitBlocking(f->sync->updateTask(*m_task));
        QVERIFY(m_task->supabaseId());
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setName(u"Loose"_s);
        sheet.selectProjectRow(0);
        QSignalSpy dismissed(&sheet, &EditTaskModel::dismissRequested);
        awaitBlocking(sheet.saveTask());

        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(sheet.syncErrorMessage(),
            u"Choose a project: a task of your workspace can’t be saved without one."_s);
        QCOMPARE(m_task->name(), u"Wireframes"_s);
        QCOMPARE(m_task->project(), m_siteA);
        QVERIFY(!f->context().hasChanges());
    }

    void aFailedLocalSaveIsReportedAndNothingIsSent()
    {
        f->openStore(StoreConfiguration::file(f->storePath()));
        addWorkspace();
        const QUuid taskId = m_task->id();
        f->reopenReadOnly();
        TaskItem *task = f->context().find<TaskItem>(taskId);
        f->signIn();
        EditTaskModel sheet(f->environment.get(), task);
        sheet.setName(u"Renamed"_s);
        QSignalSpy dismissed(&sheet, &EditTaskModel::dismissRequested);
        awaitBlocking(sheet.saveTask());

        QCOMPARE(dismissed.count(), 0);
        QVERIFY(!sheet.syncErrorMessage().isEmpty());
        QCOMPARE(task->name(), u"Wireframes"_s);
        QCOMPARE(f->backendCount(u"tasks"_s), 0);
    }

    void aSavedTaskReachesTheBackend()
    {
        f->signIn();
        awaitBlocking(f->sync->updateTask(*m_task));
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setName(u"Wireframes v2"_s);
        sheet.selectClientRow(rowNamed(sheet.availableClients(), u"B"_s));
        sheet.selectProjectRow(rowNamed(sheet.availableProjects(), u"Portal"_s));
        sheet.chooseColor(u"#FF2D55"_s);
        sheet.setEstimatedHoursText(u"12"_s);
        QSignalSpy dismissed(&sheet, &EditTaskModel::dismissRequested);
        sheet.save();
        QVERIFY(sheet.isSaving());
        QTRY_COMPARE(dismissed.count(), 1);

        QCOMPARE(
            f->backendRow(u"tasks"_s, u"name, color_hex, estimated_hours, lower(project_id)"_s, m_task->id()),
            (QVariantList {
                u"Wireframes v2"_s, u"#FF2D55"_s, 12.0, m_portalB->id().toString(QUuid::WithoutBraces)}));
    }

    void aFailedBackendWriteKeepsTheLocalChange()
    {
        f->signIn();
        awaitBlocking(f->sync->updateTask(*m_task));
        f->auth.backend().stop();
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setName(u"Offline edit"_s);
        QSignalSpy dismissed(&sheet, &EditTaskModel::dismissRequested);
        awaitBlocking(sheet.saveTask());

        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(sheet.syncErrorMessage(), taskWriteFailed);
        QVERIFY(sheet.canSave());
        QCOMPARE(m_task->name(), u"Offline edit"_s);
        QVERIFY(!f->context().hasChanges());
    }

    void aClearedEstimateStaysClearedAfterAPull()
    {
        m_task->setEstimatedHours(8.0);
        f->context().save(u"fixture"_s);
        f->signIn();
        awaitBlocking(f->sync->updateTask(*m_task));
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setEstimatedHoursText(QString());
        awaitBlocking(sheet.saveTask());
        QCOMPARE(sheet.syncErrorMessage(), QString());
        awaitBlocking(f->sync->sync());

        QCOMPARE(m_task->estimatedHours(), std::nullopt);
        QVERIFY(f->backendRow(u"tasks"_s, u"estimated_hours"_s, m_task->id()).first().isNull());
    }

    void projectsDidChangeRebuildsThePicker()
    {
        f->signIn();
        EditTaskModel sheet(f->environment.get(), m_task);
        ProjectEditorModel projectEditor(f->environment.get(), m_appA, nullptr);
        projectEditor.setName(u"Mobile App"_s);
        awaitBlocking(projectEditor.saveProject());

        QCOMPARE(sheet.projectPickerGeneration(), 1);
        QCOMPARE(projectNames(sheet), (QStringList {u"Mobile App"_s, u"Site"_s}));
        QCOMPARE(sheet.selectedProjectRow(), 2);
    }

    void aSaveFinishesAfterTheSheetClosed()
    {
        f->signIn();
        auto sheet = std::make_unique<EditTaskModel>(f->environment.get(), m_task);
        sheet->setName(u"Closed early"_s);
        sheet->save();
        sheet.reset();
        QTRY_VERIFY(m_task->supabaseId().has_value());
        QTRY_COMPARE(f->backendRow(u"tasks"_s, u"name"_s, m_task->id()), QVariantList {u"Closed early"_s});
    }

    void aTaskDeletedDuringTheWriteIsNotRevived()
    {
        f->signIn();
        awaitBlocking(f->sync->updateTask(*m_task));
        const QUuid id = m_task->id();
        EditTaskModel sheet(f->environment.get(), m_task);
        sheet.setName(u"Gone"_s);
        QSignalSpy closed(&sheet, &EditTaskModel::closeRequested);
        sheet.save();
        f->context().remove(m_task);
        f->context().save(u"a pull deleted it"_s);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!f->context().find<TaskItem>(id));
        QVERIFY(!f->context().hasChanges());
    }
};

QTEST_GUILESS_MAIN(EditTaskTest)
#include "tst_edittask.moc"
