// Every screen, sheet and window of the program as a person sees them, at one window size and one
// colour scheme (VELTO_LAYOUT_SIZE "default" or "minimum", VELTO_LAYOUT_SCHEME "light" or "dark";
// CTest runs each of the four): the demo account with a client whose name is long, a week of
// entries and a running timer. Each view is looked at once it holds still (LayoutInspector), and
// its picture is kept (VELTO_SCREENSHOT_DIR). A process of its own, since the backend client is
// made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "LayoutInspector.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "clients/views/ClientsViewModel.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

#include <QCryptographicHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;

namespace {

const QString longClient = u"Hargreaves & Lindqvist Architecture and Interior Design Partnership"_s;
const QString freshClient = u"Fresh Start Studio"_s;

/// Texts of rows and cards that show names and notes a person chose in the lines they are given,
/// which may run longer than any room: one line ends in an ellipsis, the running card's note
/// shows three whole lines. Everything else the program writes fits where it stands.
const LayoutInspector::Allowances allowed {{
    u"LedgerEntryRow.qml#taskName"_s,
    u"LedgerEntryRow.qml#clientProjectLine"_s,
    u"LedgerEntryRow.qml#note"_s,
    u"TaskRowView.qml#rowName"_s,
    u"TaskRowView.qml#rowSubtitle"_s,
    u"ClientRowCard.qml#clientName"_s,
    u"SummaryTaskTotalRow.qml#taskName"_s,
    u"SummaryTaskTotalRow.qml#taskSubtitle"_s,
    u"SearchableDropdown.qml#triggerLabel"_s,
    u"BulkTimeEntryDraftRow.qml#taskTitle"_s,
    u"BulkTimeEntryDraftRow.qml#assignmentPath"_s,
    u"RunningTaskCardView.qml#noteEditor"_s,
    u"ClientDetailView.qml#clientTitle"_s,
    u"ComboBox.qml#contentItem"_s,
    u"NewInvoiceSheet.qml#entryTask"_s,
    u"AIReportRowCard.qml#rowSummary"_s,
}};

/// Items that draw the colour of a task, project, client or category, a preset a person picks from
/// (or that colour made legible as text, or tinted into a card), the appearance picker's picture of
/// the desktop's own look, and the running clock, whose size shrinks until the time fits its card.
const LayoutInspector::ThemeAllowances chosenLooks {
    {
        u"TaskListView.qml#runningTaskCard"_s,
        u"RunningTaskCardView.qml#clockBacking"_s,
        u"PopoverView.qml#activeTimer"_s,
        u"TaskRowView.qml#rowTimerCircle"_s,
        u"SummaryTaskTotalRow.qml#taskColourMark"_s,
        u"SummaryTaskTotalRow.qml#shareTrack"_s,
        u"SummaryTaskTotalRow.qml#shareBar"_s,
        u"StackedBarChart.qml#stackedSegment"_s,
        u"HorizontalBarChart.qml#horizontalChartBar"_s,
        u"SparklineBars.qml#sparkBar"_s,
        u"ReportHorizontalBreakdownChart.qml#breakdownBar"_s,
        u"ReportAllocationTable.qml#allocationDot"_s,
        u"SearchableDropdown.qml#triggerItemIcon"_s,
        u"ClientRowCard.qml#clientDot"_s,
        u"ClientProjectCard.qml#projectColourMark"_s,
        u"ActivityCategoryRow.qml#categoryDot"_s,
        u"HexColorPickerField.qml#background"_s,
        u"HexColorPickerField.qml#customColorSwatch"_s,
        u"AppearanceThumbnail.qml#appearancePicture"_s,
        u"AppearanceThumbnail.qml#pictureTitleBar"_s,
        u"AppearanceThumbnail.qml#pictureBar"_s,
        u"LedgerEntryRow.qml#duration"_s,
        u"BulkTimeEntryDraftRow.qml#durationText"_s,
        u"BulkTimeEntryDraftRow.qml#nowText"_s,
    },
    {u"RunningTaskCardView.qml#cardClock"_s},
};

QString env(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

/// A summary of where everything visible in the window lies, to tell when it holds still.
QByteArray layoutSignature(QQuickItem *item)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const std::function<void(QQuickItem *)> add = [&](QQuickItem *at) {
        if (!at->isVisible())
            return;
        const QRectF r = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        const qint32 values[] {qint32(std::lround(r.x() * 2)), qint32(std::lround(r.y() * 2)),
            qint32(std::lround(r.width() * 2)), qint32(std::lround(r.height() * 2))};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(values), sizeof(values)));
        for (QQuickItem *child : at->childItems())
            add(child);
    };
    add(item);
    return hash.result();
}

/// The mean lightness (0 to 1) of a picture, from one pixel in every 8 × 8 block.
qreal meanLightness(const QImage &picture)
{
    qreal sum = 0;
    int count = 0;
    for (int y = 4; y < picture.height(); y += 8) {
        for (int x = 4; x < picture.width(); x += 8) {
            sum += picture.pixelColor(x, y).lightnessF();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

} // namespace

class LayoutCheckTest : public QObject {
    Q_OBJECT

    DemoBackendApp m_demo;
    std::unique_ptr<VeltoApp> m_app;
    QString m_scheme;
    QSize m_size;
    QStringList m_findings;
    QStringList m_themeDepartures;
    QMap<qreal, QStringList> m_sidebarWidths;
    std::unique_ptr<QObject> m_themeReader;
    QObject *m_theme = nullptr;

    MainWindowModel *windowModel() { return qobject_cast<MainWindowModel *>(m_app->mainWindowModel()); }
    QQuickWindow *window(const QString &identifier) { return m_app->scenes()->window(identifier); }
    QQuickWindow *mainWindow() { return window(AppScenes::mainIdentifier); }

    /// Waits until nothing in the window has moved for a few polls (at most five seconds: an
    /// endless animation never holds still, and is looked at as it stands).
    static void settle(QQuickWindow *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QByteArray last;
        int still = 0;
        QDeadlineTimer deadline(5000);
        while (still < 4 && !deadline.hasExpired()) {
            QTest::qWait(50);
            const QByteArray now = layoutSignature(window->contentItem());
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    /// Looks at one view of a window: keeps its picture and what is wrong with it.
    void look(QQuickWindow *window, const QString &view)
    {
        settle(window);
        const QImage picture = window->grabWindow();
        const QString name = u"layout-%1-%2-%3"_s.arg(
            view, m_size == QSize(1000, 640) ? u"default"_s : u"minimum"_s, m_scheme);
#ifdef VELTO_SCREENSHOT_DIR
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        picture.save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name + u".png"_s));
#endif
        for (const LayoutInspector::Finding &finding : LayoutInspector::inspect(window, picture, allowed))
            m_findings.append(view + u": "_s + finding.toString());
        // A window drawn in the other scheme: mostly light in a dark run, or dark in a light one.
        if (const qreal lightness = meanLightness(picture); (m_scheme == u"dark"_s) != (lightness < 0.5))
            m_findings.append(
                view + u": drawn in the other scheme (mean lightness %1)"_s.arg(lightness, 0, 'f', 2));
        if (QQuickItem *sidebar = findItem(window->contentItem(), u"sidebar"_s);
            sidebar && sidebar->isVisible())
            m_sidebarWidths[sidebar->width()].append(view);
        if (m_theme) {
            for (const QString &departure : LayoutInspector::themeDepartures(window, m_theme, chosenLooks)) {
                if (!m_themeDepartures.contains(departure))
                    m_themeDepartures.append(departure);
            }
        }
    }

    QQuickItem *shown(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = nullptr;
        [&] {
            QTRY_VERIFY2_WITH_TIMEOUT(
                (item = findItem(window->contentItem(), name)), qPrintable(name), 10000);
        }();
        return item;
    }

    void seedLongClient()
    {
        localbackend::Database &db = m_demo.backend->database();
        const QString workspace = db.query(u"SELECT id FROM workspaces WHERE name = 'Demo Workspace'"_s)
                                      .rows.value(0)
                                      .value(0)
                                      .toString();
        const QString owner = db.query(u"SELECT owner_id FROM workspaces WHERE id = ?"_s, {workspace})
                                  .rows.value(0)
                                  .value(0)
                                  .toString();
        const QString client
            = db.query(u"INSERT INTO clients (workspace_id, name, email) VALUES (?, ?, ?) RETURNING id"_s,
                    {workspace, longClient, u"accounts@hargreaves-lindqvist.test"_s})
                  .rows.value(0)
                  .value(0)
                  .toString();
        const QString project
            = db.query(
                    u"INSERT INTO projects (workspace_id, client_id, name, color_hex) VALUES (?, ?, ?, ?) RETURNING id"_s,
                    {workspace, client, u"Riverside Library Extension and Public Reading Garden"_s,
                        u"#34C759"_s})
                  .rows.value(0)
                  .value(0)
                  .toString();
        db.query(u"INSERT INTO tasks (workspace_id, project_id, user_id, name) VALUES (?, ?, ?, ?)"_s,
            {workspace, project, owner, u"Planning application drawings and consultation boards"_s});
        // A client just made: no projects yet.
        db.query(u"INSERT INTO clients (workspace_id, name) VALUES (?, ?)"_s, {workspace, freshClient});
    }

    TaskItem *task(const QString &name)
    {
        for (TaskItem *found : m_app->services()->timerEngine()->modelContext().fetch<TaskItem>()) {
            if (found->name() == name)
                return found;
        }
        return nullptr;
    }

    /// A week of entries through the new-entry sheet, as a person adds them.
    void trackAWeek()
    {
        auto *sheets = qobject_cast<SheetFactory *>(m_app->sheets());
        const QDate today = QDate::currentDate();
        const struct {
            int daysAgo;
            int hour;
            int minutes;
            QString task;
            QString note;
        } entries[] {
            {0, 8, 95, u"Homepage layout"_s, u"Reviewed the hero layout and nav spacing"_s},
            {1, 9, 150, u"Planning application drawings and consultation boards"_s,
                u"Elevations for the north facade, the reading garden's planting plan and the consultation "
                "boards for the public evening at the library"_s},
            {2, 10, 45, u"Logo concepts"_s, u"Three directions"_s},
            {3, 13, 200, u"Content migration"_s, u"Moved the case studies"_s},
            {5, 9, 80, u"Design review"_s, {}},
            {8, 11, 120, u"Homepage layout"_s, u"First pass"_s},
        };
        for (const auto &entry : entries) {
            TaskItem *on = task(entry.task);
            QVERIFY2(on, qPrintable(entry.task));
            QPointer<NewTimeEntrySheetModel> sheet = sheets->newTimeEntrySheet(this);
            const QDateTime start(today.addDays(-entry.daysAgo), QTime(entry.hour, 0));
            sheet->setSelectedTaskIdText(on->id().toString(QUuid::WithoutBraces));
            sheet->setStartedAt(start);
            sheet->setEndedAt(start.addSecs(entry.minutes * 60));
            sheet->setNote(entry.note);
            QVERIFY(sheet->canSave());
            sheet->addEntry();
            delete sheet;
        }
    }

    void startLongTimer()
    {
        TimerEngine *timer = m_app->services()->timerEngine();
        TaskItem *on = task(u"Homepage layout"_s);
        QVERIFY(on);
        timer->start(
            *on, u"Carried over from yesterday: the homepage hero, the pricing table and the footer links"_s);
        timer->currentEntry()->setStartedAt(QDateTime::currentDateTimeUtc().addSecs(-(9 * 3600 + 42 * 60)));
        timer->modelContext().save(u"test long timer"_s);
        Q_EMIT timer->currentEntryChanged();
    }

    void select(const QString &section)
    {
        windowModel()->navigation()->select(section);
        QTRY_COMPARE(windowModel()->navigation()->property("selection").toString(), section);
    }

    static QString slug(QString title)
    {
        return title.toLower().replace(u' ', u'-');
    }

    /// Whether a modal sheet lies over the window.
    static bool sheetOpen(QQuickWindow *window)
    {
        for (QQuickItem *child : window->contentItem()->childItems()) {
            if (!child->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *layer : child->childItems()) {
                if (layer->isVisible() && layer->inherits("QQuickPopupItem"))
                    return true;
            }
        }
        return false;
    }

    /// Closes the sheet on top as a person does, with Escape.
    void escape(QQuickWindow *window)
    {
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen(window));
    }

    void tourTheMainWindow()
    {
        QQuickWindow *main = mainWindow();
        MainWindowNavigation *navigation = windowModel()->navigation();
        auto *ledger = qobject_cast<TrackingLedgerSession *>(m_app->trackingLedger())->viewModel();

        select(u"Tracking"_s);
        shown(main, u"entryRow"_s);
        look(main, u"tracking"_s);
        ledger->setShowNewEntrySheet(true);
        shown(main, u"newTimeEntrySheet"_s);
        look(main, u"new-time-entry"_s);
        ledger->setShowNewEntrySheet(false);
        QTRY_VERIFY(!sheetOpen(main));
        ledger->dayEditor()->edit();
        shown(main, u"dayEditor"_s);
        look(main, u"day-editor"_s);
        ledger->dayEditor()->toggle();
        QTRY_VERIFY(!ledger->dayEditor()->isEditing());

        windowModel()->setShowAIChat(true);
        look(main, u"assistant"_s);
        windowModel()->setShowAIChat(false);
        windowModel()->setShowWhatsNew(true);
        QTRY_VERIFY(sheetOpen(main));
        look(main, u"whats-new"_s);
        escape(main);

        for (const SidebarItem item : SidebarItems::allCases()) {
            const QString section = SidebarItems::rawValue(item);
            select(section);
            look(main, slug(section));
            if (navigation->property("headerAction").toMap().value(u"available"_s).toBool()) {
                navigation->runHeaderAction();
                look(main, slug(section) + u"-action"_s);
                escape(main);
            }
        }
        lookAtTheLongClient();
        lookAtAReport();

        select(u"Workspace"_s);
        for (const QString &part : {u"integrations"_s, u"externalWork"_s}) {
            navigation->selectWorkspaceSection(part);
            look(main, u"workspace-"_s + slug(part));
        }
        navigation->selectWorkspaceSection(u"members"_s);
        select(u"Tracking"_s);
    }

    /// The long-named client's detail, and an invoice of its time from there.
    void lookAtTheLongClient()
    {
        QQuickWindow *main = mainWindow();
        select(u"Clients"_s);
        QQuickItem *view = shown(main, u"clientsView"_s);
        QVERIFY(view);
        ClientsViewModel *screen = nullptr;
        QTRY_VERIFY((screen = view->property("screen").value<ClientsViewModel *>()));
        const auto clientId = [this](const QString &name) {
            for (Client *client : m_app->services()->timerEngine()->modelContext().fetch<Client>()) {
                if (client->name() == name)
                    return client->id().toString(QUuid::WithoutBraces);
            }
            return QString();
        };
        const QString id = clientId(longClient);
        QVERIFY(!id.isEmpty());
        screen->selectClient(id);
        look(main, u"client-detail"_s);
        screen->createInvoice();
        NewInvoiceSheetModel *sheet = screen->invoiceSheets()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->hasEntries());
        look(main, u"client-invoice"_s);
        escape(main);
        const QString fresh = clientId(freshClient);
        QVERIFY(!fresh.isEmpty());
        screen->selectClient(fresh);
        shown(main, u"projectsEmptyState"_s);
        look(main, u"client-no-projects"_s);
    }

    /// A report made by the deterministic stand-in, open on the Reports screen.
    void lookAtAReport()
    {
        QQuickWindow *main = mainWindow();
        select(u"Reports"_s);
        auto *reports = qobject_cast<ReportGenerationSheetPresenter *>(m_app->reportSheetPresenter());
        reports->present();
        QTRY_VERIFY(reports->sheet());
        const auto before = m_app->services()->timerEngine()->modelContext().fetch<AIReport>().size();
        reports->sheet()->generate();
        QTRY_COMPARE_WITH_TIMEOUT(
            m_app->services()->timerEngine()->modelContext().fetch<AIReport>().size(), before + 1, 15000);
        QTRY_VERIFY(!reports->sheet());
        // A finished report offers to be saved; the report itself is what is looked at.
        if (sheetOpen(main))
            escape(main);
        look(main, u"report"_s);
    }

    /// The popover while the backend answers but cannot read the workspace's clients: its red line.
    void lookAtASyncError()
    {
        localbackend::Database &db = m_demo.backend->database();
        auto *taxonomy = qobject_cast<TaxonomySyncService *>(m_app->taxonomySyncService());
        QVERIFY(taxonomy);
        db.query(u"ALTER TABLE clients RENAME TO clients_away"_s);
        BackgroundTask::detach([](TaxonomySyncService *service) -> QCoro::Task<> {
            try {
                co_await service->sync();
            } catch (...) {
                // The error is what is looked at.
            }
        }(taxonomy));
        QTRY_VERIFY_WITH_TIMEOUT(!taxonomy->lastErrorMessage().isEmpty(), 10000);
        look(window(AppScenes::menuBarExtraIdentifier), u"popover-sync-error"_s);
        db.query(u"ALTER TABLE clients_away RENAME TO clients"_s);
    }

    void tourTheOtherWindows()
    {
        m_app->setMenuPresented(true);
        look(window(AppScenes::menuBarExtraIdentifier), u"popover"_s);
        lookAtASyncError();
        m_app->setMenuPresented(false);
        m_app->commands()->openSettings();
        QQuickWindow *settings = window(AppScenes::settingsIdentifier);
        look(settings, u"settings"_s);
        QMetaObject::invokeMethod(shown(settings, u"tab_Invoice"_s), "clicked");
        QMetaObject::invokeMethod(shown(settings, u"chooseLogoButton"_s), "clicked");
        shown(settings, u"openFolderEntries"_s);
        look(settings, u"settings-logo-picker"_s);
        escape(settings);
        m_app->commands()->sendFeedback();
        look(window(AppScenes::feedbackIdentifier), u"feedback"_s);
        m_app->commands()->checkForUpdates();
        QTRY_VERIFY(
            window(AppScenes::updatesIdentifier) && window(AppScenes::updatesIdentifier)->isVisible());
        look(window(AppScenes::updatesIdentifier), u"update-notice"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_scheme = env("VELTO_LAYOUT_SCHEME", u"light"_s);
        m_size = env("VELTO_LAYOUT_SIZE", u"default"_s) == u"minimum"_s ? QSize(900, 560) : QSize(1000, 640);
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s));
        QVERIFY(m_demo.start());
        seedLongClient();
        VeltoApp::configureApplication();
        m_app = std::make_unique<VeltoApp>(m_demo.environment);
        VeltoApp &app = *m_app;
        QVERIFY(startAndAwaitWindows(app));
        QTRY_VERIFY(app.isReady());
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        // Stored as a person picks it, so windows that apply the stored choice (Settings) keep it.
        app.settings()->setValue(u"appearanceMode"_s, m_scheme);
        app.appearance()->applyAppearanceMode(m_scheme);
        QQmlComponent themeReader(app.scenes()->engine());
        themeReader.setData(
            "import QtQml\nimport Velto.Controls\nQtObject { property QtObject theme: Theme }",
            QUrl(u"file:///layoutcheck/ThemeReader.qml"_s));
        m_themeReader.reset(themeReader.create());
        QVERIFY2(m_themeReader, qPrintable(themeReader.errorString()));
        m_theme = m_themeReader->property("theme").value<QObject *>();
        QVERIFY(m_theme);
        QQuickWindow *main = mainWindow();
        main->resize(m_size);
        QTRY_COMPARE(main->size(), m_size);

        QTRY_VERIFY(windowModel()->showOnboarding());
        shown(main, u"onboardingView"_s);
        look(main, u"onboarding"_s);
        windowModel()->onboarding()->complete();
        QTRY_VERIFY(!windowModel()->showOnboarding());
        windowModel()->setShowWhatsNew(false);
        look(main, u"sign-in"_s);

        SignInViewModel *signIn = app.signInViewModel();
        signIn->setEmail(DemoBackendApp::email);
        signIn->startSendSignInCode();
        shown(main, u"signIn.magicCodeField"_s);
        look(main, u"sign-in-code"_s);
        signIn->returnToEmailEntry();
        signIn->setEmail(DemoBackendApp::email);
        signIn->setPassword(DemoBackendApp::password);
        signIn->startPasswordSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->isSignedIn(), 10000);
        waitForSignInPullsToSettle(*app.authController());
        QTRY_VERIFY_WITH_TIMEOUT(task(u"Planning application drawings and consultation boards"_s), 10000);
        windowModel()->setShowWhatsNew(false);
        trackAWeek();
        startLongTimer();

        tourTheMainWindow();
        tourTheOtherWindows();
    }

    /// Nothing cut, outside its window, under another control, too thin or too faint to see.
    void everyViewShowsWhole()
    {
        // The sidebar keeps its width whatever the screen, sheet, workspace or notice.
        if (m_sidebarWidths.size() > 1) {
            for (const auto &[width, views] : m_sidebarWidths.asKeyValueRange())
                m_findings.append(u"sidebar %1 wide in %2"_s.arg(width).arg(views.join(u", "_s)));
        }
        for (const QString &finding : std::as_const(m_findings))
            qInfo().noquote() << finding;
        QVERIFY2(m_findings.isEmpty(), qPrintable(u"%1 findings, listed above"_s.arg(m_findings.size())));
    }

    /// Every colour and font size is one of the kit's.
    void everyColourAndSizeIsTheKits()
    {
        for (const QString &departure : std::as_const(m_themeDepartures))
            qInfo().noquote() << "not the kit's:" << departure;
        QVERIFY2(m_themeDepartures.isEmpty(),
            qPrintable(u"%1 departures, listed above"_s.arg(m_themeDepartures.size())));
    }

    void cleanupTestCase()
    {
        m_app.reset();
    }
};

QTEST_MAIN(LayoutCheckTest)
#include "tst_layoutcheck.moc"
