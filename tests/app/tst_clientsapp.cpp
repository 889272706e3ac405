// The running program against the local backend with the demo account, on the Clients section:
// Northwind Studio's tiles, 30-day chart, the stand-in's insight and its project cards; its seeded
// invoices ("1 overdue", invoiced and outstanding, the activity with the overdue invoice's two
// notifications, "Send another" e-mailing a third, "Invoice" opening the sheet for it); archiving a
// project through the screen reaches the backend; Ctrl+N opens the client editor on Clients (three
// times, Escape between) and the new-task sheet on Tracking, one per press. The QML of a section is
// read only when the section is first shown, and that of a sheet or the palette only when first
// opened, which then takes the keys. A process of its own, since the backend client is made once per
// process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "EventLoopWaits.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientInvoiceActivityModel.h"
#include "clients/views/ClientListModel.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/ClientsViewModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/views/sending/SendInvoiceSheetPresenter.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/memory/HeapRelease.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTaskSheetPresenter.h"
#include "workmanagement/ExternalWorkProjectAssociationRequest.h"
#include "workmanagement/views/ExternalWorkAssociationPresenter.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;
using AppWindowProbe::save;

namespace {

/// Every QML file the engine reads, in order.
class QmlFilesRead : public QQmlAbstractUrlInterceptor {
public:
    QStringList files;

    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile)
            files.append(url.path());
        return url;
    }

    /// The files read from any of `folders`.
    QStringList from(const QStringList &folders) const
    {
        QStringList found;
        for (const QString &file : files) {
            if (std::any_of(folders.cbegin(), folders.cend(),
                    [&](const QString &folder) { return file.contains(folder); }))
                found.append(file);
        }
        return found;
    }
};

/// The sheets', editors', the palette's and the tray popover's files, none of which the signed-in
/// program needs until they open.
const QStringList overlayFiles {u"BulkTimeEntryEditorView.qml"_s, u"CalendarTrackingSheet.qml"_s,
    u"NewTimeEntrySheet.qml"_s, u"EditTaskSheet.qml"_s, u"OnboardingView.qml"_s,
    u"/Velto/App/overlays/NewTask"_s, u"/Velto/App/overlays/ExternalWork"_s,
    u"/Velto/App/overlays/ReportSheet"_s, u"/Velto/App/overlays/SendInvoice"_s,
    u"/Velto/App/overlays/CommandPalette"_s, u"NewTaskSheetHost.qml"_s,
    u"ExternalWorkAssociationSheetHost.qml"_s, u"ReportGenerationSheetHost.qml"_s,
    u"SendInvoiceSheetHost.qml"_s, u"CommandPaletteView.qml"_s, u"WhatsNewSheet.qml"_s,
    u"/Velto/MenuBar/PopoverView.qml"_s, u"/Velto/Summary/SummaryView.qml"_s,
    u"/Velto/Clients/ProjectManagementView.qml"_s};

} // namespace

class TestClientsApp : public QObject {
    Q_OBJECT

    void seededInvoices(localbackend::LocalBackend &backend, ClientsViewModel &screen, ModelContext &context);
    void overlaysOpenOnFirstUse(VeltoApp &app, QQuickWindow *main, const QmlFilesRead &read);

private Q_SLOTS:
    void demoClientsAndCtrlN()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        QmlFilesRead read;
        app.scenes()->engine()->addUrlInterceptor(&read);
        auto removeInterceptor = qScopeGuard([&] { app.scenes()->engine()->removeUrlInterceptor(&read); });
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        auto *presenter = qobject_cast<NewTaskSheetPresenter *>(app.newTaskSheetPresenter());

        waitForSignInPullsToSettle(*app.authController());
        TimerEngine *timer = app.services()->timerEngine();
        QTRY_VERIFY_WITH_TIMEOUT(!timer->modelContext().fetch<Client>().empty(), 10000);
        // Tracking shows; the other sections' views are not even compiled until first shown.
        QTRY_VERIFY(findItem(main->contentItem(), u"taskList"_s));
        QVERIFY(!read.from({u"/Velto/TrackingWorkspace/"_s}).isEmpty());
        const QStringList otherSections {u"/Velto/Clients/ClientsView.qml"_s,
            u"/Velto/Invoices/views/home/"_s, u"/Velto/Estimates/EstimatesView.qml"_s,
            u"/Velto/Rules/ActivityRulesView.qml"_s, u"/Velto/Workspace/TeamView.qml"_s,
            u"/Velto/AIReports/AIReportsView.qml"_s, u"/Velto/Reports/Summary/SummaryWorkspaceView.qml"_s,
            u"/Velto/WorkManagement/ExternalWorkPanelView.qml"_s, u"/Velto/App/screens/"_s};
        QVERIFY2(read.from(otherSections).isEmpty(), qPrintable(read.from(otherSections).join(u' ')));
        QVERIFY2(read.from(overlayFiles).isEmpty(), qPrintable(read.from(overlayFiles).join(u' ')));
        // Leaving Tracking hands back the heap its screen and the pulls freed, once things are quiet.
        QSignalSpy released(app.heapRelease(), &HeapRelease::released);
        window->navigation()->select(u"Clients"_s);
        QTRY_VERIFY_WITH_TIMEOUT(released.count() > 0, 5000);
        const auto currentScreen = [&]() -> ClientsViewModel * {
            QQuickItem *view = findItem(main->contentItem(), u"clientsView"_s);
            return view ? view->property("screen").value<ClientsViewModel *>() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(currentScreen() && !currentScreen()->visibleClients().empty(), 10000);
        QPointer<ClientsViewModel> screen = currentScreen();
        QVERIFY(!read.from({u"/Velto/Clients/ClientsView.qml"_s}).isEmpty());
        QCOMPARE(read.from(otherSections),
            QStringList({u"/qt/qml/Velto/App/screens/ClientsScreen.qml"_s,
                u"/qt/qml/Velto/Clients/ClientsView.qml"_s}));
        Client *northwind = screen->visibleClients().front();
        QCOMPARE(northwind->name(), u"Northwind Studio"_s);

        // An hour tracked today: tiles, the chart, the insight and the project cards.
        Project *project = screen->visibleClients().front()->projects().at(0);
        TaskItem *task = project->tasks().at(0);
        timer->start(*task);
        QTRY_VERIFY(timer->isRunning());
        screen->selectClient(northwind->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        QVERIFY(screen->detail()->showsHoursChart());
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->insights()->insightsState().kind, ClientInsightsState::Kind::Loaded, 10000);
        QVERIFY(screen->insights()->insightsState().text.contains(u"Northwind Studio"_s));
        QVERIFY(screen->detail()->content().cards.size() >= 2);
        save(main, u"app-clients-northwind.png"_s);
        seededInvoices(*demo.backend, *screen, timer->modelContext());
        if (QTest::currentTestFailed())
            return;

        // Archiving a project reaches the backend and hides its card until archived ones show.
        const qsizetype cards = screen->detail()->content().cards.size();
        Project *archived
            = timer->modelContext().find<Project>(screen->detail()->content().cards.last().projectId);
        screen->toggleProjectArchived(archived->id().toString(QUuid::WithoutBraces));
        QCOMPARE(screen->detail()->content().cards.size(), cards - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!archived->needsSync(), 10000);
        const auto rows = demo.backend->database().query(u"SELECT is_archived FROM projects WHERE id = ?"_s,
            {archived->supabaseId()->toString(QUuid::WithoutBraces)});
        QCOMPARE(rows.rows.value(0).value(0).toInt(), 1);
        screen->setShowArchivedProjects(true);
        QCOMPARE(screen->detail()->content().cards.size(), cards);

        // Ctrl+N on Clients: the client editor every time, never the new-task sheet.
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
            QTRY_COMPARE(screen->inspector()->requestId(), u"client-create"_s);
            QTRY_VERIFY(findItem(main->contentItem(), u"clientEditor"_s));
            EventLoopWaits::runDueEvents(); // a sheet the key also asked for would be presented by now
            QVERIFY(!presenter->sheet());
            QTest::keyClick(main, Qt::Key_Escape);
            QTRY_VERIFY(!screen->inspector()->isOpen());
        }

        // On Tracking, one sheet per press; the first, made on that press, takes Escape.
        window->navigation()->select(u"Tracking"_s);
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(findItem(main->contentItem(), u"newTaskSheet"_s), 5000);
            if (press == 0)
                QTest::keyClick(main, Qt::Key_Escape);
            else
                presenter->dismiss();
            QTRY_VERIFY(!presenter->sheet());
        }
        timer->stop();
        overlaysOpenOnFirstUse(app, main, read);
    }
};

void TestClientsApp::seededInvoices(
    localbackend::LocalBackend &backend, ClientsViewModel &screen, ModelContext &context)
{
    QTRY_COMPARE_WITH_TIMEOUT(context.fetch<Invoice>().size(), size_t(3), 10000);
    QTRY_COMPARE(screen.clients()->rows().value(0).extraChip, u"1 overdue"_s);
    QStringList labels;
    for (const QVariant &tile : screen.detail()->tiles())
        labels.append(tile.toMap().value(u"label"_s).toString());
    QVERIFY(labels.contains(u"Amount Invoiced"_s) && labels.contains(u"Outstanding Balance"_s));
    ClientInvoiceActivityModel *activity = screen.invoiceActivity();
    QTRY_COMPARE(activity->rows().size(), 3);
    const auto row = [&](int index) { return activity->rows().value(index).toMap(); };
    QCOMPARE(row(0).value(u"number"_s).toString(), u"Draft"_s);
    QCOMPARE(row(1).value(u"number"_s).toString(), u"INV-1"_s);
    QCOMPARE(row(2).value(u"statusText"_s).toString(), u"Paid"_s);
    QTRY_COMPARE_WITH_TIMEOUT(row(1).value(u"reminders"_s).toList().size(), 2, 10000);
    QCOMPARE(row(1).value(u"buttonText"_s).toString(), u"Send another"_s);

    const qsizetype mails = backend.mailbox().messagesTo(u"billing@northwind.test"_s).size();
    activity->sendReminder(row(1).value(u"invoiceId"_s).toString());
    QTRY_COMPARE_WITH_TIMEOUT(row(1).value(u"reminders"_s).toList().size(), 3, 10000);
    QCOMPARE(backend.mailbox().messagesTo(u"billing@northwind.test"_s).size(), mails + 1);
    QVERIFY(activity->errorText().isEmpty());

    screen.createInvoice();
    QTRY_VERIFY(screen.invoiceSheets()->sheet());
    QCOMPARE(screen.invoiceSheets()->sheet()->selectedClientIdText(),
        screen.selectedClient()->id().toString(QUuid::WithoutBraces));
    screen.invoiceSheets()->dismiss();
    QVERIFY(screen.invoicePreselectedClientId().isEmpty());
}

/// Each sheet, the palette and the tray popover opens on its first request with the keys on it
/// (Escape, Return or typing reach it), and its files are read only then.
void TestClientsApp::overlaysOpenOnFirstUse(VeltoApp &app, QQuickWindow *main, const QmlFilesRead &read)
{
    struct Overlay {
        QString file;
        std::function<void()> open;
        std::function<bool()> isOpen;
        std::function<void()> closeByKeys;
    };
    auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
    auto *association
        = qobject_cast<ExternalWorkAssociationPresenter *>(app.externalWorkAssociationPresenter());
    auto *report = qobject_cast<ReportGenerationSheetPresenter *>(app.reportSheetPresenter());
    auto *send = qobject_cast<SendInvoiceSheetPresenter *>(app.sendInvoiceSheetPresenter());
    const QString invoiceId
        = app.services()->timerEngine()->modelContext().fetch<Invoice>().front()->id().toString(
            QUuid::WithoutBraces);
    const auto escape = [main] { QTest::keyClick(main, Qt::Key_Escape); };
    QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
    const std::vector<Overlay> overlays {
        {u"CommandPaletteView.qml"_s,
            [&] { app.notificationCenter()->post(AppNotificationName::commandPalette); },
            [&] { return findItem(main->contentItem(), u"paletteSearch"_s) != nullptr; },
            [&] {
                QTest::keyClick(main, Qt::Key_Z);
                QTest::keyClick(main, Qt::Key_Q);
                auto *palette = qobject_cast<CommandPaletteModel *>(
                    findItem(main->contentItem(), u"commandPaletteView"_s)
                        ->property("model")
                        .value<QObject *>());
                QTRY_COMPARE(palette->searchText(), u"zq"_s);
                palette->clearSearchText();
                escape();
            }},
        {u"WhatsNewSheet.qml"_s,
            [&] { app.notificationCenter()->post(AppNotificationName::requestWhatsNew); },
            [&] { return findItem(main->contentItem(), u"whatsNewSheet"_s) != nullptr; },
            [main] { QTest::keyClick(main, Qt::Key_Return); }},
        {u"ExternalWorkAssociationSheetHost.qml"_s,
            [&] {
                app.notificationCenter()->post(AppNotificationName::presentExternalWorkProjectAssociation,
                    QVariant::fromValue(ExternalWorkProjectAssociationRequest {}));
            },
            [&] { return association->sheet() != nullptr; }, escape},
        {u"ReportGenerationSheetHost.qml"_s, [&] { report->present(); },
            [&] { return findItem(main->contentItem(), u"reportGenerationSheet"_s) != nullptr; }, escape},
        {u"SendInvoiceSheetHost.qml"_s, [&] { send->present(invoiceId); },
            [&] { return findItem(main->contentItem(), u"sendInvoiceSheet"_s) != nullptr; }, escape},
        // The tray popover, a window of its own: its first opening takes the typing too.
        {u"PopoverView.qml"_s, [&] { app.setMenuPresented(true); },
            [&] {
                const QQuickItem *search = findItem(popover->contentItem(), u"searchInput"_s);
                return popover->isVisible() && search && search->hasActiveFocus();
            },
            [&] { QTest::keyClick(popover, Qt::Key_Escape); }},
    };
    for (const Overlay &overlay : overlays) {
        QVERIFY2(read.from({overlay.file}).isEmpty(), qPrintable(overlay.file));
        overlay.open();
        QTRY_VERIFY2(overlay.isOpen(), qPrintable(overlay.file));
        QCOMPARE(read.from({overlay.file}).size(), 1);
        overlay.closeByKeys();
        QTRY_VERIFY2(!overlay.isOpen(), qPrintable(overlay.file));
    }
    QVERIFY(!window->showCommandPalette() && !window->showWhatsNew());
    main->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(main));
}

QTEST_MAIN(TestClientsApp)
#include "tst_clientsapp.moc"
