// The sheets as a person meets them, offscreen, light and dark: the new-task sheet with the
// project list open and filtered, without clients, with the write error, with the stage block,
// filled in by a timer request whose names found no task, and in Linear mode with an issue picked; the entry
// sheet with an invalid range. Driven by the keyboard where the sheets promise it. Screenshots land in the
// build folder for a look by eye; any QML warning fails.
#include "ControllableWorkManagementService.h"
#include "EventLoopWaits.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "SheetsFixture.h"

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SheetsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray newTaskQml = "import Velto.Sheets\n"
                              "Item {\n"
                              "id: root\n"
                              "required property NewTaskSheetModel sheet\n"
                              "implicitWidth: 460; implicitHeight: 800\n"
                              "NewTaskSheet { model: root.sheet; focus: true }\n"
                              "}\n";

const QByteArray newEntryQml = "import Velto.Sheets\n"
                               "Item {\n"
                               "id: root\n"
                               "required property NewTimeEntrySheetModel sheet\n"
                               "implicitWidth: 420; implicitHeight: 560\n"
                               "NewTimeEntrySheet { model: root.sheet; focus: true }\n"
                               "}\n";

} // namespace

class SheetViewsTest : public QObject {
    Q_OBJECT

    struct Scene {
        SheetsFixture f;
        KitViewFixture kit;
        ControllableWorkManagementService service;
        std::unique_ptr<NewTaskSheetModel> sheet;
        std::unique_ptr<NewTimeEntrySheetModel> entrySheet;
        std::unique_ptr<QQuickView> view;
        bool dark;

        explicit Scene(bool isDark)
            : dark(isDark)
        {
            KitViewFixture::applyScheme(dark);
            service.keepPublishedStates = true;
            f.workManagement = &service;
        }

        void addTaxonomy()
        {
            Client *harbor = f.addClient(u"Harbor"_s);
            f.addClient(u"Northwind"_s);
            f.colouredProject(u"Brand refresh"_s, harbor, u"#AF52DE"_s);
            f.colouredProject(u"Website"_s, harbor, u"#34C759"_s);
            f.colouredProject(u"Webshop"_s, harbor, u"#FF9500"_s);
        }

        bool showNewTask(const NewTaskSheetInputs &inputs = {})
        {
            sheet = f.newTaskSheet(inputs);
            return show(newTaskQml, QSize(460, 800), QVariant::fromValue(sheet.get()));
        }

        bool showNewEntry()
        {
            entrySheet = std::make_unique<NewTimeEntrySheetModel>(f.newEntryDependencies());
            return show(newEntryQml, QSize(420, 560), QVariant::fromValue(entrySheet.get()));
        }

        bool show(const QByteArray &qml, QSize size, const QVariant &model)
        {
            view = kit.show(qml, size, {{u"sheet"_s, model}});
            if (!view)
                return false;
            view->requestActivate();
            return QTest::qWaitForWindowActive(view.get());
        }

        /// Popups hang under the window's overlay, so the search starts at the content item.
        QQuickItem *item(const QString &name) { return KitViewFixture::find(view->contentItem(), name); }
        void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        {
            QTest::keyClick(view.get(), key, modifiers);
        }
        /// Types like a person: each key after the last one's effects (the list's focus move) ran.
        void type(const QString &text)
        {
            for (const QChar c : text) {
                QTest::keyClick(view.get(), c.toLatin1());
                EventLoopWaits::runDueEvents(1);
            }
        }
        void save(const QString &name)
        {
            KitViewFixture::save(*view, u"sheets-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
        }
    };

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void projectListOpensFilteredAndChoosesByKeyboard()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            s.addTaxonomy();
            QVERIFY(s.showNewTask());
            QCOMPARE(s.sheet->focusedField(), NewTaskField::ClientTrigger);
            QTRY_VERIFY(s.item(u"clientTrigger"_s)->hasActiveFocus());

            s.key(Qt::Key_Tab);
            QCOMPARE(s.sheet->focusedField(), NewTaskField::ProjectTrigger);
            s.type(u"web"_s);
            QTRY_COMPARE(s.sheet->focusedField(), NewTaskField::ProjectSearch);
            QTRY_VERIFY(s.item(u"projectFilter"_s) && s.item(u"projectFilter"_s)->hasActiveFocus());
            QCOMPARE(s.item(u"projectFilter"_s)->property("text").toString(), u"web"_s);
            QCOMPARE(s.sheet->projectDropdown()->triggerLabel(), u"Webshop"_s);
            s.save(u"new-task-project-filtered"_s);

            s.type(u"si"_s);
            QCOMPARE(s.sheet->projectDropdown()->triggerLabel(), u"Website"_s);
            s.key(Qt::Key_Return);
            QCOMPARE(s.sheet->selectedProject()->name(), u"Website"_s);
            QCOMPARE(s.sheet->selectedColorHex(), u"#34C759"_s);
            QVERIFY(!s.sheet->projectDropdown()->isExpanded());

            // Escape in the filter field closes the list; on the closed trigger it is the sheet's.
            s.sheet->focus()->setField(int(NewTaskField::ProjectTrigger));
            s.key(Qt::Key_Space);
            QVERIFY(s.sheet->projectDropdown()->isExpanded());
            QTRY_COMPARE(s.sheet->focusedField(), NewTaskField::ProjectSearch);
            QSignalSpy dismissed(s.sheet.get(), &NewTaskSheetModel::dismissRequested);
            s.key(Qt::Key_Escape);
            QVERIFY(!s.sheet->projectDropdown()->isExpanded());
            QCOMPARE(s.sheet->focusedField(), NewTaskField::ProjectTrigger);
            QCOMPARE(dismissed.size(), 0);
            s.key(Qt::Key_Escape);
            QCOMPARE(dismissed.size(), 1);
        }
    }

    void emptyErrorAndStageStates()
    {
        for (const bool dark : {false, true}) {
            Scene empty(dark);
            empty.f.session.workspaceId.reset();
            QVERIFY(empty.showNewTask());
            QVERIFY(empty.item(u"noClientsText"_s)->isVisible());
            QCOMPARE(empty.item(u"noProjectsText"_s)->property("text").toString(),
                u"No projects yet — create a project first."_s);
            empty.save(u"new-task-no-clients"_s);

            // No backend to write to while signed in: the write fails and the orange row says why.
            Scene failed(dark);
            failed.addTaxonomy();
            QVERIFY(failed.showNewTask());
            failed.sheet->setTaskName(u"Logo sketches"_s);
            QVERIFY(!failed.item(u"syncErrorRow"_s)->isVisible());
            QTRY_VERIFY(failed.item(u"taskNameField"_s));
            failed.key(Qt::Key_Return, Qt::ControlModifier);
            QTRY_VERIFY(failed.item(u"syncErrorRow"_s)->isVisible());
            QCOMPARE(failed.item(u"syncErrorText"_s)->property("text").toString(),
                u"Cannot sync taxonomy: no authenticated session."_s);
            QVERIFY(!failed.f.engine->isRunning());
            failed.save(u"new-task-error"_s);

            Scene staged(dark);
            staged.addTaxonomy();
            Project *site = staged.f.context()
                                .fetch<Project>({[](const Project &p) { return p.name() == u"Website"_s; }})
                                .front();
            staged.f.estimates = {{site->id(), staged.f.clock.now(),
                {{EstimateCategory::Design, 12}, {EstimateCategory::Qa, 4}}, {}}};
            QVERIFY(staged.showNewTask());
            QVERIFY(!staged.item(u"stageBlock"_s)->isVisible());
            staged.sheet->selectProject(*site);
            QVERIFY(staged.item(u"stageBlock"_s)->isVisible());
            QCOMPARE(staged.item(u"stagePicker"_s)->property("currentText").toString(), u"Design"_s);
            staged.save(u"new-task-stage"_s);
        }
    }

    void unresolvedTimerRequestFillsInItsNames()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            s.addTaxonomy();
            // As a start request whose names found no task leaves them: search texts, no note.
            NewTaskSheetInputs inputs;
            inputs.initialTaskName = u"Wireframes"_s;
            inputs.initialProjectSearchText = u"Website"_s;
            inputs.initialClientSearchText = u"Harbor"_s;
            QVERIFY(s.showNewTask(inputs));
            QTRY_VERIFY(s.item(u"taskNameField"_s));
            QCOMPARE(s.sheet->taskName(), u"Wireframes"_s);
            QCOMPARE(s.sheet->taskNote(), QString());
            QCOMPARE(s.item(u"taskNameField"_s)->property("text").toString(), u"Wireframes"_s);
            // The names wait as the lists' search texts: one click on a list shows the matches.
            QCOMPARE(s.sheet->clientDropdown()->searchText(), u"Harbor"_s);
            QCOMPARE(s.sheet->projectDropdown()->searchText(), u"Website"_s);
            s.save(u"new-task-from-request"_s);
        }
    }

    void linearModeWithAPickedIssue()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            s.addTaxonomy();
            Project *brand
                = s.f.context()
                      .fetch<Project>({[](const Project &p) { return p.name() == u"Brand refresh"_s; }})
                      .front();
            brand->setSupabaseId(QUuid::createUuid());
            s.f.context().save(u"backend id"_s);
            s.service.connect(WorkManagementProvider::Linear);
            s.service.publishLinks(WorkManagementProvider::Linear,
                {{u"l1"_s, *brand->supabaseId(), u"BRD"_s, u"Brand refresh"_s, u"Marketing"_s, {}}});
            auto issue = [](const QString &id, const QString &identifier, const QString &title,
                             const QString &state) {
                WorkManagementExternalIssue i;
                i.id = id;
                i.identifier = identifier;
                i.title = title;
                i.state = WorkManagementExternalIssueState {state};
                i.project = WorkManagementExternalIssueProject {u"BRD"_s, u"Brand refresh"_s};
                return i;
            };
            s.service.issuesByProject[int(WorkManagementProvider::Linear)] = {{u"BRD"_s,
                {issue(u"a"_s, u"BRD-12"_s, u"New logo lockups"_s, u"In Progress"_s),
                    issue(u"b"_s, u"BRD-14"_s, u"Colour tokens for the web"_s, u"Todo"_s),
                    issue(u"c"_s, u"BRD-15"_s, u"Brand guide PDF"_s, u"Backlog"_s)}}};
            QVERIFY(s.showNewTask());
            QVERIFY(s.item(u"entryModePicker"_s)->isVisible());
            s.sheet->setTaskEntryMode(TaskEntryMode::Linear);
            QTRY_VERIFY(s.item(u"externalIssueList"_s) && s.item(u"externalIssueList"_s)->isVisible());
            QTRY_VERIFY(s.item(u"externalTaskSearchField"_s)->hasActiveFocus());
            QTRY_VERIFY(s.item(u"issueRow_b"_s) && s.item(u"issueRow_b"_s)->height() > 0);
            QVERIFY(FrameWaits::waitForSettledFrame(*s.view)); // the row where it stays
            KitViewFixture::click(*s.view, s.item(u"issueRow_b"_s));
            QCOMPARE(s.sheet->taskName(), u"Colour tokens for the web"_s);
            QVERIFY(s.sheet->canCreate());
            s.save(u"new-task-linear"_s);
        }
    }

    void entrySheetShowsAnInvalidRangeAndTakesItsKeys()
    {
        for (const bool dark : {false, true}) {
            Scene s(dark);
            Project *site = s.f.colouredProject(u"Website"_s, s.f.addClient(u"Harbor"_s), u"#34C759"_s);
            s.f.addScopedTask({.name = u"Copy"_s, .project = site, .usedMinutesAgo = 30});
            s.f.addScopedTask(
                {.name = u"Design review"_s, .project = site, .usedMinutesAgo = 5, .colorHex = u"#AF52DE"_s});
            QVERIFY(s.showNewEntry());
            QCOMPARE(s.item(u"taskPicker"_s)->property("currentText").toString(), u"Design review"_s);
            QVERIFY(!s.item(u"invalidRangeText"_s)->isVisible());
            s.entrySheet->setEndedAt(s.entrySheet->startedAt());
            QVERIFY(s.item(u"invalidRangeText"_s)->isVisible());
            QVERIFY(!s.item(u"addEntryButton"_s)->isEnabled());
            s.save(u"new-entry-invalid-range"_s);

            QSignalSpy dismissed(s.entrySheet.get(), &NewTimeEntrySheetModel::dismissRequested);
            s.key(Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(s.f.entries().empty());
            s.entrySheet->setEndedAt(s.entrySheet->startedAt().addSecs(1800));
            s.key(Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(s.f.entries().size(), size_t(1));
            QCOMPARE(dismissed.size(), 1);
            s.key(Qt::Key_Escape);
            QCOMPARE(dismissed.size(), 2);
        }
    }
};

QTEST_MAIN(SheetViewsTest)
#include "tst_sheetviews.moc"
