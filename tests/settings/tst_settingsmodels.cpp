// The settings tabs' rules and view models with real services: the working week, the support text,
// the login entry, the shortcut rows, the tab list, and the Timer, Calendar and General tabs against
// the local backend.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "SettingsFixture.h"
#include "platform/autostart/DesktopEntryExec.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "settings/CalendarSettingsModel.h"
#include "settings/GeneralSettingsModel.h"
#include "settings/IntegrationPreviewSettingsModel.h"
#include "settings/SettingsTabs.h"
#include "settings/ShortcutsSettingsModel.h"
#include "settings/SupportDebugInfo.h"
#include "settings/TimerSettingsModel.h"
#include "settings/WorkWeek.h"
#include "sync/preferences/UserPreferencesState.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Values = UserPreferenceValues;

namespace {

const QString ann = u"ann@example.com"_s;

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

template <typename Model> std::unique_ptr<Model> shownModel(SettingsFixture &fixture)
{
    auto model = std::make_unique<Model>();
    model->setEnvironment(&fixture.environment());
    model->start();
    model->setShown(true);
    return model;
}

} // namespace

class SettingsModelsTest : public QObject {
    Q_OBJECT

    /// The person's row as the database holds it: week start and step, -1 each without a row.
    static std::pair<int, int> row(SettingsFixture &fixture, const QUuid &user)
    {
        const localbackend::SqlRows rows = fixture.harness.backend().database().query(
            u"SELECT week_start_day, time_rounding_minutes FROM user_preferences WHERE user_id = ?"_s,
            {UuidText::lower(user)});
        if (rows.rows.isEmpty())
            return {-1, -1};
        return {rows.rows.first().at(0).toInt(), rows.rows.first().at(1).toInt()};
    }
    static QString rowStamp(SettingsFixture &fixture, const QUuid &user)
    {
        const localbackend::SqlRows rows = fixture.harness.backend().database().query(
            u"SELECT updated_at FROM user_preferences WHERE user_id = ?"_s, {UuidText::lower(user)});
        return rows.rows.isEmpty() ? QString() : rows.rows.first().first().toString();
    }
    static QUuid signIn(SettingsFixture &fixture)
    {
        fixture.harness.createUser(ann);
        fixture.harness.signIn(ann);
        return *fixture.harness.controller().authState().userId();
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s)); }

    // The working week.

    void workDaysChange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("workDay");
        QTest::addColumn<QString>("expected");
        QTest::addRow("Wednesday off by default")
            << WorkWeek::defaultWorkDays << 3 << false << u"1,1,1,0,1,1,1"_s;
        // The days a short list held keep their value: Monday stays off.
        QTest::addRow("short list, Sunday off") << u"1,0"_s << 0 << false << u"0,0,1,1,1,1,1"_s;
        QTest::addRow("long list keeps its extras")
            << u"1,1,1,1,1,1,1,0,1"_s << 6 << false << u"1,1,1,1,1,1,0,0,1"_s;
        QTest::addRow("a day back on") << u"0,0,0,0,0,0,0"_s << 5 << true << u"0,0,0,0,0,1,0"_s;
    }
    void workDaysChange()
    {
        QFETCH(QString, stored);
        QFETCH(int, day);
        QFETCH(bool, workDay);
        QFETCH(QString, expected);
        QCOMPARE(WorkWeek::withWorkDay(stored, day, workDay), expected);
    }

    void workDaysReadAMissingEntryAsWorkDay()
    {
        QCOMPARE(WorkWeek::isWorkDay(u"1,0"_s, 0), true);
        QCOMPARE(WorkWeek::isWorkDay(u"1,0"_s, 1), false);
        QCOMPARE(WorkWeek::isWorkDay(u"1,0"_s, 4), true);
    }

    void workHours_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("endAfter");
        QTest::addColumn<QList<int>>("choices");
        QTest::addRow("start before the end")
            << 12 << 17 << 17 << QList<int> {13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
        QTest::addRow("start at the end")
            << 10 << 10 << 18 << QList<int> {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
        QTest::addRow("start after the end")
            << 12 << 11 << 20 << QList<int> {13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
        QTest::addRow("late start stops at 22") << 21 << 9 << 22 << QList<int> {22};
        // A start from elsewhere past 21: no later hour is left, the current end is offered alone.
        QTest::addRow("start past 21") << 22 << 17 << 22 << QList<int> {17};
    }
    void workHours()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, endAfter);
        QFETCH(QList<int>, choices);
        QCOMPARE(WorkWeek::endHourAfterStartChange(start, end), endAfter);
        QCOMPARE(WorkWeek::endHourChoices(start, end), choices);
    }

    // The support text.

    void supportTextSignedOut()
    {
        SupportDebugInfo info;
        info.generatedAt = QDateTime(QDate(2026, 12, 17), QTime(6, 30, 5), QTimeZone::utc());
        info.shortVersion = u"1.4.0"_s;
        info.backendUrl = QUrl(u"http://127.0.0.1:54321"_s);
        QCOMPARE(info.text(),
            QStringList(
                {u"Velto Support Debug Info"_s, u"Generated At: 2026-12-17T06:30:05Z"_s,
                    u"App Version: 1.4.0 (unknown)"_s, QString(), u"Account"_s, u"User ID: nil"_s,
                    u"Email: nil"_s, u"Authenticated: false"_s, QString(), u"Workspace"_s,
                    u"Current Workspace ID: nil"_s, u"Current Workspace Name: nil"_s, u"Current Role: nil"_s,
                    u"Is Owner: false"_s, u"Is Manager: false"_s, u"Workspace Options:"_s, u"none"_s,
                    QString(), u"Release Flags"_s, u"Last Workspace ID: nil"_s, u"Last User ID: nil"_s,
                    u"Last Refreshed At: nil"_s, u"Release Flag Last Error: nil"_s,
                    u"linear_integration: true"_s, u"external_project_linking: true"_s,
                    u"external_task_picker: true"_s, u"asana_integration: true"_s, QString(),
                    u"Work Management"_s, u"Supabase URL: http://127.0.0.1:54321"_s,
                    u"Functions Base URL: http://127.0.0.1:54321/functions/v1/work-management"_s})
                .join(u'\n'));
    }

    void supportTextRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("lines");
        QTest::addRow("member") << int(UserRole::Member)
                                << u"Current Role: member\nIs Owner: false\nIs Manager: false"_s;
        QTest::addRow("admin") << int(UserRole::Admin)
                               << u"Current Role: admin\nIs Owner: false\nIs Manager: true"_s;
        QTest::addRow("owner") << int(UserRole::Owner)
                               << u"Current Role: owner\nIs Owner: true\nIs Manager: true"_s;
    }
    void supportTextRoles()
    {
        QFETCH(int, role);
        QFETCH(QString, lines);
        SupportDebugInfo info;
        info.role = UserRole(role);
        const QUuid workspace = QUuid::fromString(u"6a1f0b5e-7d4e-4c55-9d0a-2b8f61b0c001"_s);
        info.workspaceOptions = {WorkspaceOption {workspace, u"Studio"_s, UserRole(role), {}, {}}};
        info.flags = {{u"asana_integration"_s, false}};
        const QString text = info.text();
        QVERIFY2(text.contains(lines), qPrintable(text));
        QVERIFY(text.contains(u"\nStudio [6A1F0B5E-7D4E-4C55-9D0A-2B8F61B0C001] role="_s
            + UserRoles::rawValue(UserRole(role))));
        QVERIFY(text.contains(u"\nasana_integration: false"_s));
        QVERIFY(text.contains(u"\nlinear_integration: true"_s));
    }

    // The login entry.

    void execQuotesTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("line");
        QTest::addRow("plain") << u"/usr/bin/velto"_s << u"/usr/bin/velto"_s;
        QTest::addRow("spaces") << u"/opt/Velto Apps/velto"_s << u"\"/opt/Velto Apps/velto\""_s;
        QTest::addRow("dollar and quote") << u"/opt/a$b\"c/velto"_s << u"\"/opt/a\\\\$b\\\\\"c/velto\""_s;
        QTest::addRow("percent") << u"/opt/100%/velto"_s << u"/opt/100%%/velto"_s;
    }
    void execQuotesTheProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, line);
        QCOMPARE(DesktopEntryExec::value({program}), line);
    }

    void launchAtLoginFollowsOurEntry()
    {
        QTemporaryDir config;
        const LaunchAtLogin entry(u"/opt/Velto Apps/velto"_s, config.path());
        QCOMPARE(entry.status(), LaunchAtLogin::Status::NotRegistered);
        QVERIFY(entry.registerEntry());
        QCOMPARE(entry.entryPath(), config.path() + u"/autostart/com.fernlake.Velto.desktop"_s);
        QVERIFY(readFile(entry.entryPath()).contains(u"\nExec=\"/opt/Velto Apps/velto\"\n"_s));
        QCOMPARE(entry.status(), LaunchAtLogin::Status::Enabled);

        // A second registration leaves an unchanged file alone.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        QFile written(entry.entryPath());
        QVERIFY(written.open(QIODevice::ReadWrite));
        QVERIFY(written.setFileTime(old, QFileDevice::FileModificationTime));
        written.close();
        QVERIFY(entry.registerEntry());
        QCOMPARE(QFileInfo(entry.entryPath()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

        // Turned off by the desktop's own switch: not enabled, and registering turns it on again.
        writeFile(entry.entryPath(), entry.entryText() + u"Hidden=true\n"_s);
        QCOMPARE(entry.status(), LaunchAtLogin::Status::NotRegistered);
        writeFile(entry.entryPath(),
            entry.entryText().replace(
                u"X-GNOME-Autostart-enabled=true"_s, u"X-GNOME-Autostart-enabled=false"_s));
        QCOMPARE(entry.status(), LaunchAtLogin::Status::NotRegistered);
        QVERIFY(entry.registerEntry());
        QCOMPARE(entry.status(), LaunchAtLogin::Status::Enabled);

        QVERIFY(entry.unregisterEntry());
        QVERIFY(!QFile::exists(entry.entryPath()));
        QCOMPARE(entry.status(), LaunchAtLogin::Status::NotRegistered);
    }

    void aForeignEntryIsNeverRemoved()
    {
        QTemporaryDir config;
        const LaunchAtLogin entry(u"/usr/bin/velto"_s, config.path());
        const QString foreign = u"[Desktop Entry]\nType=Application\nName=Velto\nExec=velto --quiet\n"_s;
        writeFile(entry.entryPath(), foreign);
        QCOMPARE(entry.status(), LaunchAtLogin::Status::NotRegistered);
        QVERIFY(entry.unregisterEntry());
        QCOMPARE(readFile(entry.entryPath()), foreign);
    }

    void generalTabSwitchesTheEntry()
    {
        SettingsFixture fixture;
        auto general = shownModel<GeneralSettingsModel>(fixture);
        QVERIFY(!general->launchAtLogin());
        general->setLaunchAtLogin(true);
        QVERIFY(general->launchAtLogin());
        const QString path = fixture.config.path() + u"/autostart/com.fernlake.Velto.desktop"_s;
        QVERIFY(QFile::exists(path));
        general->setLaunchAtLogin(false);
        QVERIFY(!general->launchAtLogin());
        QVERIFY(!QFile::exists(path));

        // A folder it cannot write: the switch reads back what is there.
        QVERIFY(QDir(fixture.config.path() + u"/autostart"_s).removeRecursively());
        writeFile(fixture.config.path() + u"/autostart"_s, u"not a folder"_s);
        general->setLaunchAtLogin(true);
        QVERIFY(!general->launchAtLogin());
    }

    // Shortcuts.

    void shortcutsRecordRefuseAndClear()
    {
        SettingsFixture fixture;
        auto tab = shownModel<ShortcutsSettingsModel>(fixture);
        const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(tab->record(GlobalShortcutName::startStopTimer, Qt::Key_T, ctrlAlt), QString());
        QCOMPARE(fixture.shortcuts.shortcut(GlobalShortcutName::startStopTimer),
            QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T));
        QCOMPARE(tab->rows().first().toMap().value(u"shortcut"_s).toString(), u"Ctrl+Alt+T"_s);

        // Held by another row: refused, naming it.
        QCOMPARE(tab->record(GlobalShortcutName::openPopover, Qt::Key_T, ctrlAlt),
            u"Ctrl+Alt+T is already used by Start / Stop Timer."_s);
        QVERIFY(!fixture.shortcuts.shortcut(GlobalShortcutName::openPopover));
        // Shift alone is not enough.
        QVERIFY(!tab->record(GlobalShortcutName::openPopover, Qt::Key_P, int(Qt::ShiftModifier)).isEmpty());
        QVERIFY(!fixture.shortcuts.shortcut(GlobalShortcutName::openPopover));

        // Clear removes the entry itself, so a default written at launch can come back.
        fixture.shortcuts.setShortcut(
            GlobalShortcutName::commandPalette, QKeyCombination(Qt::MetaModifier, Qt::Key_K));
        tab->clear(GlobalShortcutName::commandPalette);
        QVERIFY(!fixture.harness.settings().contains(
            GlobalShortcutRegistrar::settingsKey(GlobalShortcutName::commandPalette)));
        QVERIFY(fixture.shortcuts.shortcut(GlobalShortcutName::startStopTimer));
    }

    void shortcutsTellWhatTheDesktopRefused()
    {
        SettingsFixture fixture;
        fixture.shortcuts.onKeyUp(GlobalShortcutName::openDashboard, [] {});
        fixture.shortcuts.refuse(QKeyCombination(Qt::ControlModifier, Qt::Key_D));
        auto tab = shownModel<ShortcutsSettingsModel>(fixture);
        QVERIFY(tab->unsupportedCaption().isEmpty());
        tab->record(GlobalShortcutName::openDashboard, Qt::Key_D, int(Qt::ControlModifier));
        QCOMPARE(
            tab->rows().at(2).toMap().value(u"refused"_s).toString(), u"Another program holds Ctrl+D."_s);

        fixture.shortcuts.setSupported(false);
        auto later = shownModel<ShortcutsSettingsModel>(fixture);
        QCOMPARE(later->unsupportedCaption(), ShortcutsSettingsModel::unsupportedText);
    }

    // The tab list.

    void tabsKeepTheirPositionsAndGates()
    {
        SettingsFixture fixture;
        bool open = false;
        fixture.labsGate = [&] { return open; };
        SettingsTabs &tabs = *fixture.environment().tabs();
        const QStringList own {
            u"General"_s, u"Timer"_s, u"Calendar"_s, u"Shortcuts"_s, u"Billing"_s, u"Invoice"_s};
        QCOMPARE(tabs.titles(), own + QStringList {u"Activity"_s});
        tabs.add({7, u"Reports"_s, u"chart-bar"_s, QUrl(u"qrc:/test/Reports.qml"_s), {}});
        QCOMPARE(tabs.titles(), own + QStringList({u"Reports"_s, u"Activity"_s}));
        open = true;
        tabs.refresh();
        QCOMPARE(tabs.titles().last(), u"Labs"_s);
        QCOMPARE(tabs.count(), 9);
        tabs.add({2, u"Second Two"_s, u"gear"_s, QUrl(u"qrc:/test/Two.qml"_s), {}});
        QCOMPARE(tabs.titles().mid(1, 2), QStringList({u"Timer"_s, u"Second Two"_s}));
        open = false;
        tabs.refresh();
        QVERIFY(!tabs.titles().contains(u"Labs"_s));
    }

    void labsIsOfferedToNobodyYet()
    {
        SettingsFixture fixture;
        signIn(fixture);
        QVERIFY(!fixture.environment().tabs()->titles().contains(u"Labs"_s));
    }

    void labsContextFollowsTheFlags()
    {
        SettingsFixture fixture;
        auto labs = shownModel<IntegrationPreviewSettingsModel>(fixture);
        QCOMPARE(labs->contextKey(), u"no-workspace|no-user|linear-on|asana-on"_s);
        QCOMPARE(labs->workspaceText(), u"Unavailable"_s);
        QCOMPARE(labs->lastRefreshText(), u"Not yet"_s);
        QVERIFY(!labs->canRefreshFlags());
    }

    // The Timer tab.

    void timerTabWritesWhatTheEngineReads()
    {
        SettingsFixture fixture;
        auto timer = shownModel<TimerSettingsModel>(fixture);
        QCOMPARE(timer->idleMinutes(), 5);
        QCOMPARE(timer->discardSeconds(), 5);
        QVERIFY(!timer->roundingEnabled());
        QCOMPARE(timer->longTimerHours(), 2);
        timer->setIdleMinutes(12);
        timer->setDiscardSeconds(31);
        timer->setLongTimerHours(0);
        timer->setNotificationsEnabled(true);
        Settings &settings = fixture.harness.settings();
        QCOMPARE(settings.integer(TimerSettingsModel::idleThresholdKey), 12);
        QCOMPARE(settings.integer(TimerSettingsModel::discardThresholdKey), 30);
        QCOMPARE(settings.integer(TimerSettingsModel::longTimerKey), 1);
        QCOMPARE(settings.boolean(TimerSettingsModel::notificationsKey), true);
    }

    void roundingToggleStoresAndSendsTheStep()
    {
        SettingsFixture fixture;
        const QUuid user = signIn(fixture);
        auto timer = shownModel<TimerSettingsModel>(fixture);
        QTRY_COMPARE(row(fixture, user), std::make_pair(1, 0));
        timer->setRoundingEnabled(true);
        QCOMPARE(fixture.harness.settings().integer(Values::timeRoundingMinutesKey), 5);
        QTRY_COMPARE(row(fixture, user), std::make_pair(1, 5));
        timer->chooseRounding(3);
        QTRY_COMPARE(row(fixture, user), std::make_pair(1, 30));
        QCOMPARE(timer->roundingIndex(), 3);
        timer->setRoundingEnabled(false);
        QCOMPARE(fixture.harness.settings().integer(Values::timeRoundingMinutesKey), 0);
        QTRY_COMPARE(row(fixture, user), std::make_pair(1, 0));

        // A step already set stays when rounding is turned on.
        fixture.harness.settings().setValue(Values::timeRoundingMinutesKey, qint64(15));
        timer->setRoundingEnabled(true);
        QCOMPARE(fixture.harness.settings().integer(Values::timeRoundingMinutesKey), 15);
    }

    void aFetchedStepIsTakenAndSentBackOnce()
    {
        SettingsFixture fixture;
        const QUuid user = signIn(fixture);
        fixture.harness.backend().database().query(
            u"INSERT INTO user_preferences (id, user_id, week_start_day, time_rounding_minutes, created_at, "
            u"updated_at) VALUES (gen_random_uuid(), ?, 1, 10, now(), now())"_s,
            {UuidText::lower(user)});
        const QString written = rowStamp(fixture, user);
        auto timer = shownModel<TimerSettingsModel>(fixture);
        QTRY_VERIFY(timer->roundingEnabled());
        QCOMPARE(timer->roundingMinutes(), 10);
        QTRY_VERIFY(rowStamp(fixture, user) != written);
        const QString sentBack = rowStamp(fixture, user);
        QVERIFY(EventLoopWaits::settleNetwork(*fixture.harness.client().network()));
        QCOMPARE(rowStamp(fixture, user), sentBack);
        QCOMPARE(row(fixture, user), std::make_pair(1, 10));
    }

    // The Calendar tab.

    void weekStartIsSentThenTheTotalsFollow()
    {
        SettingsFixture fixture;
        const QUuid user = signIn(fixture);
        auto calendar = shownModel<CalendarSettingsModel>(fixture);
        QTRY_COMPARE(row(fixture, user), std::make_pair(1, 0));
        LogCapture log;
        calendar->setWeekStartDay(0);
        QCOMPARE(fixture.harness.settings().integer(Values::weekStartDayKey), 0);
        QTRY_COMPARE(row(fixture, user), std::make_pair(0, 0));
        QTRY_VERIFY(log.messages().contains(
            u"refreshServerTotals: missing userId/workspaceId/syncService, skipping"_s));
    }

    void calendarTabWritesTheWorkWeekAsTyped()
    {
        SettingsFixture fixture;
        auto calendar = shownModel<CalendarSettingsModel>(fixture);
        Settings &settings = fixture.harness.settings();
        QCOMPARE(calendar->workDays(), QVariantList({true, true, true, true, true, true, true}));
        settings.setValue(WorkWeek::workDaysKey, u"1,0"_s);
        calendar->setWorkDay(0, false);
        QCOMPARE(settings.text(WorkWeek::workDaysKey), u"0,0,1,1,1,1,1"_s);
        calendar->setStartHour(10);
        calendar->setEndHour(10);
        QVERIFY(calendar->hoursInvalid());
        calendar->setStartHour(10);
        QCOMPARE(settings.integer(WorkWeek::endHourKey), 18);
        calendar->setBreakMinutes(45);
        calendar->setMeetingAttentionEnabled(false);
        calendar->setWeekStartDay(0);
        QCOMPARE(settings.integer(WorkWeek::startHourKey), 10);
        QCOMPARE(settings.integer(WorkWeek::breakMinutesKey), 45);
        QCOMPARE(settings.boolean(CalendarSettingsModel::meetingAttentionKey), false);
        // Signed out, the week start is stored here alone.
        QCOMPARE(settings.integer(Values::weekStartDayKey), 0);
    }

    void calendarAccessStates()
    {
        SettingsFixture fixture;
        fixture.harness.clock().setNow(SettingsFixture::nowAwayFromMidnight());
        auto calendar = shownModel<CalendarSettingsModel>(fixture);
        QCOMPARE(calendar->accessTitle(), u"Connect Calendar"_s);
        QCOMPARE(calendar->statusText(), u"Allow Velto to read today's meetings and suggest timers."_s);
        QVERIFY(calendar->canAsk());

        fixture.calendarStore->setAuthorizationStatus(CalendarAuthorizationStatus::Denied);
        calendar->setShown(false);
        calendar->setShown(true);
        QCOMPARE(calendar->statusText(), CalendarSettingsModel::deniedText);
        QCOMPARE(calendar->continueTooltip(), CalendarSettingsModel::deniedText);
        QVERIFY(!calendar->canAsk());

        const QDateTime now = fixture.harness.clock().now();
        fixture.calendarStore->setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        fixture.calendarStore->setCalendars({{u"work"_s, u"Work"_s, u"Local"_s, {}, true, false}});
        EventStoreEvent over;
        over.eventIdentifier = u"a"_s;
        over.calendarId = u"work"_s;
        over.title = u"Stand-up"_s;
        over.start = now.addSecs(-7200);
        over.end = now.addSecs(-3600);
        EventStoreEvent coming = over;
        coming.eventIdentifier = u"b"_s;
        coming.start = now.addSecs(600);
        coming.end = now.addSecs(1200);
        fixture.calendarStore->setEvents({over, coming});
        calendar->setShown(false);
        calendar->setShown(true);
        fixture.calendarStore->completeAllLoads();
        QTRY_COMPARE(calendar->statusText(), u"1 upcoming meeting remains today."_s);
        QCOMPARE(calendar->accessTitle(), u"Calendar connected"_s);
        QCOMPARE(calendar->calendarRows().size(), 1);
        calendar->toggleCalendar(u"work"_s);
        QVERIFY(calendar->calendarRows().first().toMap().value(u"selected"_s).toBool());
        calendar->useAllCalendars();
        QVERIFY(!calendar->calendarRows().first().toMap().value(u"selected"_s).toBool());
    }

    // The General tab.

    void deletionFailsThenSucceeds()
    {
        SettingsFixture fixture;
        signIn(fixture);
        auto general = shownModel<GeneralSettingsModel>(fixture);
        QVERIFY(general->canDeleteAccount());
        const quint16 port = fixture.harness.backend().port();
        fixture.harness.backend().stop();
        general->runAccountDeletion();
        QVERIFY(general->isDeletingAccount());
        QVERIFY(!general->canDeleteAccount());
        QTRY_VERIFY(!general->isDeletingAccount());
        QVERIFY(!general->accountDeletionError().isEmpty());
        QVERIFY(fixture.harness.controller().isSignedIn());

        QVERIFY(fixture.harness.backend().listen(port));
        general->runAccountDeletion();
        QVERIFY(general->accountDeletionError().isEmpty());
        QTRY_VERIFY(!general->isDeletingAccount());
        QVERIFY(general->accountDeletionError().isEmpty());
        QVERIFY(!fixture.harness.controller().isSignedIn());
        QVERIFY(!general->canDeleteAccount());
    }

    void copyFillsTheClipboardAndSaysSoForTwoSeconds()
    {
        SettingsFixture fixture;
        signIn(fixture);
        auto general = shownModel<GeneralSettingsModel>(fixture);
        general->copySupportDebugInfo();
        QVERIFY(general->didCopyDebugInfo());
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(u"\nEmail: ann@example.com\n"_s), qPrintable(copied));
        QVERIFY(copied.contains(u"\nAuthenticated: true\n"_s));
        const QString version = QCoreApplication::applicationVersion();
        QVERIFY(copied.contains(u"App Version: %1 (42)"_s.arg(version.isEmpty() ? u"unknown"_s : version)));
        fixture.harness.clock().advance(1200);
        general->copySupportDebugInfo();
        // The label returns two seconds after the first press, not the second.
        fixture.harness.clock().advance(799);
        EventLoopWaits::runDueEvents();
        QVERIFY(general->didCopyDebugInfo());
        fixture.harness.clock().advance(1);
        QTRY_VERIFY(!general->didCopyDebugInfo());
    }

    void appearanceAndAccentAreStoredAsText()
    {
        SettingsFixture fixture;
        auto general = shownModel<GeneralSettingsModel>(fixture);
        QCOMPARE(general->appearanceMode(), u"system"_s);
        general->selectAppearance(u"dark"_s);
        QCOMPARE(fixture.harness.settings().text(GeneralSettingsModel::appearanceModeKey), u"dark"_s);
        general->resetAccent();
        QCOMPARE(fixture.harness.settings().text(GeneralSettingsModel::accentKey), u"#DFFE62"_s);
        QCOMPARE(general->accentPresets().size(), 10);
        general->setMenuBarDisplayMode(u"iconOnly"_s);
        QCOMPARE(fixture.harness.settings().text(GeneralSettingsModel::menuBarDisplayModeKey), u"iconOnly"_s);
    }
};

QTEST_MAIN(SettingsModelsTest)
#include "tst_settingsmodels.moc"
