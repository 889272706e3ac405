// The palette's pure rules: due-date texts, the link read from a task's note, the actions'
// identities and texts, navigation scores and the ranking of external work.
#include "TimerFixture.h"
#include "tracking/views/palette/CommandPaletteActionLists.h"
#include "tracking/views/palette/CommandPaletteDueDate.h"
#include "tracking/views/palette/CommandPaletteExternalWork.h"
#include "tracking/views/palette/CommandPaletteLists.h"
#include "tracking/views/palette/CommandPaletteRowTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ActionKind = CommandPaletteActionEntry::Kind;

namespace {

const QTimeZone utc = QTimeZone::utc();

CommandPaletteExternalWorkItem item(WorkManagementProvider provider, const QString &id, const QString &title,
    std::optional<QString> identifier = {}, std::optional<QString> projectName = {},
    std::optional<QString> due = {})
{
    CommandPaletteExternalWorkItem result;
    result.provider = provider;
    result.issue.id = id;
    result.issue.title = title;
    result.issue.identifier = identifier;
    result.issue.dueDate = due;
    if (projectName)
        result.issue.project = WorkManagementExternalIssueProject {u"p-"_s + id, projectName};
    return result;
}

QStringList titles(const QList<CommandPaletteExternalWorkItem> &items)
{
    QStringList result;
    for (const auto &i : items)
        result.append(i.issue.title);
    return result;
}

} // namespace

class CommandPaletteTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueText_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime morning(QDate(2026, 12, 15), QTime(10, 0), utc);
        QTest::addRow("plain date, on its day") << u"2026-12-15"_s << morning << u"Due today"_s;
        QTest::addRow("plain date, its last minute")
            << u"2026-12-15"_s << QDateTime(QDate(2026, 12, 15), QTime(23, 59), utc) << u"Due today"_s;
        QTest::addRow("plain date, the day before")
            << u"2026-12-15"_s << morning.addDays(-1) << u"Due tomorrow"_s;
        QTest::addRow("plain date, the day after")
            << u"2026-12-15"_s << QDateTime(QDate(2026, 12, 16), QTime(0, 0, 1), utc)
            << u"Overdue · Dec 15, 2026"_s;
        QTest::addRow("instant in an hour") << u"2026-12-15T11:00:00Z"_s << morning << u"Due today"_s;
        QTest::addRow("instant with fraction, past")
            << u"2026-12-14T09:00:00.250Z"_s << morning << u"Overdue · Dec 14, 2026"_s;
        QTest::addRow("five days ahead") << u"2026-12-20"_s << morning << u"Due in 5 days"_s;
        QTest::addRow("unreadable") << u"next week"_s << morning << u""_s;
        QTest::addRow("empty") << u""_s << morning << u""_s;
    }
    void dueText()
    {
        QFETCH(QString, due);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        const std::optional<QString> text
            = CommandPaletteDueDate::text(due, now, utc, QLocale(QLocale::English));
        QCOMPARE(text.value_or(QString()), expected);
    }

    void importedLinkFromNote_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("url");
        QTest::addRow("capital L, words after")
            << u"Imported from Linear: https://linear.app/x/ENG-1 more words"_s << u"linear"_s
            << u"https://linear.app/x/ENG-1"_s;
        QTest::addRow("both markers: asana first")
            << u"Imported from linear: https://l.example/1\nImported from asana: https://a.example/2"_s
            << u"asana"_s << u"https://a.example/2"_s;
        QTest::addRow("marker without address") << u"Imported from linear:   "_s << u""_s << u""_s;
        QTest::addRow("bare host") << u"Imported from linear: linear.app/x"_s << u""_s << u""_s;
        QTest::addRow("file address") << u"Imported from linear: file:///etc/passwd"_s << u""_s << u""_s;
        QTest::addRow("own scheme") << u"Imported from asana: velto://timer/start"_s << u""_s << u""_s;
        QTest::addRow("smb share, then a web one")
            << u"Imported from asana: smb://host/share\nImported from linear: http://l.example/3"_s
            << u"linear"_s << u"http://l.example/3"_s;
    }
    void importedLinkFromNote()
    {
        QFETCH(QString, note);
        QFETCH(QString, provider);
        QFETCH(QString, url);
        TimerFixture f;
        f.openStore();
        TaskItem::Values values;
        values.name = u"Task"_s;
        values.note = note;
        TaskItem *task = f.context().insert(TaskItem::make(values));
        const auto link = CommandPaletteActionLists::importedExternalLink(*task);
        QCOMPARE(link ? CommandPaletteExternalWorkItem::rawValue(link->provider) : QString(), provider);
        QCOMPARE(link ? link->url.toString() : QString(), url);
    }

    void actionTexts()
    {
        TimerFixture f;
        f.openStore();
        Client::Values clientValues;
        clientValues.name = u"Acme"_s;
        Client *acme = f.context().insert(Client::make(clientValues));
        Project::Values projectValues;
        projectValues.name = u"Web"_s;
        Project *web = f.context().insert(Project::make(projectValues));
        Project::Values soloValues;
        soloValues.name = u"Solo"_s;
        soloValues.client = acme;
        Project *withClient = f.context().insert(Project::make(soloValues));
        f.context().save(u"test"_s);
        TaskItem::Values taskValues;
        taskValues.name = u"Build"_s;
        taskValues.project = web;
        TaskItem *task = f.context().insert(TaskItem::make(taskValues));
        TaskItem::Values bareValues;
        bareValues.name = u"Bare"_s;
        TaskItem *bare = f.context().insert(TaskItem::make(bareValues));
        f.context().save(u"test"_s);
        const QString id = task->id().toString(QUuid::WithoutBraces).toUpper();
        const QUrl url(u"https://app.asana.com/0/1"_s);
        const auto noProject = item(WorkManagementProvider::Linear, u"42"_s, u"Fix"_s);

        struct Case {
            CommandPaletteActionEntry action;
            QString id;
            QString title;
            QString subtitle;
            QString tint;
        };
        const QList<Case> cases {
            {CommandPaletteActionEntry::forTask(ActionKind::StartTask, *task), u"start-task-"_s + id,
                u"Start Timer"_s, u"Web"_s, u"green"_s},
            {CommandPaletteActionEntry::forTask(ActionKind::StopTimer, *bare),
                u"stop-timer-"_s + bare->id().toString(QUuid::WithoutBraces).toUpper(), u"Stop Timer"_s,
                u""_s, u"#007AFF"_s},
            {CommandPaletteActionEntry::taskLink(
                 ActionKind::OpenTaskExternal, *task, WorkManagementProvider::Asana, url),
                u"open-task-external-asana-"_s + id, u"Open in Asana"_s, u"Open the linked source task"_s,
                u"pink"_s},
            {CommandPaletteActionEntry::taskLink(
                 ActionKind::CopyTaskExternalURL, *task, WorkManagementProvider::Asana, url),
                u"copy-task-external-asana-"_s + id, u"Copy Asana Task URL"_s, u"Copy the Asana task link"_s,
                u"pink"_s},
            {CommandPaletteActionEntry::forItem(ActionKind::OpenExternalWork, noProject, url),
                u"open-external-linear-42"_s, u"Open in Linear"_s, u"Linear"_s, u"purple"_s},
            {CommandPaletteActionEntry::link(noProject, true), u"link-external-project-start-linear-42"_s,
                u"Choose Project & Start Timer"_s, u"Map this source project first"_s, u"purple"_s},
            {CommandPaletteActionEntry::link(noProject, false), u"link-external-project-import-linear-42"_s,
                u"Choose Project & Import"_s, u"Map this source project first"_s, u"purple"_s},
            {CommandPaletteActionEntry::openProject(*withClient),
                u"open-project-"_s + withClient->id().toString(QUuid::WithoutBraces).toUpper(),
                u"Open Velto Project"_s, u"Acme · Solo"_s, u"blue"_s},
        };
        for (const Case &c : cases) {
            QCOMPARE(c.action.id(), c.id);
            QCOMPARE(c.action.title(), c.title);
            QCOMPARE(c.action.subtitle().value_or(QString()), c.subtitle);
            QCOMPARE(c.action.tint(), c.tint);
        }
    }

    void navigationScore_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList all {u"Tracking"_s, u"Rules"_s, u"Summary"_s, u"External Work"_s, u"Reports"_s,
            u"Clients"_s, u"Invoices"_s, u"Workspace"_s};
        QTest::addRow("prefix") << u"cl"_s << QStringList {u"Clients"_s};
        QTest::addRow("keyword") << u"team"_s << QStringList {u"Workspace"_s};
        QTest::addRow("two keywords keep sidebar order")
            << u"billing report"_s << QStringList {u"Reports"_s, u"Invoices"_s};
        QTest::addRow("a blank matches all") << u" "_s << all;
        QTest::addRow("nothing") << u"zzz"_s << QStringList {};
    }
    void navigationScore()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<SidebarItem> visible {SidebarItem::Tracking, SidebarItem::CategoryReview,
            SidebarItem::Summary, SidebarItem::ExternalWork, SidebarItem::AiReports, SidebarItem::Clients,
            SidebarItem::Invoices, SidebarItem::Team};
        QStringList names;
        for (SidebarItem i : CommandPaletteLists::matchingNavigationItems(visible, query))
            names.append(SidebarItems::rawValue(i));
        QCOMPARE(names, expected);
        QCOMPARE(CommandPaletteLists::navigationScore(SidebarItem::Clients, u"clients"_s), 10000);
    }

    void externalRanking()
    {
        using P = WorkManagementProvider;
        const QList<CommandPaletteExternalWorkItem> candidates {
            item(P::Linear, u"1"_s, u"Later"_s, u"ENG-1"_s, {}, u"2026-12-30"_s),
            item(P::Linear, u"2"_s, u"Undated"_s),
            item(P::Asana, u"3"_s, u"Sooner"_s, {}, u"Website"_s, u"2026-12-18"_s),
            item(P::Linear, u"4"_s, u"ABD"_s),
            item(P::Linear, u"5"_s, u"abc"_s),
            item(P::Linear, u"6"_s, u"Broken date"_s, {}, {}, u"soon"_s),
        };
        // No query: dated first by date, the rest in candidate order.
        QCOMPARE(titles(CommandPaletteExternalWork::matchingItems(candidates, u"  "_s, 25, utc)),
            (QStringList {u"Sooner"_s, u"Later"_s, u"Undated"_s, u"ABD"_s, u"abc"_s, u"Broken date"_s}));
        // The identifier's key equals the query's.
        QCOMPARE(CommandPaletteExternalWork::searchScore(
                     item(P::Linear, u"7"_s, u"Fix"_s, u"ENG-42"_s), u"eng 42"_s),
            9000);
        // The start of the provider's name beats the whole name.
        QCOMPARE(CommandPaletteExternalWork::searchScore(candidates.at(1), u"lin"_s), 2000);
        QCOMPARE(CommandPaletteExternalWork::searchScore(candidates.at(1), u"linear"_s), 1500);
        // Equal scores and no dates: by title, ignoring case.
        QCOMPARE(titles(CommandPaletteExternalWork::matchingItems(candidates, u"ab"_s, 25, utc)),
            (QStringList {u"abc"_s, u"ABD"_s}));
        // Nothing scores: the joined text still finds the project name inside a word.
        QCOMPARE(titles(CommandPaletteExternalWork::matchingItems(candidates, u"ebsi"_s, 25, utc)),
            QStringList {u"Sooner"_s});

        const CommandPaletteEntries entries
            = CommandPaletteExternalWork::externalWorkEntries(candidates, u""_s, utc);
        QCOMPARE(entries.first().id, u"section-Asana (1)"_s);
        QCOMPARE(entries.at(2).id, u"section-Linear (5)"_s);
        QCOMPARE(CommandPaletteExternalWork::externalWorkEntries({}, u""_s, utc).size(), 1);
    }

    void eventSubtitle_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("startMinute");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("subtitle");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::addRow("later, C locale without seconds")
            << c << 15 << u" Room 4\n"_s << u"10:15 – 10:45 · Room 4"_s;
        QTest::addRow("under way") << german << -20 << u""_s << u"Now · 09:40 – 10:10"_s;
        QTest::addRow("blank location left out") << german << 0 << u" \t\n"_s << u"Now · 10:00 – 10:30"_s;
    }

    void eventSubtitle()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, startMinute);
        QFETCH(QString, location);
        CommandPaletteRowTexts::Context context;
        context.now = QDateTime(QDate(2026, 12, 15), QTime(10, 0), utc);
        context.zone = utc;
        context.locale = locale;
        CalendarEventSnapshot event;
        event.title = u"Planning"_s;
        event.startDate = context.now.addSecs(startMinute * 60);
        event.endDate = event.startDate.addSecs(30 * 60);
        event.location = location;
        QTEST(CommandPaletteRowTexts::calendarEventSubtitle(event, context), "subtitle");
    }

    void externalSubtitle()
    {
        CommandPaletteRowTexts::Context context;
        context.now = QDateTime(QDate(2026, 12, 15), QTime(10, 0), utc);
        context.zone = utc;
        auto bare = item(WorkManagementProvider::Asana, u"9"_s, u"Bare"_s);
        QCOMPARE(CommandPaletteRowTexts::externalWorkSubtitle(bare, context),
            u"Asana · No Asana project · Open · No due date · Needs association"_s);
        auto mapped
            = item(WorkManagementProvider::Linear, u"8"_s, u"Mapped"_s, {}, u"Website"_s, u"2026-12-16"_s);
        mapped.issue.state = WorkManagementExternalIssueState {u"In Progress"_s};
        context.links.linear.append({u"l"_s, QUuid::createUuid(), u"p-8"_s});
        QCOMPARE(CommandPaletteRowTexts::externalWorkSubtitle(mapped, context),
            u"Linear · Website · In Progress · Due tomorrow · Mapped"_s);
        // A link under the other provider does not count.
        context.links.asana = context.links.linear;
        context.links.linear.clear();
        QVERIFY(
            !CommandPaletteExternalWork::projectLink(mapped, {context.links.linear, context.links.asana}));
    }
};

QTEST_GUILESS_MAIN(CommandPaletteTextsTest)
#include "tst_commandpalettetexts.moc"
