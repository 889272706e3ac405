// The inbox's and the manage sheet's rules over plain values: the provider gate, filter, search
// and order, header texts, each row's badges, captions and buttons, the notices, the empty card,
// the connect cards, and the manage sheet's availability, enabling and link labels.
#include "kit/controls/HexColor.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/views/ExternalWorkAssociationTexts.h"
#include "workmanagement/views/ExternalWorkInboxRules.h"
#include "workmanagement/views/ExternalWorkRowDescription.h"
#include "workmanagement/views/IntegrationManageRules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Filter = ExternalWorkInbox::ProviderFilter;
using Flags = QHash<QString, bool>;
using State = std::optional<WorkManagementProviderState>;

Q_DECLARE_METATYPE(State)

namespace {

QUuid uid(int n)
{
    return QUuid(uint(0xF0000000 + n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

State state(
    bool connected, bool configured = true, bool enabled = true, bool callback = true, bool linking = true)
{
    WorkManagementProviderState s;
    s.connected = connected;
    s.enabled = enabled;
    s.connectConfigured = configured;
    s.callbackImplemented = callback;
    s.externalProjectLinkingEnabled = linking;
    return s;
}

WorkManagementExternalIssue issue(const QString &id, const QString &title,
    const std::optional<QString> &project = std::nullopt, const std::optional<QString> &due = std::nullopt)
{
    WorkManagementExternalIssue made;
    made.id = id;
    made.title = title;
    made.dueDate = due;
    made.url = u"https://linear.app/acme/issue/"_s + id;
    if (project)
        made.project = WorkManagementExternalIssueProject {u"p-"_s + *project, project};
    return made;
}

QStringList titles(const QList<ExternalWorkItem> &items)
{
    QStringList out;
    for (const ExternalWorkItem &item : items)
        out.append(item.issue.title);
    return out;
}

} // namespace

class ExternalWorkRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gate_data()
    {
        QTest::addColumn<Flags>("flags");
        QTest::addColumn<State>("linear");
        QTest::addColumn<State>("asana");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("cards");
        QTest::addRow("nothing loaded")
            << Flags() << State() << State() << false << QStringList {u"linear"_s, u"asana"_s};
        QTest::addRow("no flags, only Asana connected")
            << Flags() << state(false) << state(true) << true << QStringList {u"linear"_s};
        QTest::addRow("Linear connected but its flag off")
            << Flags {{u"linear_integration"_s, false}} << state(true) << state(false) << false
            << QStringList {u"asana"_s};
        QTest::addRow("Asana off, Linear not connected")
            << Flags {{u"asana_integration"_s, false}} << state(false) << state(true) << false
            << QStringList {u"linear"_s};
        QTest::addRow("both flags off")
            << Flags {{u"linear_integration"_s, false}, {u"asana_integration"_s, false}} << state(true)
            << state(true) << false << QStringList();
    }
    void gate()
    {
        QFETCH(Flags, flags);
        QFETCH(State, linear);
        QFETCH(State, asana);
        QFETCH(bool, connected);
        QFETCH(QStringList, cards);
        QCOMPARE(ExternalWorkInbox::hasConnectedProvider(flags, linear, asana), connected);
        QStringList shown;
        for (const ExternalWorkInbox::ConnectCard &card :
            ExternalWorkInbox::connectCards(flags, linear, asana, false, true))
            shown.append(workManagementProviderRawValue(card.provider));
        QCOMPARE(shown, cards);
    }

    void connectCards()
    {
        // States not loaded: both cards, both buttons off, no orange line; a member sees no
        // "Manage integrations".
        QList<ExternalWorkInbox::ConnectCard> cards
            = ExternalWorkInbox::connectCards({}, std::nullopt, std::nullopt, false, false);
        QCOMPARE(cards.size(), 2);
        for (const ExternalWorkInbox::ConnectCard &card : cards) {
            QVERIFY(!card.connectEnabled && !card.showsManage && card.notConfigured.isEmpty());
        }
        QCOMPARE(cards.at(0).title, u"Connect Linear to browse work"_s);
        QCOMPARE(cards.at(1).connectTitle, u"Connect Asana"_s);
        // Not configured: the orange line; a connection being started turns every button off.
        cards = ExternalWorkInbox::connectCards({}, state(false, false), state(false), false, true);
        QCOMPARE(cards.at(0).notConfigured, u"Linear OAuth is not configured for this environment yet."_s);
        QVERIFY(!cards.at(0).connectEnabled && cards.at(1).connectEnabled && cards.at(1).showsManage);
        cards = ExternalWorkInbox::connectCards({}, state(false), state(false), true, true);
        QVERIFY(!cards.at(0).connectEnabled && !cards.at(1).connectEnabled);
    }

    void headerTexts()
    {
        const QList<ExternalWorkItem> items = ExternalWorkInbox::allItems(
            {issue(u"1"_s, u"A"_s), issue(u"2"_s, u"B"_s)}, {issue(u"3"_s, u"C"_s)});
        QCOMPARE(ExternalWorkInbox::providerCountsText(3, 0), u"3 Linear · 0 Asana"_s);
        QCOMPARE(items.at(2).id(), u"asana-3"_s);
        // Nothing seen yet counts nothing; an item that arrived later counts once.
        QCOMPARE(ExternalWorkInbox::newItemCount(items, {}), 0);
        QCOMPARE(ExternalWorkInbox::newItemCount(items, {u"linear-1"_s, u"linear-2"_s, u"linear-9"_s}), 1);

        const QDateTime now(QDate(2026, 12, 17), QTime(15, 0), Qt::UTC);
        struct Case {
            std::optional<QDateTime> sync;
            std::optional<QDateTime> refresh;
            QString text;
        } cases[] = {
            {std::nullopt, std::nullopt, u"Not synced yet"_s},
            {std::nullopt, now.addSecs(-300), u"Synced 5 min. ago"_s},
            {now.addSecs(-7200), now.addSecs(-60), u"Synced 1 min. ago"_s},
            {now.addSecs(-30), now.addSecs(-7200), u"Synced 30 sec. ago"_s},
            {now, std::nullopt, u"Synced now"_s},
        };
        for (const Case &c : cases)
            QCOMPARE(ExternalWorkInbox::syncText(c.sync, c.refresh, now), c.text);
    }

    void chipText()
    {
        QCOMPARE(HexColor::contrastingForeground(u"#FFFFFF"), QColor(Qt::black));
        QCOMPARE(HexColor::contrastingForeground(u"#007AFF"), QColor(Qt::white));
        QCOMPARE(HexColor::contrastingForeground(u"accent"), QColor(Qt::white));
    }

    void searchAndOrder()
    {
        const QTimeZone zone = QTimeZone::utc();
        const QList<ExternalWorkItem> items = ExternalWorkInbox::allItems(
            {issue(u"1"_s, u"FOO/bar baz"_s, u"Web"_s, u"2024-05-02"_s),
                issue(u"2"_s, u"Other"_s, std::nullopt), issue(u"3"_s, u"Third"_s, std::nullopt, u""_s),
                issue(u"4"_s, u"Fourth"_s, std::nullopt, u"soon"_s),
                issue(u"5"_s, u"Fifth"_s, std::nullopt, u"2024-04-30"_s)},
            {issue(u"6"_s, u"Asana item"_s)});
        const ExternalWorkMatches none;
        QCOMPARE(titles(ExternalWorkInbox::visibleItems(items, Filter::All, u"  Foo–Bar!! "_s, none, zone)),
            QStringList {u"FOO/bar baz"_s});
        QCOMPARE(titles(ExternalWorkInbox::visibleItems(items, Filter::All, u"asana"_s, none, zone)),
            QStringList {u"Asana item"_s});
        QCOMPARE(titles(ExternalWorkInbox::visibleItems(items, Filter::All, u"!!–?"_s, none, zone)),
            (QStringList {
                u"Fifth"_s, u"FOO/bar baz"_s, u"Other"_s, u"Third"_s, u"Fourth"_s, u"Asana item"_s}));
        QCOMPARE(titles(ExternalWorkInbox::visibleItems(items, Filter::Asana, QString(), none, zone)),
            QStringList {u"Asana item"_s});
        // Unmapped leaves out what is linked or mapped, nothing else.
        ExternalWorkMatches matches;
        matches.linkedTasks.insert(u"linear-1"_s, nullptr);
        matches.linkedProjects.insert(u"linear-2"_s, nullptr);
        matches.candidates.insert(u"linear-3"_s, {nullptr});
        QCOMPARE(
            ExternalWorkInbox::visibleItems(items, Filter::Unmapped, QString(), matches, zone).size(), 4);
    }

    void emptyMessages()
    {
        struct Case {
            QString search;
            Filter filter;
            std::optional<QString> scope;
            QString title;
            QString message;
        } cases[] = {
            {u"   "_s, Filter::Asana, std::nullopt, u"No external work returned"_s,
                u"Assign an incomplete task to yourself in Asana, then refresh."_s},
            {u"x"_s, Filter::Unmapped, std::nullopt, u"No matching external work"_s,
                u"Try a task title, issue key, project name, provider, or status."_s},
            {QString(), Filter::Linear, std::nullopt, u"No external work returned"_s,
                u"Try switching Linear scope, or assign an issue to yourself in Linear."_s},
            {QString(), Filter::Unmapped, std::nullopt, u"No external work returned"_s,
                u"Everything visible is already linked or mapped. Use Manage Sources if you need to edit project maps."_s},
            {QString(), Filter::All, std::nullopt, u"No external work returned"_s,
                u"Assign work to yourself in Asana or Linear, then refresh this inbox. Linear scope is currently Assigned to me."_s},
            {QString(), Filter::All, u"Website · Engineering"_s, u"No external work returned"_s,
                u"Assign work to yourself in Asana or Linear, then refresh this inbox. Linear scope is currently Website · Engineering."_s},
        };
        for (const Case &c : cases) {
            QCOMPARE(ExternalWorkInbox::emptyTitle(c.search), c.title);
            QCOMPARE(ExternalWorkInbox::emptyMessage(c.search, c.filter, c.scope), c.message);
        }
        QCOMPARE(ExternalWorkInbox::emptyIcon(u"  "_s), u"tray"_s);
        QCOMPARE(ExternalWorkInbox::emptyIcon(u"x"_s), u"magnifying-glass"_s);
    }

    void notices()
    {
        using ExternalWorkAssociationTexts::imported;
        const auto linear = WorkManagementProvider::Linear;
        const auto asana = WorkManagementProvider::Asana;
        QCOMPARE(imported(linear, false, false, false), u"Imported Linear issue as a Velto task."_s);
        QCOMPARE(imported(linear, false, true, false), u"Imported Linear issue and started timer."_s);
        QCOMPARE(imported(asana, false, false, false), u"Imported Asana task as a Velto task."_s);
        QCOMPARE(imported(asana, false, true, false), u"Imported Asana task and started timer."_s);
        QCOMPARE(imported(asana, true, false, false), u"Reused linked task as a Velto task."_s);
        QCOMPARE(imported(linear, true, true, false), u"Reused linked task and started timer."_s);
        QCOMPARE(ExternalWorkInbox::connectOpenedNotice(linear),
            u"Linear authorization opened in your browser. Return to Velto after approving access."_s);
    }

    void rows()
    {
        std::unique_ptr<ModelContainer> container = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = container->mainContext();
        Client *client = context.insert(Client::make({.supabaseId = uid(1), .name = u"Northwind Studio"_s}));
        Project *website = context.insert(
            Project::make({.supabaseId = uid(2), .name = u"Website Redesign"_s, .client = client}));
        Project *brand = context.insert(Project::make({.supabaseId = uid(3), .name = u"Brand Refresh"_s}));
        Project *archived = context.insert(
            Project::make({.supabaseId = uid(4), .name = u"Old"_s, .isArchived = true, .client = client}));
        TaskItem *linkedTask = context.insert(TaskItem::make({.name = u"T"_s, .project = archived}));

        ExternalWorkMatches matches;
        matches.linkedTasks.insert(u"linear-linked"_s, linkedTask);
        matches.linkedProjects.insert(u"linear-mapped"_s, brand);
        matches.candidates.insert(u"linear-inferred"_s, {website});
        const QDateTime now(QDate(2030, 1, 5), QTime(10, 0), Qt::UTC);
        ExternalWorkRowInputs in;
        in.matches = &matches;
        in.hasLinkableProjects = true;
        in.managesWorkspace = true;
        in.now = now;
        in.zone = QTimeZone::utc();

        const auto describe
            = [&](const QString &id, const std::optional<QString> &project = u"Mobile App"_s) {
                  WorkManagementExternalIssue made = issue(id, u"Title"_s, project);
                  made.identifier = u"ENG-1"_s;
                  made.state = WorkManagementExternalIssueState {u"In Progress"_s};
                  made.dueDate = u"2030-01-05T09:00:00Z"_s;
                  return ExternalWorkRows::describe({WorkManagementProvider::Linear, made}, in);
              };
        struct Expect {
            QString id;
            QString linkBadge;
            QString target;
            QString caption;
            QString importTitle;
            bool importEnabled;
        } cases[] = {
            {u"linked"_s, u"Already linked"_s, u"Already linked"_s, u"Existing Velto task"_s, u"Linked"_s,
                false},
            {u"mapped"_s, u"Mapped to Brand Refresh"_s, u"Brand Refresh"_s, u"Uses saved map"_s, u"Import"_s,
                true},
            {u"inferred"_s, u"Inferred Northwind Studio · Website Redesign"_s,
                u"Northwind Studio · Website Redesign"_s, u"Inferred from Linear project name"_s, u"Import"_s,
                true},
            {u"ask"_s, QString(), u"Choose Velto client and project"_s, u"Will ask before import"_s,
                u"Choose Project"_s, true},
        };
        for (const Expect &c : cases) {
            const ExternalWorkRow row = describe(c.id);
            QCOMPARE(row.title, u"ENG-1 · Title"_s);
            QCOMPARE(row.badges.mid(0, 3),
                (QList<ExternalWorkBadge> {{u"Linear"_s, u"purple"_s}, {u"In Progress"_s, u"secondary"_s},
                    {u"Mobile App"_s, u"blue"_s}}));
            QVERIFY(row.badges.at(3).text.startsWith(u"Overdue · "_s));
            QCOMPARE(row.badges.at(3).tone, u"red"_s);
            QCOMPARE(row.badges.size() > 4 ? row.badges.at(4).text : QString(), c.linkBadge);
            QCOMPARE(row.targetText, c.target);
            QCOMPARE(row.caption, c.caption);
            QCOMPARE(row.importTitle, c.importTitle);
            QCOMPARE(row.importEnabled, c.importEnabled);
            QVERIFY(row.timerEnabled && !row.mapMode);
            QCOMPARE(row.openURL, u"https://linear.app/acme/issue/"_s + c.id);
        }
        // A fallback chosen: the asking row takes it.
        in.fallback = brand;
        ExternalWorkRow row = describe(u"ask"_s);
        QCOMPARE(row.caption, u"Uses selected fallback"_s);
        QCOMPARE(row.importTitle, u"Import"_s);
        QVERIFY(!row.targetNeedsChoice);
        in.fallback = nullptr;

        // Unmapped: owners map the source project; a member keeps the import buttons.
        in.filter = Filter::Unmapped;
        row = describe(u"ask"_s);
        QVERIFY(row.mapMode && row.mapEnabled);
        QCOMPARE(row.caption, u"Choose a Velto project to save this source map"_s);
        in.managesWorkspace = false;
        row = describe(u"ask"_s);
        QVERIFY(!row.mapMode && row.importEnabled);
        QCOMPARE(row.caption, u"Choose a Velto project to save this source map"_s);
        in.managesWorkspace = true;
        row = describe(u"ask"_s, std::nullopt);
        QVERIFY(!row.mapMode);
        QCOMPARE(row.externalProjectText, u"No Linear project"_s);
        QCOMPARE(row.badges.size(), 3);
        in.filter = Filter::All;

        // Another row imports: every import button waits, only that row spins; Open stays.
        in.activeItemId = u"linear-mapped"_s;
        row = describe(u"inferred"_s);
        QVERIFY(!row.importEnabled && !row.timerEnabled && !row.running && !row.openURL.isEmpty());
        QVERIFY(describe(u"mapped"_s).running);
        in.activeItemId.reset();
        in.hasLinkableProjects = false;
        QVERIFY(!describe(u"inferred"_s).timerEnabled);

        // Only web addresses open.
        WorkManagementExternalIssue local = issue(u"x"_s, u"Local"_s);
        local.url = u"file:///etc/passwd"_s;
        QVERIFY(ExternalWorkRows::describe({WorkManagementProvider::Asana, local}, in).openURL.isEmpty());
        local.url = u"javascript:alert(1)"_s;
        QVERIFY(ExternalWorkRows::describe({WorkManagementProvider::Asana, local}, in).openURL.isEmpty());
    }

    void manageSheetRules()
    {
        using namespace IntegrationManageRules;
        const auto linear = WorkManagementProvider::Linear;
        struct Case {
            State state;
            QString notice;
            bool connect;
        } cases[] = {
            {std::nullopt, QString(), false},
            {state(false, true, false), u"Linear is temporarily unavailable for this workspace."_s, false},
            {state(false, false),
                u"Linear OAuth is not configured for this environment yet. Add the provider client ID, client secret, and redirect URI before connecting."_s,
                false},
            {state(false, true, true, false),
                u"Linear OAuth callback support is not available in this build yet."_s, false},
            {state(false, true, true, true, false),
                u"External project mapping is temporarily unavailable for this workspace."_s, true},
            {state(true), QString(), true},
        };
        for (const Case &c : cases) {
            QCOMPARE(availabilityMessage(c.state, linear).value_or(QString()), c.notice);
            QCOMPARE(canConnect(c.state, false), c.connect);
            QVERIFY(!canConnect(c.state, true));
        }
        QVERIFY(canSaveProjectMap(true, true, state(true), false));
        QVERIFY(!canSaveProjectMap(false, true, state(true), false));
        QVERIFY(!canSaveProjectMap(true, false, state(true), false));
        QVERIFY(!canSaveProjectMap(true, true, state(true, true, true, true, false), false));
        QVERIFY(!canSaveProjectMap(true, true, state(true), true));
        QVERIFY(!canSaveProjectMap(true, true, std::nullopt, false));

        QCOMPARE(accountLine(state(true), linear), u"No Linear account connected."_s);
        WorkManagementProjectLink link;
        link.veltoProjectId = uid(7);
        link.externalProjectId = u"asana-9"_s;
        QCOMPARE(linkAppProjectLabel(link, {{uid(7), u"Website"_s}}), u"Website"_s);
        QCOMPARE(linkAppProjectLabel(link, {}), uid(7).toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(linkExternalProjectLabel(link), u"asana-9"_s);
        QCOMPARE(linkExternalProjectCaption(link, WorkManagementProvider::Asana), u"Asana project"_s);
        link.externalProjectName = u"Marketing"_s;
        link.externalParentName = u"Growth"_s;
        QCOMPARE(linkExternalProjectLabel(link), u"Marketing"_s);
        QCOMPARE(linkExternalProjectCaption(link, WorkManagementProvider::Asana), u"Growth"_s);

        WorkManagementExternalProject project {u"p"_s, u"Website"_s, std::nullopt, std::nullopt};
        QCOMPARE(project.optionLabel(), u"Website"_s);
        project.state = u"started"_s;
        QCOMPARE(project.optionLabel(), u"Website · started"_s);
        project.teams = WorkManagementExternalTeamList {{{u"t"_s, QString(), std::nullopt}}};
        QCOMPARE(project.optionLabel(), u"Website · started"_s);
        project.teams = WorkManagementExternalTeamList {{{u"t"_s, u"Engineering"_s, std::nullopt}}};
        QCOMPARE(project.optionLabel(), u"Website · Engineering"_s);
    }
};

QTEST_GUILESS_MAIN(ExternalWorkRulesTest)
#include "tst_externalworkrules.moc"
