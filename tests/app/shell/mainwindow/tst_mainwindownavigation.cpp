// Where the main window goes: the header action of each screen, the palette's sections, and
// the answers to navigation requests, with the role rule for owners' sections.
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using OptionalItem = std::optional<SidebarItem>;
using OptionalRole = std::optional<UserRole>;
Q_DECLARE_METATYPE(OptionalItem)
Q_DECLARE_METATYPE(OptionalRole)

namespace {

/// A navigation over a notification centre that records what it posts.
struct Fixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    ManualClock clock {QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc())};
    NotificationCenter center;
    MainWindowNavigation navigation {&center, &settings, &clock};
    QList<AppNotification> posted;
    std::vector<NotificationObservation> observations;

    explicit Fixture(OptionalRole role)
    {
        navigation.setUserRole(role);
        for (const QString &name :
            {AppNotificationName::clearTaskFilters, AppNotificationName::clientsProjectNavigationRequest}) {
            observations.push_back(
                center.observe(name, &center, [this](const AppNotification &n) { posted.append(n); }));
        }
    }

    QStringList postedNames() const
    {
        QStringList names;
        for (const AppNotification &n : posted)
            names.append(n.name);
        return names;
    }
};

} // namespace

class MainWindowNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerActionPerScreen_data()
    {
        QTest::addColumn<OptionalItem>("screen");
        QTest::addColumn<OptionalRole>("role");
        QTest::addColumn<WorkspaceSection>("section");
        QTest::addColumn<QString>("title"); // empty: no action
        QTest::addColumn<QString>("posts");
        QTest::addColumn<QString>("key");

        const auto members = WorkspaceSection::Members;
        const OptionalRole owner = UserRole::Owner, admin = UserRole::Admin, member = UserRole::Member;
        QTest::addRow("no selection is Tracking")
            << OptionalItem() << member << members << u"Add Task"_s << u"requestNewTask"_s << u"Ctrl+N"_s;
        QTest::addRow("reports") << OptionalItem(SidebarItem::AiReports) << member << members
                                 << u"Generate Report"_s << u"requestAIReportGeneration"_s
                                 << u"Ctrl+Shift+R"_s;
        QTest::addRow("clients, admin") << OptionalItem(SidebarItem::Clients) << admin << members
                                        << u"Add Client"_s << u"requestNewClient"_s << u"Ctrl+N"_s;
        QTest::addRow("clients, member")
            << OptionalItem(SidebarItem::Clients) << member << members << QString() << QString() << QString();
        QTest::addRow("clients, role unknown") << OptionalItem(SidebarItem::Clients) << OptionalRole()
                                               << members << QString() << QString() << QString();
        QTest::addRow("invoices") << OptionalItem(SidebarItem::Invoices) << owner << members
                                  << u"Add Invoice"_s << u"requestNewInvoice"_s << u"Ctrl+N"_s;
        QTest::addRow("workspace members") << OptionalItem(SidebarItem::Team) << owner << members
                                           << u"Invite"_s << u"requestTeamInvite"_s << u"Ctrl+I"_s;
        QTest::addRow("workspace integrations")
            << OptionalItem(SidebarItem::Team) << owner << WorkspaceSection::Integrations << QString()
            << QString() << QString();
        for (SidebarItem none : {SidebarItem::CategoryReview, SidebarItem::Summary, SidebarItem::ExternalWork,
                 SidebarItem::Estimates}) {
            QTest::addRow("%s", qPrintable(SidebarItems::rawValue(none)))
                << OptionalItem(none) << owner << members << QString() << QString() << QString();
        }
    }

    void headerActionPerScreen()
    {
        QFETCH(OptionalItem, screen);
        QFETCH(OptionalRole, role);
        QFETCH(WorkspaceSection, section);
        QFETCH(QString, title);
        QFETCH(QString, posts);
        QFETCH(QString, key);
        Fixture f(role);
        f.navigation.setSidebarSelection(screen);
        f.navigation.setWorkspaceSection(section);
        QStringList run;
        auto observation = f.center.observe(posts.isEmpty() ? u"requestNewTask"_s : posts, &f.center,
            [&run](const AppNotification &n) { run.append(n.name); });

        const std::optional<WorkspaceHeaderAction> action = f.navigation.headerAction();
        QCOMPARE(action.has_value(), !title.isEmpty());
        f.navigation.runHeaderAction();
        if (!action) {
            QVERIFY(run.isEmpty());
            return;
        }
        QCOMPARE(action->title, title);
        QCOMPARE(action->key.toString(QKeySequence::PortableText), key);
        // The badge and the help write the key as every other shortcut text does.
        QCOMPARE(action->shortcut, action->key.toString(QKeySequence::NativeText));
        QVERIFY(action->help.endsWith(u" ("_s + action->shortcut + u")"_s));
        // The action of a screen this version lacks shows, disabled with the reason, and posts nothing.
        if (!action->unavailableReason.isEmpty()) {
            QVERIFY(action->unavailableReason.contains(u"isn't available"_s));
            QVERIFY(run.isEmpty());
            return;
        }
        QCOMPARE(run, QStringList {posts});
    }

    void titlesAndAssistantContext()
    {
        Fixture f(UserRole::Owner);
        f.navigation.setSidebarSelection(std::nullopt);
        QCOMPARE(f.navigation.screenTitle(), u"Tracking"_s);
        QVERIFY(f.navigation.screenDescription().startsWith(u"Tracking screen with current timer"_s));
        QVariantMap context = f.navigation.assistantContext();
        QCOMPARE(context.value(u"sidebarItem"_s), u"Tracking"_s);
        QVERIFY(!context.contains(u"workspaceSection"_s));

        f.navigation.setSidebarSelection(SidebarItem::Team);
        f.navigation.setWorkspaceSection(WorkspaceSection::Integrations);
        context = f.navigation.assistantContext();
        QCOMPARE(context.value(u"screenTitle"_s), u"Workspace"_s);
        QCOMPARE(context.value(u"sidebarItem"_s), u"Workspace"_s);
        QCOMPARE(context.value(u"workspaceSection"_s), u"Integrations"_s);
        QCOMPARE(context.value(u"detail"_s),
            u"Workspace area for members, invitations, roles, integrations, and external work management. "
            u"General "
            "app settings include Timer, Calendar, Billing/Invoice, AI, Shortcuts, and Backup tabs."_s);
    }

    void clientsBreadcrumbNeedsAProject()
    {
        Fixture f(UserRole::Owner);
        f.navigation.setSidebarSelection(SidebarItem::Clients);
        f.settings.setValue(MainWindowNavigation::clientsBreadcrumbClientKey, u"Acme"_s);
        QVERIFY(!f.navigation.showsClientsBreadcrumb());
        f.settings.setValue(MainWindowNavigation::clientsBreadcrumbProjectKey, u"Website"_s);
        QVERIFY(f.navigation.showsClientsBreadcrumb());
        f.navigation.setSidebarSelection(SidebarItem::Tracking);
        QVERIFY(!f.navigation.showsClientsBreadcrumb());
    }

    void paletteSections_data()
    {
        QTest::addColumn<OptionalRole>("role");
        QTest::addColumn<QVariantMap>("flags");
        QTest::addColumn<QStringList>("expected");
        const QStringList all {u"Tracking"_s, u"Rules"_s, u"Summary"_s, u"External Work"_s, u"Reports"_s,
            u"Clients"_s, u"Estimates"_s, u"Invoices"_s, u"Workspace"_s};
        QStringList withoutExternal = all;
        withoutExternal.removeAll(u"External Work"_s);
        const QStringList memberItems {
            u"Tracking"_s, u"Rules"_s, u"Summary"_s, u"External Work"_s, u"Reports"_s, u"Clients"_s};

        QTest::addRow("owner, no flags") << OptionalRole(UserRole::Owner) << QVariantMap() << all;
        QTest::addRow("admin, picker on")
            << OptionalRole(UserRole::Admin) << QVariantMap {{u"external_task_picker"_s, true}} << all;
        QTest::addRow("owner, picker off")
            << OptionalRole(UserRole::Owner) << QVariantMap {{u"external_task_picker"_s, false}}
            << withoutExternal;
        QTest::addRow("member") << OptionalRole(UserRole::Member) << QVariantMap() << memberItems;
        QTest::addRow("role not known yet") << OptionalRole() << QVariantMap() << memberItems;
    }

    void paletteSections()
    {
        QFETCH(OptionalRole, role);
        QFETCH(QVariantMap, flags);
        QFETCH(QStringList, expected);
        Fixture f(role);
        QHash<QString, bool> flagHash;
        for (auto it = flags.begin(); it != flags.end(); ++it)
            flagHash.insert(it.key(), it.value().toBool());
        f.navigation.setReleaseFlags(flagHash);
        QStringList titles;
        for (SidebarItem item : f.navigation.commandPaletteItems())
            titles.append(SidebarItems::rawValue(item));
        QCOMPARE(titles, expected);
    }

    void navigationRequests_data()
    {
        QTest::addColumn<OptionalRole>("role");
        QTest::addColumn<QVariant>("object");
        QTest::addColumn<OptionalItem>("selected");
        QTest::addColumn<bool>("searchCleared");
        QTest::addColumn<QStringList>("posted");

        const QUuid client = QUuid::fromString(u"c0000000-0000-4000-8000-000000000001"_s);
        const QUuid project = QUuid::fromString(u"b0000000-0000-4000-8000-000000000002"_s);
        const OptionalRole member = UserRole::Member;
        const OptionalRole owner = UserRole::Owner;
        const QStringList cleared {u"clearTaskFilters"_s};
        const QStringList clearedAndOpened {u"clearTaskFilters"_s, u"clientsProjectNavigationRequest"_s};
        auto palette = [](SidebarItem item, std::optional<QUuid> c = {}, std::optional<QUuid> p = {}) {
            return QVariant::fromValue(CommandPaletteNavigationRequest {item, c, p});
        };

        QTest::addRow("bare section") << member << QVariant::fromValue(SidebarItem::Summary)
                                      << OptionalItem(SidebarItem::Summary) << false << QStringList();
        QTest::addRow("member's bare invoices")
            << member << QVariant::fromValue(SidebarItem::Invoices) << OptionalItem(SidebarItem::Tracking)
            << false << QStringList();
        QTest::addRow("owner's bare invoices")
            << owner << QVariant::fromValue(SidebarItem::Invoices) << OptionalItem(SidebarItem::Invoices)
            << false << QStringList();
        QTest::addRow("text instead of a section")
            << owner << QVariant(u"Invoices"_s) << OptionalItem(SidebarItem::Tracking) << false
            << QStringList();
        QTest::addRow("member's palette estimates")
            << member << palette(SidebarItem::Estimates) << OptionalItem(SidebarItem::Tracking) << false
            << QStringList();
        QTest::addRow("unknown role's palette workspace")
            << OptionalRole() << palette(SidebarItem::Team) << OptionalItem(SidebarItem::Tracking) << false
            << QStringList();
        QTest::addRow("palette summary") << member << palette(SidebarItem::Summary)
                                         << OptionalItem(SidebarItem::Summary) << true << cleared;
        QTest::addRow("member's palette project")
            << member << palette(SidebarItem::Clients, client, project) << OptionalItem(SidebarItem::Clients)
            << true << clearedAndOpened;
    }

    void navigationRequests()
    {
        QFETCH(OptionalRole, role);
        QFETCH(QVariant, object);
        QFETCH(OptionalItem, selected);
        QFETCH(bool, searchCleared);
        QFETCH(QStringList, posted);
        Fixture f(role);
        f.navigation.setTaskSearchText(u"design"_s);

        f.navigation.navigate({AppNotificationName::navigateToSidebarItem, object, {}});
        QCOMPARE(f.navigation.sidebarSelection(), selected);
        QCOMPARE(f.navigation.taskSearchText().isEmpty(), searchCleared);
        f.clock.advance(MainWindowNavigation::clientsTargetDelayMs);
        QCoreApplication::processEvents();
        QCOMPARE(f.postedNames(), posted);
    }

    void paletteClientsTargetFollowsAfterATenthOfASecond_data()
    {
        QTest::addColumn<std::optional<QUuid>>("clientId");
        QTest::addColumn<std::optional<QUuid>>("projectId");
        QTest::addColumn<ClientsProjectNavigationTarget>("target");
        const QUuid client = QUuid::fromString(u"c0000000-0000-4000-8000-000000000001"_s);
        const QUuid project = QUuid::fromString(u"b0000000-0000-4000-8000-000000000002"_s);
        QTest::addRow("project and client") << std::optional(client) << std::optional(project)
                                            << ClientsProjectNavigationTarget::project(project);
        QTest::addRow("client only") << std::optional(client) << std::optional<QUuid>()
                                     << ClientsProjectNavigationTarget::client(client);
        QTest::addRow("neither") << std::optional<QUuid>() << std::optional<QUuid>()
                                 << ClientsProjectNavigationTarget::clients();
    }

    void paletteClientsTargetFollowsAfterATenthOfASecond()
    {
        QFETCH(std::optional<QUuid>, clientId);
        QFETCH(std::optional<QUuid>, projectId);
        QFETCH(ClientsProjectNavigationTarget, target);
        Fixture f(UserRole::Member);
        f.navigation.openFromPalette({SidebarItem::Clients, clientId, projectId});
        QCOMPARE(f.postedNames(), QStringList {u"clearTaskFilters"_s});
        f.clock.advance(MainWindowNavigation::clientsTargetDelayMs - 1);
        QCoreApplication::processEvents();
        QCOMPARE(f.posted.size(), 1);
        f.clock.advance(1);
        QCoreApplication::processEvents();
        QCOMPARE(f.posted.size(), 2);
        QCOMPARE(f.posted.last().objectAs<ClientsProjectNavigationTarget>(), std::optional(target));
    }

    void workspaceSectionRequestsNeedAnOwnerOrAdmin()
    {
        for (const OptionalRole &role :
            {OptionalRole(UserRole::Member), OptionalRole(), OptionalRole(UserRole::Admin)}) {
            Fixture f(role);
            f.navigation.navigateToWorkspaceSection({AppNotificationName::navigateToWorkspaceSection,
                QVariant::fromValue(WorkspaceSection::Integrations), {}});
            const bool allowed = role == UserRole::Admin;
            QCOMPARE(f.navigation.sidebarSelection(),
                OptionalItem(allowed ? SidebarItem::Team : SidebarItem::Tracking));
            QCOMPARE(f.navigation.workspaceSection(),
                allowed ? WorkspaceSection::Integrations : WorkspaceSection::Members);
        }
        Fixture f(UserRole::Owner);
        f.navigation.navigateToWorkspaceSection(
            {AppNotificationName::navigateToWorkspaceSection, QVariant(2), {}});
        QCOMPARE(f.navigation.sidebarSelection(), OptionalItem(SidebarItem::Tracking));
    }

    void newDataReturnsToTracking()
    {
        Fixture f(UserRole::Owner);
        f.navigation.setSidebarSelection(SidebarItem::Clients);
        f.navigation.setTaskSearchText(u"website"_s);
        f.navigation.setSelectedTaskId(QUuid::createUuid());
        f.navigation.resetForNewData();
        QCOMPARE(f.navigation.sidebarSelection(), OptionalItem(SidebarItem::Tracking));
        QVERIFY(f.navigation.taskSearchText().isEmpty());
        QVERIFY(!f.navigation.selectedTaskId());
        QCOMPARE(f.postedNames(), QStringList {u"clearTaskFilters"_s});
    }
};

QTEST_MAIN(MainWindowNavigationTest)
#include "tst_mainwindownavigation.moc"
