// The running program against the local backend with the demo account: the assistant button opens
// Nelo with its suggestions; a question handed over with "openAIChatWithPrompt" is sent and
// answered from the person's own data; "Generate a report for <client> last month" shows the card,
// whose press opens Reports with the generation sheet set to that client and those days.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "ai/chat/AIChatService.h"
#include "ai/views/chat/AssistantEnvironment.h"
#include "ai/views/chat/ChatMessagesModel.h"
#include "ai/views/chat/ChatPanelModel.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppScenes.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "models/AIChatMessage.h"
#include "models/Client.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class AssistantAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void askAndHandAReportOver()
    {
        DemoBackendApp demo;
        demo.settings.chatPieceDelayMs = 0;
        QVERIFY(demo.start());
        {
            // Past onboarding and this release's notes, which would cover the window.
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->workspaceId().has_value(), 10000);
        ModelContext &context = app.modelContainer()->mainContext();
        QTRY_VERIFY_WITH_TIMEOUT(!context.fetch<Client>().empty(), 10000);
        const QString clientName = context.fetch<Client>().front()->name();

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        waitForSignInPullsToSettle(*app.authController());
        auto *mainWindow = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = AppWindowProbe::findItem(main->contentItem(), u"assistantButton"_s)));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(main, Qt::LeftButton, {}, button->mapToScene(QPointF(14, 14)).toPoint());
        QTRY_VERIFY(mainWindow->showAIChat());
        QQuickItem *panelItem = nullptr;
        QTRY_VERIFY((panelItem = AppWindowProbe::findItem(main->contentItem(), u"chatPanel"_s)));
        QTRY_VERIFY(AppWindowProbe::findItem(main->contentItem(), u"emptyState"_s));
        auto *panel = panelItem->property("model").value<ChatPanelModel *>();
        QVERIFY(panel);

        // A prompt handed over from elsewhere is sent and then forgotten by the window.
        app.notificationCenter()->post(AppNotificationName::openAIChatWithPrompt,
            QVariant::fromValue(u"Generate a report for %1 last month"_s.arg(clientName)));
        auto *assistant = qobject_cast<AssistantEnvironment *>(app.assistantEnvironment());
        AIChatService *chat = assistant->chatService();
        QTRY_VERIFY_WITH_TIMEOUT(panel->messages()->size() == 2 && !chat->isBusy(), 15000);
        QVERIFY(!mainWindow->pendingAIChatPrompt());
        AppWindowProbe::save(main, u"assistant-app-answer.png"_s);
        ChatMessagesModel *messages = panel->messages();
        const QVariantMap card = messages->data(messages->index(1), ChatMessagesModel::CardRole).toMap();
        QCOMPARE(card.value(u"kind"_s).toString(), u"report"_s);
        QCOMPARE(card.value(u"clientChip"_s).toString(), clientName);
        for (const AIChatMessage *message : context.fetch<AIChatMessage>())
            QCOMPARE(message->userId(), app.authController()->authState().userId());

        // Pressed: Reports with the generation sheet set to that client and last month's days.
        panel->openReportForm(
            messages->data(messages->index(1), ChatMessagesModel::MessageIdRole).toString());
        QTRY_COMPARE(mainWindow->navigation()->sidebarSelection(), std::optional(SidebarItem::AiReports));
        auto *presenter = qobject_cast<ReportGenerationSheetPresenter *>(app.reportSheetPresenter());
        QTRY_VERIFY(presenter->sheet());
        const QDate firstOfMonth = QDate::currentDate().addDays(1 - QDate::currentDate().day());
        QCOMPARE(presenter->sheet()->customStartDate().toLocalTime().date(), firstOfMonth.addMonths(-1));
        QCOMPARE(presenter->sheet()->customEndDate().toLocalTime().date(), firstOfMonth.addDays(-1));
        QCOMPARE(presenter->sheet()->clientMenuLabel(), clientName);
        QVERIFY(messages->data(messages->index(1), ChatMessagesModel::CardRole)
                    .toMap()
                    .value(u"dispatched"_s)
                    .toBool());
    }
};

QTEST_MAIN(AssistantAppTest)
#include "tst_assistantapp.moc"
