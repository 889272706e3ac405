// The settings window and the feedback form as a person sees them, offscreen, light and dark:
// the placeholder, every tab fresh and filled, the calendar's access states, the shortcuts with
// and without a desktop that hands over keys, Labs with its gate forced, and feedback empty,
// failed and sent. Pictures land in the build folder; any QML warning fails the test.
#include "AppWindowProbe.h"
#include "AwaitBlocking.h"
#include "SettingsFixture.h"
#include "app/AppShortcuts.h"
#include "app/FeedbackFormModel.h"
#include "kit/controls/AppAccentSetting.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "settings/CalendarSettingsModel.h"
#include "settings/GeneralSettingsModel.h"
#include "settings/InvoiceSettingsTabModel.h"
#include "settings/SettingsTabs.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SettingsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;

namespace {

const QStringList modes {u"light"_s, u"dark"_s};

const char *settingsWindow = R"(
import QtQuick
import Velto.Controls
import Velto.Settings

Window {
    id: root
    required property SettingsEnvironment environment
    width: 720
    height: 520
    visible: true
    color: Theme.window
    SettingsView {
        objectName: "settingsView"
        anchors.fill: parent
        environment: root.environment
    }
}
)";

const char *feedbackWindow = R"(
import QtQuick
import Velto.App
import Velto.Controls

Window {
    id: root
    required property FeedbackFormModel form
    width: view.implicitWidth
    height: view.implicitHeight
    visible: true
    color: Theme.window
    FeedbackView {
        id: view
        objectName: "feedbackView"
        anchors.fill: parent
        focus: true
        form: root.form
    }
}
)";

} // namespace

class SettingsViewsTest : public QObject {
    Q_OBJECT

    /// The settings the accent is read from, as the application attaches them to its engine.
    Settings *m_accentSettings = nullptr;

    std::unique_ptr<QQmlApplicationEngine> show(const char *qml, const QVariantMap &properties)
    {
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(u"qrc:/qt/qml"_s);
        if (m_accentSettings)
            AppAccentSetting::attach(engine.get(), m_accentSettings);
        engine->setInitialProperties(properties);
        engine->loadData(qml);
        if (engine->rootObjects().isEmpty())
            return nullptr;
        if (!QTest::qWaitForWindowExposed(window(*engine)))
            return nullptr;
        return engine;
    }
    static QQuickWindow *window(QQmlApplicationEngine &engine)
    {
        return qobject_cast<QQuickWindow *>(engine.rootObjects().front());
    }
    static QQuickItem *item(QQmlApplicationEngine &engine, const QString &name)
    {
        QQuickItem *found = nullptr;
        [&] {
            QTRY_VERIFY2_WITH_TIMEOUT(
                (found = findItem(window(engine)->contentItem(), name)), qPrintable(name), 5000);
        }();
        return found;
    }
    static void look(QQmlApplicationEngine &engine, const QString &name)
    {
        AppWindowProbe::save(window(engine), u"settings-%1.png"_s.arg(name));
    }
    /// Shows the tab by its title and takes its picture in both appearances.
    void lookAtTab(
        SettingsFixture &fixture, QQmlApplicationEngine &engine, const QString &title, const QString &name)
    {
        const int index = int(fixture.environment().tabs()->titles().indexOf(title));
        QVERIFY(index >= 0);
        QQuickItem *view = item(engine, u"settingsView"_s);
        view->setProperty("currentIndex", index);
        for (const QString &mode : modes) {
            AppearanceController(&fixture.harness.settings()).applyAppearanceMode(mode);
            look(engine, name + u'-' + mode);
        }
    }

    /// Relative-luminance contrast of two opaque colours (1 to 21).
    static double contrast(const QColor &a, const QColor &b)
    {
        const auto luminance = [](const QColor &c) {
            const auto channel
                = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    static QColor over(const QColor &top, const QColor &under)
    {
        const double a = top.alphaF();
        return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
            float(top.greenF() * a + under.greenF() * (1 - a)),
            float(top.blueF() * a + under.blueF() * (1 - a)));
    }
    /// Picks the file through the logo picker as a person does; its picked row must read in both schemes.
    void pickLogoInTheDialog(
        SettingsFixture &fixture, QQmlApplicationEngine &engine, const QString &folder, const QString &name)
    {
        QMetaObject::invokeMethod(item(engine, u"chooseLogoButton"_s), "clicked");
        QObject *dialog = window(engine)->findChild<QObject *>(u"logoDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        dialog->property("chooser").value<QObject *>()->setProperty("folder", QUrl::fromLocalFile(folder));
        QQuickItem *row = item(engine, u"openEntry-"_s + name);
        QMetaObject::invokeMethod(row, "clicked");
        QVERIFY(row->property("highlighted").toBool());
        QQuickItem *list = item(engine, u"openFolderEntries"_s);
        for (const QString &mode : modes) {
            AppearanceController(&fixture.harness.settings()).applyAppearanceMode(mode);
            const QColor card = list->parentItem()->property("color").value<QColor>();
            const QColor wash = over(
                row->property("background").value<QQuickItem *>()->property("color").value<QColor>(), card);
            const QColor text = over(
                row->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(), wash);
            QVERIFY2(
                contrast(text, wash) >= 4.5, qPrintable(mode + u' ' + text.name() + u" on "_s + wash.name()));
            look(engine, u"invoice-logo-picker-"_s + mode);
        }
        QMetaObject::invokeMethod(item(engine, u"openDialogAccept"_s), "clicked");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

private Q_SLOTS:
    void init()
    {
        m_accentSettings = nullptr;
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s));
    }

    void placeholderWhileNobodyIsSignedIn()
    {
        SettingsFixture fixture;
        m_accentSettings = &fixture.harness.settings();
        auto engine = show(settingsWindow, {{u"environment"_s, QVariant::fromValue(&fixture.environment())}});
        QVERIFY(engine);
        QQuickItem *placeholder = item(*engine, u"signedOutPlaceholder"_s);
        QVERIFY(placeholder->isVisible());
        QCOMPARE(item(*engine, u"settingsView"_s)->size(), QSizeF(720, 520));
        for (const QString &mode : modes) {
            AppearanceController(&fixture.harness.settings()).applyAppearanceMode(mode);
            look(*engine, u"placeholder-"_s + mode);
        }

        // Signing in is not signed in: the placeholder stays, as it does for a failed sign-in.
        fixture.harness.createUser(u"ann@example.com"_s);
        fixture.harness.controller().requestSignInWithEmail(u"ann@example.com"_s, u"wrong-password"_s);
        QVERIFY(fixture.harness.controller().authState().isAuthenticating());
        QVERIFY(placeholder->isVisible());
        QTRY_COMPARE(fixture.harness.controller().authState().kind(), AuthState::Kind::Error);
        QVERIFY(placeholder->isVisible());

        // Signed in: the strip starts on General; signing out again brings the placeholder back.
        fixture.harness.signIn(u"ann@example.com"_s);
        QTRY_VERIFY(!placeholder->isVisible());
        QCOMPARE(item(*engine, u"settingsView"_s)->property("currentIndex").toInt(), 0);
        awaitBlocking(fixture.harness.controller().signOut());
        QTRY_VERIFY(placeholder->isVisible());
    }

    void everyTabFreshAndFilled()
    {
        SettingsFixture fixture;
        m_accentSettings = &fixture.harness.settings();
        fixture.harness.createUser(u"ann@example.com"_s);
        fixture.harness.signIn(u"ann@example.com"_s);
        fixture.shortcuts.setShortcut(
            GlobalShortcutName::commandPalette, AppShortcuts::defaultCommandPaletteShortcut);
        auto engine = show(settingsWindow, {{u"environment"_s, QVariant::fromValue(&fixture.environment())}});
        QVERIFY(engine);
        QCOMPARE(fixture.environment().tabs()->titles(),
            QStringList({u"General"_s, u"Timer"_s, u"Calendar"_s, u"Shortcuts"_s, u"Billing"_s, u"Invoice"_s,
                u"Activity"_s}));

        // The arrow keys move along the strip.
        QQuickItem *strip = item(*engine, u"tabStrip"_s);
        strip->forceActiveFocus();
        QTest::keyClick(window(*engine), Qt::Key_Right);
        QCOMPARE(item(*engine, u"settingsView"_s)->property("currentIndex").toInt(), 1);
        QTest::keyClick(window(*engine), Qt::Key_Left);
        QCOMPARE(item(*engine, u"settingsView"_s)->property("currentIndex").toInt(), 0);

        lookAtTab(fixture, *engine, u"General"_s, u"general-fresh"_s);
        lookAtTab(fixture, *engine, u"Timer"_s, u"timer-fresh"_s);
        lookAtTab(fixture, *engine, u"Calendar"_s, u"calendar-not-connected"_s);
        lookAtTab(fixture, *engine, u"Shortcuts"_s, u"shortcuts-meta-k"_s);

        Settings &settings = fixture.harness.settings();
        // The step follows the person: set as the Timer tab sets it, through the preferences sync.
        awaitBlocking(
            fixture.preferences.updatePreferences(fixture.harness.controller().authState().userId(), 1, 15));
        settings.setValue(u"notificationsEnabled"_s, true);
        settings.setValue(u"idleThresholdMinutes"_s, qint64(12));
        settings.setValue(u"appAccentColorHex"_s, u"#FF9500"_s);
        settings.setValue(u"workDays"_s, u"0,1,1,1,1,1,0"_s);
        settings.setValue(u"workDayStartHour"_s, qint64(12));
        settings.setValue(u"workDayEndHour"_s, qint64(11));
        lookAtTab(fixture, *engine, u"Timer"_s, u"timer-filled"_s);
        QVERIFY(item(*engine, u"roundingPicker"_s)->isVisible());
        QVERIFY(item(*engine, u"alertStepper"_s)->isVisible());

        fixture.calendarStore->setAuthorizationStatus(CalendarAuthorizationStatus::Denied);
        lookAtTab(fixture, *engine, u"Calendar"_s, u"calendar-denied"_s);
        QVERIFY(item(*engine, u"hoursError"_s)->isVisible());
        QCOMPARE(
            item(*engine, u"accessStatus"_s)->property("text").toString(), CalendarSettingsModel::deniedText);
        QVERIFY(!item(*engine, u"continueButton"_s)->isEnabled());

        // Shown again with access: connected, then with no calendar at all.
        const QDateTime now = fixture.harness.clock().now();
        fixture.calendarStore->setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        fixture.calendarStore->setCalendars(
            {{u"work"_s, u"Work"_s, u"Local"_s, QList<double> {0.2, 0.5, 0.9}, true, false},
                {u"home"_s, u"Home"_s, u"Local"_s, QList<double> {0.9, 0.4, 0.2}, true, false}});
        EventStoreEvent meeting;
        meeting.eventIdentifier = u"m"_s;
        meeting.calendarId = u"work"_s;
        meeting.title = u"Review"_s;
        meeting.start = now.addSecs(600);
        meeting.end = now.addSecs(2400);
        fixture.calendarStore->setEvents({meeting});
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 0);
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 2);
        fixture.calendarStore->completeAllLoads();
        QTRY_VERIFY(item(*engine, u"calendarChoiceCard"_s)->isVisible());
        lookAtTab(fixture, *engine, u"Calendar"_s, u"calendar-connected"_s);
        QCOMPARE(item(*engine, u"accessStatus"_s)->property("text").toString(),
            u"1 upcoming meeting remains today."_s);

        fixture.calendarStore->setCalendars({});
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 0);
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 2);
        fixture.calendarStore->completeAllLoads();
        QTRY_VERIFY(item(*engine, u"noCalendars"_s)->isVisible());
        QCOMPARE(
            item(*engine, u"noCalendars"_s)->property("text").toString(), u"No calendars are available."_s);
        lookAtTab(fixture, *engine, u"Calendar"_s, u"calendar-no-calendars"_s);

        // A desktop that hands over no keys, and a key another program holds.
        fixture.shortcuts.setSupported(false);
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 0);
        lookAtTab(fixture, *engine, u"Shortcuts"_s, u"shortcuts-wayland"_s);
        QCOMPARE(item(*engine, u"unsupportedCaption"_s)->property("text").toString(),
            u"Global shortcuts need an X11 session; they are kept and work there."_s);

        // General with a failed deletion.
        const quint16 port = fixture.harness.backend().port();
        fixture.harness.backend().stop();
        item(*engine, u"settingsView"_s)->setProperty("currentIndex", 0);
        auto *general = window(*engine)->findChild<GeneralSettingsModel *>(u"generalModel"_s);
        QVERIFY(general);
        general->runAccountDeletion();
        QTRY_VERIFY(!general->accountDeletionError().isEmpty());
        // Scrolled down to the account card and the diagnostics.
        QQuickItem *page = item(*engine, u"tabPage"_s);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        lookAtTab(fixture, *engine, u"General"_s, u"general-filled"_s);
        QVERIFY(item(*engine, u"accountDeletionError"_s)->isVisible());
        QVERIFY(fixture.harness.backend().listen(port));
    }

    // Each picture keeps its own look whatever the application shows: "System" stays in the
    // desktop's colours after Dark or Light is chosen.
    void eachAppearancePictureKeepsItsOwnLook()
    {
        SettingsFixture fixture;
        m_accentSettings = &fixture.harness.settings();
        fixture.harness.createUser(u"ann@example.com"_s);
        fixture.harness.signIn(u"ann@example.com"_s);
        AppearanceController appearance(&fixture.harness.settings());
        appearance.applyAppearanceMode(u"system"_s);
        const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Base);
        fixture.appearance = &appearance;
        auto engine = show(settingsWindow, {{u"environment"_s, QVariant::fromValue(&fixture.environment())}});
        QVERIFY(engine);
        const auto picture = [&](const QString &mode) {
            QQuickItem *found = findItem(item(*engine, u"appearance_"_s + mode), u"appearancePicture"_s);
            return found ? found->property("color").value<QColor>() : QColor();
        };
        for (const QString &chosen : {u"dark"_s, u"light"_s, u"system"_s}) {
            QMetaObject::invokeMethod(item(*engine, u"appearance_"_s + chosen), "clicked");
            QCOMPARE(appearance.appearance(), AppearanceController::appearanceForMode(chosen));
            QCOMPARE(picture(u"system"_s), desktopWindow);
            QCOMPARE(picture(u"light"_s), QColor(u"#FFFFFF"_s));
            QCOMPARE(picture(u"dark"_s), QColor(u"#1C1C1E"_s));
            look(*engine, u"appearance-chosen-"_s + chosen);
        }
    }

    void labsWithItsGateForced()
    {
        SettingsFixture fixture;
        m_accentSettings = &fixture.harness.settings();
        fixture.labsGate = [] { return true; };
        fixture.harness.createUser(u"ann@example.com"_s);
        fixture.harness.signIn(u"ann@example.com"_s);
        auto engine = show(settingsWindow, {{u"environment"_s, QVariant::fromValue(&fixture.environment())}});
        QVERIFY(engine);
        QCOMPARE(fixture.environment().tabs()->titles().last(), u"Labs"_s);
        lookAtTab(fixture, *engine, u"Labs"_s, u"labs"_s);
        QVERIFY(item(*engine, u"refreshFlagsButton"_s)->isEnabled());
    }

    void invoiceAndBillingTabs()
    {
        QStandardPaths::setTestModeEnabled(true);
        SettingsFixture fixture;
        m_accentSettings = &fixture.harness.settings();
        auto store
            = ModelContainer::open(StoreConfiguration::memory(), modelTypes<WorkspaceInvoiceSettings>());
        WorkspaceInvoiceSettingsSyncService sync(fixture.harness.client(), store->mainContext());
        fixture.context = &store->mainContext();
        fixture.invoiceSettingsSync = &sync;
        fixture.harness.createUser(u"ann@example.com"_s);
        fixture.harness.signIn(u"ann@example.com"_s);
        AuthController &auth = fixture.harness.controller();
        sync.setSessionScope(SessionScope(auth.authState().userId(), auth.workspaceId()));
        fixture.harness.settings().setValue(u"defaultHourlyRate"_s, 1280.5);
        auto engine = show(settingsWindow, {{u"environment"_s, QVariant::fromValue(&fixture.environment())}});
        QVERIFY(engine);
        lookAtTab(fixture, *engine, u"Billing"_s, u"billing"_s);
        QCOMPARE(item(*engine, u"rateField"_s)->property("text").toString(), u"1,280.50"_s);

        lookAtTab(fixture, *engine, u"Invoice"_s, u"invoice-fresh"_s);
        auto *invoice = window(*engine)->findChild<InvoiceSettingsTabModel *>(u"invoiceModel"_s);
        QVERIFY(invoice);
        QTRY_VERIFY(!sync.isSyncing());
        QTemporaryDir pictures;
        QImage logo(64, 32, QImage::Format_ARGB32);
        logo.fill(QColor(u"#2F6FED"_s));
        QVERIFY(logo.save(pictures.filePath(u"logo.png"_s)));
        invoice->setCompanyName(u"Harbour Light Design"_s);
        invoice->setCompanyAddress(u"1 Quay Street\nPortsmouth PO1 2AB"_s);
        invoice->setBankDetails(u"IBAN GB00 HARB 0000 1111 22"_s);
        invoice->setTaxRateText(u"20"_s);
        pickLogoInTheDialog(fixture, *engine, pictures.path(), u"logo.png"_s);
        invoice->chooseLogo(QUrl::fromLocalFile(pictures.filePath(u"notes.txt"_s)));
        QTRY_VERIFY(item(*engine, u"logoPreview"_s)->isVisible());
        QVERIFY(item(*engine, u"removeLogoButton"_s)->isVisible());
        lookAtTab(fixture, *engine, u"Invoice"_s, u"invoice-logo"_s);
        QQuickItem *page = item(*engine, u"tabPage"_s);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        lookAtTab(fixture, *engine, u"Invoice"_s, u"invoice-error-line"_s);
        QVERIFY(item(*engine, u"saveErrorText"_s)->isVisible());
    }

    void clearedPaletteShortcutComesBackAtTheNextLaunch()
    {
        SettingsFixture fixture;
        AppShortcuts::registerDefaultCommandPaletteShortcut(fixture.shortcuts, fixture.harness.settings());
        fixture.shortcuts.removeShortcut(GlobalShortcutName::commandPalette);
        QVERIFY(!fixture.shortcuts.shortcut(GlobalShortcutName::commandPalette));
        AppShortcuts::registerDefaultCommandPaletteShortcut(fixture.shortcuts, fixture.harness.settings());
        QCOMPARE(fixture.shortcuts.shortcut(GlobalShortcutName::commandPalette),
            AppShortcuts::defaultCommandPaletteShortcut);
    }

    void feedbackEmptyFailedAndSent()
    {
        Settings settings(QDir::temp().filePath(u"velto-feedback-views.ini"_s));
        ErrorReporting off;
        FeedbackFormModel form(&off);
        auto engine = show(feedbackWindow, {{u"form"_s, QVariant::fromValue(&form)}});
        QVERIFY(engine);
        QCOMPARE(window(*engine)->width(), 480);
        QQuickItem *send = item(*engine, u"sendButton"_s);
        QVERIFY(!send->isEnabled());
        form.setMessage(u"  \n "_s);
        QVERIFY(!send->isEnabled());
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*engine), u"feedback-empty-%1.png"_s.arg(mode));
        }
        form.setMessage(u"The timer stopped on its own"_s);
        QVERIFY(send->isEnabled());
        QTest::keyClick(window(*engine), Qt::Key_Return);
        QCOMPARE(form.errorMessage(), u"Feedback reporting is not configured for this build."_s);
        QCOMPARE(form.message(), u"The timer stopped on its own"_s);
        QVERIFY(item(*engine, u"outcomeLabel"_s)->isVisible());
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*engine), u"feedback-failed-%1.png"_s.arg(mode));
        }

        ErrorReporting on;
        ErrorReportingConfig config;
        config.key = u"feedback-views-key"_s;
        config.eventLogPath = QDir::temp().filePath(u"velto-feedback-views-events.log"_s);
        on.start(config);
        FeedbackFormModel sending(&on);
        auto sent = show(feedbackWindow, {{u"form"_s, QVariant::fromValue(&sending)}});
        QVERIFY(sent);
        sending.setEmail(u"ann@example.com"_s);
        sending.setMessage(u"Please add a weekly view"_s);
        QSignalSpy closing(&sending, &FeedbackFormModel::closeRequested);
        QMetaObject::invokeMethod(item(*sent, u"sendButton"_s), "clicked");
        QVERIFY(sending.isSent());
        QVERIFY(item(*sent, u"thanksLabel"_s)->isVisible());
        QCOMPARE(sending.message(), u"Please add a weekly view"_s);
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*sent), u"feedback-sent-%1.png"_s.arg(mode));
        }
        QVERIFY(closing.isEmpty() || closing.count() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(closing.count(), 1, 3000);
        QFile::remove(config.eventLogPath);
    }
};

QTEST_MAIN(SettingsViewsTest)
#include "tst_settingsviews.moc"
