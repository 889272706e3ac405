// The Rules screen's model against a real store and the capture service: which categories, rules
// and sessions it lists for the person, the built-in categories it seeds, what its changes store,
// how the review queue filters and settles, and the texts of its rows and card.
#include "RulesScreenFixture.h"

#include "activity/rules/ActivityRuleTexts.h"
#include "activity/rules/ActivityRulesLists.h"
#include "models/TimeEntry.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The current row's value of a column.
template <typename T> T fetched(const char *column)
{
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

} // namespace

class ActivityRulesScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void visibleCategories_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("workspace");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("listed");
        // 0: absent, 1: the person's own, 2: someone else's.
        QTest::addRow("own") << 1 << 1 << false << true << true;
        QTest::addRow("made while signed out") << 0 << 0 << false << true << true;
        QTest::addRow("own workspace, no user") << 0 << 1 << false << true << true;
        QTest::addRow("archived") << 1 << 1 << true << true << false;
        QTest::addRow("other workspace") << 1 << 2 << false << true << false;
        QTest::addRow("other user") << 2 << 1 << false << true << false;
        QTest::addRow("open one while signed out") << 0 << 0 << false << false << true;
        QTest::addRow("own one while signed out") << 1 << 0 << false << false << false;
    }

    void visibleCategories()
    {
        QFETCH(int, user);
        QFETCH(int, workspace);
        QFETCH(bool, archived);
        QFETCH(bool, signedIn);
        QFETCH(bool, listed);
        ActivityFixture f;
        const QUuid someoneElse = QUuid::createUuid();
        const auto pick = [&](int which, const QUuid &own) -> std::optional<QUuid> {
            return which == 0 ? std::nullopt : std::optional<QUuid>(which == 1 ? own : someoneElse);
        };
        f.context().insert(ActivityCategory::make({.userId = pick(user, f.userId),
            .workspaceId = pick(workspace, f.workspaceId),
            .name = u"Deep work"_s,
            .isArchived = archived}));
        const auto visible = ActivityRulesLists::visibleCategories(f.context(),
            signedIn ? std::optional(f.workspaceId) : std::nullopt,
            signedIn ? std::optional(f.userId) : std::nullopt);
        QCOMPARE(visible.size(), size_t(listed ? 1 : 0));
    }

    void categoriesSortByPositionThenStoredName()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        model.prepareOnAppear();
        for (const QString &name : {u"design review"_s, u"Client work"_s, u"Zebra"_s})
            s.f.context().insert(ActivityCategory::make(
                {.userId = s.f.userId, .workspaceId = s.f.workspaceId, .name = name, .sortOrder = 0}));
        s.f.context().save(u"test"_s);
        // Same position as "Development": code-point order, so capitals come before lower case.
        QCOMPARE(s.column(model.categories(), u"name"_s).mid(0, 5),
            (QStringList {u"Client work"_s, u"Development"_s, u"Zebra"_s, u"design review"_s, u"Design"_s}));
        QCOMPARE(s.column(model.categories(), u"showsDivider"_s).count(u"false"_s), 1);
        QCOMPARE(model.categories()->value(model.categories()->count() - 1, u"showsDivider"_s), false);
    }

    void seedingBuiltInCategories()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        QSignalSpy saves(&s.f.context(), &ModelContext::changed);
        model.prepareOnAppear();
        QCOMPARE(saves.size(), 1);
        QCOMPARE(s.column(model.categories(), u"name"_s),
            (QStringList {u"Development"_s, u"Design"_s, u"Meetings"_s, u"Communication"_s, u"Productivity"_s,
                u"Research"_s, u"Admin"_s, u"Writing"_s, u"Review"_s, u"Other"_s}));
        const auto seeded = model.visibleCategories();
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(seeded[size_t(i)]->sortOrder(), i);
            QCOMPARE(seeded[size_t(i)]->userId(), s.f.userId);
            QCOMPARE(seeded[size_t(i)]->workspaceId(), s.f.workspaceId);
        }
        QCOMPARE(seeded[2]->colorHex(), u"#F97316"_s);
        QCOMPARE(seeded[2]->systemKeyRaw(), u"meetings"_s);

        // A second visit makes nothing and saves nothing.
        saves.clear();
        model.prepareOnAppear();
        QCOMPARE(saves.size(), 0);
        QCOMPARE(model.categories()->count(), 10);

        // Only what is missing comes back; a key spelled as a title is no key.
        seeded[8]->setArchived(true);
        seeded[0]->setSystemKeyRaw(u"Development"_s);
        s.f.context().save(u"test"_s);
        model.prepareOnAppear();
        QCOMPARE(s.f.context().fetchCount<ActivityCategory>(), 12);
        QStringList keys;
        for (const ActivityCategory *category : model.visibleCategories())
            keys << category->systemKeyRaw().value_or(QString());
        QCOMPARE(keys.count(u"review"_s), 1);
        QCOMPARE(keys.count(u"development"_s), 1);

        // A set made while signed out satisfies every scope.
        RulesScreenFixture other;
        other.signedIn = false;
        ActivityRulesModel &signedOut = other.makeModel();
        signedOut.prepareOnAppear();
        other.signedIn = true;
        signedOut.prepareOnAppear();
        QCOMPARE(other.f.context().fetchCount<ActivityCategory>(), 10);
    }

    void addingRenamingAndArchiving()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        model.prepareOnAppear();
        s.f.context().insert(ActivityCategory::make({.userId = s.f.userId,
            .workspaceId = s.f.workspaceId,
            .name = u"Old"_s,
            .sortOrder = 40,
            .isArchived = true}));
        s.f.context().save(u"test"_s);
        model.addCategory(u"  Deep work \n"_s, QColor(u"#34c759"_s));
        model.addCategory(u"   "_s, QColor(Qt::red));
        model.addCategory(u"Deep work"_s, QColor(Qt::red));
        const auto visible = model.visibleCategories();
        QCOMPARE(visible.size(), size_t(12));
        QCOMPARE(visible[10]->name(), u"Deep work"_s);
        // The archived category does not count for the next position.
        QCOMPARE(visible[10]->sortOrder(), 10);
        QCOMPARE(visible[10]->colorHex(), u"#34C759"_s);
        QVERIFY(!visible[10]->systemKeyRaw());
        QCOMPARE(visible[11]->sortOrder(), 11);
        QCOMPARE(model.categories()->value(10, u"isBuiltIn"_s), false);
        QCOMPARE(model.categories()->value(0, u"isBuiltIn"_s), true);

        // A rename is saved when editing ends; a blank one leaves the stored name.
        ActivityCategory *deep = visible[10];
        const QString key = deep->id().toString(QUuid::WithoutBraces);
        s.f.clock.advance(60'000);
        model.renameCategory(key, u"  Focus  "_s);
        QCOMPARE(deep->name(), u"Focus"_s);
        QCOMPARE(deep->updatedAt(), s.f.clock.now());
        QVERIFY(!deep->hasChanges());
        model.renameCategory(key, u" \t"_s);
        QCOMPARE(deep->name(), u"Focus"_s);
        QCOMPARE(model.categories()->value(10, u"name"_s), u"Focus"_s);

        model.archiveCategory(key);
        QVERIFY(deep->isArchived());
        QCOMPARE(model.categories()->count(), 11);
        QVERIFY(model.errorMessage().isEmpty());
    }

    void everyRuleThatActsIsListed()
    {
        RulesScreenFixture s;
        const QUuid other = QUuid::createUuid();
        ActivityRule *older = s.f.addRule(
            ActivityRuleMatchKind::Domain, u"older.example"_s, {.updatedAt = s.f.clock.now().addSecs(-600)});
        ActivityRule *off = s.f.addRule(ActivityRuleMatchKind::Domain, u"off.example"_s,
            {.isEnabled = false, .updatedAt = s.f.clock.now()});
        ActivityRule *global = s.f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"org.example.chat"_s,
            {.note = u"velto:ignore-global"_s, .updatedAt = s.f.clock.now().addSecs(-60)});
        global->setUserId(std::nullopt);
        global->setWorkspaceId(std::nullopt);
        s.f.addRule(ActivityRuleMatchKind::Domain, u"theirs.example"_s, {.userId = other});
        s.f.addRule(ActivityRuleMatchKind::Domain, u"elsewhere.example"_s, {.workspaceId = other});
        s.f.context().save(u"test"_s);
        ActivityRulesModel &model = s.makeModel();
        QCOMPARE(model.visibleRules(), (std::vector<ActivityRule *> {off, global, older}));
        QCOMPARE(s.column(model.rules(), u"isEnabled"_s), (QStringList {u"false"_s, u"true"_s, u"true"_s}));

        // Switching one stamps it, so it moves to the top; deleting one removes it.
        s.f.clock.advance(1000);
        model.toggleRule(older->id().toString(QUuid::WithoutBraces));
        QCOMPARE(model.visibleRules().front(), older);
        QVERIFY(!older->isEnabled());
        model.deleteRule(global->id().toString(QUuid::WithoutBraces));
        QCOMPARE(model.rules()->count(), 3);
    }

    void ruleTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("learned");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("appIcon");
        QTest::addRow("installed app")
            << u"bundleIdentifier"_s << u"org.example.editor"_s << QString() << u"Code"_s << QString()
            << u"App: Editor Classic"_s << u"Category: Code"_s << u"text-aa"_s << true;
        QTest::addRow("installed, nameless")
            << u"bundleIdentifier"_s << u"org.example.Nameless"_s << QString() << QString()
            << u"development"_s << u"App: org.example.Nameless"_s << u"Category: Development"_s
            << u"text-aa"_s << false;
        QTest::addRow("missing app") << u"bundleIdentifier"_s << u"org.example.gone"_s << QString()
                                     << QString() << u"nonsense"_s << u"App: org.example.gone"_s
                                     << u"No category assigned"_s << u"text-aa"_s << false;
        QTest::addRow("domain") << u"domain"_s << u"docs.example.com"_s << QString() << QString() << QString()
                                << u"Domain: docs.example.com"_s << u"No category assigned"_s
                                << u"globe-hemisphere-west"_s << false;
        QTest::addRow("title") << u"windowTitle"_s << u"invoice"_s << QString() << QString() << QString()
                               << u"Title contains: invoice"_s << u"No category assigned"_s << u"text-aa"_s
                               << false;
        QTest::addRow("unknown kind")
            << u"Domain"_s << u"draft"_s << QString() << QString() << QString() << u"Title contains: draft"_s
            << u"No category assigned"_s << u"text-aa"_s << false;
        QTest::addRow("global ignore with a category")
            << u"domain"_s << u"news.example"_s << u"velto:ignore-global"_s << u"Code"_s << QString()
            << u"Domain: news.example"_s << u"Ignored globally"_s << u"globe-hemisphere-west"_s << false;
    }

    void ruleTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, note);
        QFETCH(QString, category);
        QFETCH(QString, learned);
        RulesScreenFixture s;
        ActivityCategory *owner = category.isEmpty() ? nullptr : s.f.addCategory(category);
        ActivityRule *rule = s.f.addRule(ActivityRuleMatchKind::WindowTitle, pattern,
            {.note = note.isEmpty() ? std::nullopt : std::optional(note), .category = owner});
        rule->setMatchKindRaw(kind);
        rule->setLearnedWorkTypeRaw(learned.isEmpty() ? std::nullopt : std::optional(learned));
        s.f.context().save(u"test"_s);
        ActivityRulesModel &model = s.makeModel();
        QCOMPARE(model.rules()->value(0, u"title"_s).toString(), fetched<QString>("title"));
        QCOMPARE(model.rules()->value(0, u"detail"_s).toString(), fetched<QString>("detail"));
        QCOMPARE(model.rules()->value(0, u"fallbackIcon"_s).toString(), fetched<QString>("icon"));
        const QUrl iconSource = model.rules()->value(0, u"iconSource"_s).toUrl();
        QCOMPARE(iconSource.isLocalFile(), fetched<bool>("appIcon"));
    }

    void queueFilters_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("workType");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<bool>("withCategory");
        QTest::addColumn<bool>("needsReview");
        QTest::addColumn<bool>("unreviewed");
        QTest::addRow("certain") << u"unreviewed"_s << u"development"_s << 0.9 << true << false << true;
        QTest::addRow("0.74") << u"unreviewed"_s << u"development"_s << 0.74 << true << true << true;
        QTest::addRow("0.75") << u"unreviewed"_s << u"development"_s << 0.75 << true << false << true;
        QTest::addRow("no category") << u"unreviewed"_s << u"development"_s << 0.9 << false << true << true;
        QTest::addRow("other") << u"unreviewed"_s << u"other"_s << 0.9 << true << true << true;
        QTest::addRow("unknown work type") << u"unreviewed"_s << u"Coding"_s << 0.9 << true << true << true;
        QTest::addRow("not a number")
            << u"unreviewed"_s << u"development"_s << qQNaN() << true << false << true;
        QTest::addRow("accepted") << u"accepted"_s << u"other"_s << 0.1 << false << false << false;
        QTest::addRow("ignored") << u"ignored"_s << u"other"_s << 0.1 << false << false << false;
        QTest::addRow("unknown state") << u"later"_s << u"other"_s << 0.1 << false << true << true;
    }

    void queueFilters()
    {
        QFETCH(QString, state);
        QFETCH(QString, workType);
        QFETCH(double, confidence);
        QFETCH(bool, withCategory);
        RulesScreenFixture s;
        ActivityCategory *category = s.f.addCategory(u"Code"_s, u"development"_s);
        ActivitySession *session = s.addSession({.appName = u"Editor"_s,
                                                    .bundleIdentifier = u"org.example.Editor"_s,
                                                    .category = withCategory ? category : nullptr},
            state);
        session->setWorkTypeRaw(workType);
        session->setWorkTypeConfidence(confidence);
        s.f.context().save(u"test"_s);
        ActivityRulesModel &model = s.makeModel();
        QCOMPARE(model.reviewCount(), fetched<bool>("needsReview") ? 1 : 0);
        model.setReviewFilter(int(ActivityRulesLists::ReviewFilter::Unreviewed));
        QCOMPARE(model.reviewCount(), fetched<bool>("unreviewed") ? 1 : 0);
        model.setReviewFilter(int(ActivityRulesLists::ReviewFilter::All));
        QCOMPARE(model.reviewCount(), 1);
    }

    void queueLimitWindowAndEmptyLines()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        QCOMPARE(model.reviewEmptyText(), u"No activity needs review."_s);
        model.setReviewFilter(1);
        QCOMPARE(model.reviewEmptyText(), u"No unreviewed activity."_s);
        model.setReviewFilter(2);
        QCOMPARE(model.reviewEmptyText(), u"No activity captured yet."_s);
        model.setReviewFilter(0);

        for (int i = 0; i < 45; ++i)
            s.addSession(
                {.startedAt = s.f.clock.now().addSecs(-60 * (i + 1)), .appName = u"App %1"_s.arg(i)});
        s.addSession({.startedAt = s.f.clock.now().addDays(-59), .appName = u"59 days"_s});
        s.addSession({.startedAt = s.f.clock.now().addDays(-61), .appName = u"61 days"_s});
        s.addSession({.workspaceId = QUuid::createUuid(), .appName = u"Elsewhere"_s});
        QCOMPARE(model.reviewCount(), 30);
        QCOMPARE(model.reviewProgressText(), u"Reviewing 1 of 30"_s);
        // Newest first.
        QCOMPARE(model.card()->appName(), u"App 0"_s);
        QCOMPARE(model.reviewQueue().back()->appName(), u"App 29"_s);
        model.setReviewFilter(2);
        QStringList names;
        for (const ActivitySession *session :
            ActivityRulesLists::scopedSessions(s.f.context(), s.f.workspaceId, s.f.userId, s.f.clock.now()))
            names << session->appName();
        QVERIFY(names.contains(u"59 days"_s));
        QVERIFY(!names.contains(u"61 days"_s));
        QVERIFY(!names.contains(u"Elsewhere"_s));

        // Signed out, nothing is in scope.
        s.signedIn = false;
        model.refresh();
        QCOMPARE(model.reviewCount(), 0);
    }

    void acceptSettlesWhatTheRuleWouldMatch()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        model.prepareOnAppear();
        ActivityCategory *meetings = model.visibleCategories()[2];
        const QString browser = u"org.mozilla.firefox"_s;
        ActivitySession *reviewed = s.addSession({.startedAt = s.f.clock.now().addSecs(-60),
            .appName = u"Firefox"_s,
            .bundleIdentifier = browser,
            .domain = u"Meet.Example.com "_s});
        ActivitySession *sameSite = s.addSession({.startedAt = s.f.clock.now().addSecs(-120),
            .bundleIdentifier = u"ORG.MOZILLA.FIREFOX"_s,
            .domain = u"meet.example.COM"_s});
        ActivitySession *subSite = s.addSession({.startedAt = s.f.clock.now().addSecs(-180),
            .bundleIdentifier = u"org.chromium.Chromium"_s,
            .domain = u"eu.meet.example.com"_s});
        ActivitySession *otherSite = s.addSession({.startedAt = s.f.clock.now().addSecs(-240),
            .bundleIdentifier = browser,
            .domain = u"news.example.org"_s});
        ActivitySession *settled = s.addSession({.startedAt = s.f.clock.now().addSecs(-300),
                                                    .bundleIdentifier = browser,
                                                    .domain = u"meet.example.com"_s},
            u"ignored"_s);
        QCOMPARE(model.card()->sessionId(), reviewed->id());
        model.card()->setSelectedIndex(2);

        model.acceptReview(false);
        for (ActivitySession *session : {reviewed, sameSite, subSite}) {
            QCOMPARE(session->reviewStateRaw(), u"accepted"_s);
            QCOMPARE(session->category(), meetings);
            QCOMPARE(session->workTypeRaw(), u"meetings"_s);
            QCOMPARE(session->workTypeConfidence(), 1.0);
        }
        QCOMPARE(reviewed->suggestionReason(), u"Reviewed by user: Meetings"_s);
        QCOMPARE(sameSite->suggestionReason(), u"Auto-reviewed from remembered rule: Meetings"_s);
        // One site settles its own sessions, never every session of the same browser.
        QCOMPARE(otherSite->reviewStateRaw(), u"unreviewed"_s);
        QCOMPARE(settled->reviewStateRaw(), u"ignored"_s);
        QCOMPARE(s.f.context().fetchCount<ActivityRule>(), 0);
        QCOMPARE(model.card()->sessionId(), otherSite->id());
        QVERIFY(!reviewed->hasChanges());

        // Without a domain the desktop id decides; a user category keeps the work type; Remember
        // learns the rule the settling matched by.
        model.addCategory(u"Reading"_s, Qt::blue);
        ActivityCategory *reading = model.visibleCategories().back();
        ActivitySession *app = s.addSession({.startedAt = s.f.clock.now().addSecs(-30),
            .bundleIdentifier = u"org.example.Reader"_s,
            .workType = ActivityWorkType::Research});
        ActivitySession *sameApp = s.addSession({.startedAt = s.f.clock.now().addSecs(-40),
            .bundleIdentifier = u"ORG.example.reader"_s,
            .domain = u"docs.example"_s});
        QCOMPARE(model.card()->sessionId(), app->id());
        model.card()->setSelectedIndex(int(model.visibleCategories().size()) - 1);
        model.acceptReview(true);
        QCOMPARE(app->category(), reading);
        QCOMPARE(app->workTypeRaw(), u"research"_s);
        QCOMPARE(sameApp->reviewStateRaw(), u"accepted"_s);
        const auto rules = s.f.context().fetch<ActivityRule>();
        QCOMPARE(rules.size(), size_t(1));
        QCOMPARE(rules.front()->pattern(), u"org.example.reader"_s);
        QCOMPARE(rules.front()->category(), reading);
        QCOMPARE(model.rules()->value(0, u"detail"_s).toString(), u"Category: Reading"_s);

        // A session with neither domain nor desktop id settles only itself.
        ActivitySession *bare
            = s.addSession({.startedAt = s.f.clock.now().addSecs(-10), .windowTitle = u"Notes"_s});
        ActivitySession *alsoBare = s.addSession({.startedAt = s.f.clock.now().addSecs(-20)});
        model.acceptReview(false);
        QCOMPARE(bare->reviewStateRaw(), u"accepted"_s);
        QCOMPARE(alsoBare->reviewStateRaw(), u"unreviewed"_s);
    }

    void ignoreLearnsAGlobalRule()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        model.prepareOnAppear();
        ActivitySession *reviewed = s.addSession(
            {.startedAt = s.f.clock.now().addSecs(-60), .bundleIdentifier = u"org.example.Chat"_s});
        ActivitySession *sameApp = s.addSession(
            {.startedAt = s.f.clock.now().addSecs(-120), .bundleIdentifier = u"org.example.chat"_s});
        ActivitySession *old = s.addSession(
            {.startedAt = s.f.clock.now().addDays(-40), .bundleIdentifier = u"org.example.chat"_s});
        model.ignoreReview();
        QCOMPARE(reviewed->reviewStateRaw(), u"ignored"_s);
        QCOMPARE(sameApp->reviewStateRaw(), u"ignored"_s);
        QCOMPARE(sameApp->suggestionReason(), u"Ignored by global app/domain rule"_s);
        // Outside the 30-day retention it is left alone.
        QCOMPARE(old->reviewStateRaw(), u"unreviewed"_s);
        QCOMPARE(model.rules()->count(), 1);
        QCOMPARE(model.rules()->value(0, u"title"_s).toString(), u"App: org.example.chat"_s);
        QCOMPARE(model.rules()->value(0, u"detail"_s).toString(), u"Ignored globally"_s);
    }

    void cardTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<int>("percent");
        QTest::addRow("0 s") << 0.0 << u"1m"_s << 0.125 << 13;
        QTest::addRow("59 s") << 59.0 << u"1m"_s << 0.004 << 0;
        QTest::addRow("119 s") << 119.0 << u"1m"_s << 1.0 << 100;
        QTest::addRow("120 s") << 120.0 << u"2m"_s << 0.145 << 14;
        QTest::addRow("3599 s") << 3599.0 << u"59m"_s << 0.5 << 50;
        QTest::addRow("7500 s") << 7500.0 << u"125m"_s << 0.995 << 100;
    }

    void cardTexts()
    {
        QFETCH(double, seconds);
        QFETCH(double, confidence);
        QCOMPARE(ActivityRuleTexts::durationText(seconds), fetched<QString>("duration"));
        QCOMPARE(ActivityRuleTexts::confidencePercent(confidence), std::optional(fetched<int>("percent")));
    }

    void cardShowsTheHeadSession()
    {
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        ActivitySession *running = s.addSession({.startedAt = s.f.clock.now().addSecs(-7500),
            .appName = u"editor"_s,
            .bundleIdentifier = u"org.example.editor"_s,
            .windowTitle = u"   "_s,
            .workType = ActivityWorkType::Design,
            .workTypeConfidence = 0.6});
        running->setEndedAt(std::nullopt);
        running->setSuggestionReason(QString());
        s.f.context().save(u"test"_s);
        ActivityReviewCardModel *card = model.card();
        QCOMPARE(card->appName(), u"Editor Classic"_s);
        QVERIFY(card->appIconSource().isLocalFile());
        QVERIFY(card->isRunning());
        QCOMPARE(card->durationText(), u"125m"_s);
        QCOMPARE(card->windowLine(), u"   "_s);
        QVERIFY(card->reason().isEmpty());
        QCOMPARE(card->categoryLine(), u"Design · 60%"_s);
        // No categories to offer: nothing can be accepted.
        QVERIFY(!card->canAccept());
        QCOMPARE(card->selectedIndex(), -1);

        running->setBundleIdentifier(u"org.example.missing"_s);
        running->setWindowTitle(std::nullopt);
        running->setWorkTypeRaw(u"Coding"_s);
        s.f.context().save(u"test"_s);
        QCOMPARE(card->appName(), u"editor"_s);
        QVERIFY(card->appIconSource().isEmpty());
        QCOMPARE(card->windowLine(), u"No window title captured"_s);
        QCOMPARE(card->categoryLine(), u"Other · 60%"_s);
    }

    void initialCategory_data()
    {
        QTest::addColumn<QString>("workType");
        QTest::addColumn<int>("own");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("expected");
        const QStringList mixed {u"mine"_s, u"mine"_s, u"design"_s, u"other"_s};
        QTest::addRow("own category") << u"design"_s << 1 << mixed << 1;
        QTest::addRow("work type past the user's own") << u"design"_s << -1 << mixed << 2;
        QTest::addRow("unknown work type reads as other") << u"Coding"_s << -1 << mixed << 3;
        QTest::addRow("no built-in match") << u"meetings"_s << -1 << mixed << 0;
        QTest::addRow("own category not offered") << u"design"_s << 9 << mixed << -1;
        QTest::addRow("nothing offered") << u"design"_s << -1 << QStringList() << -1;
    }

    void initialCategory()
    {
        QFETCH(QString, workType);
        QFETCH(int, own);
        QFETCH(QStringList, offered);
        RulesScreenFixture s;
        std::vector<ActivityCategory *> categories;
        for (const QString &key : offered)
            categories.push_back(s.f.addCategory(key, key == u"mine"_s ? std::nullopt : std::optional(key)));
        ActivityCategory *elsewhere = s.f.addCategory(u"Archived"_s);
        ActivitySession *session = s.addSession({});
        session->setWorkTypeRaw(workType);
        if (own >= 0)
            session->setCategory(own < int(categories.size()) ? categories[size_t(own)] : elsewhere);
        ActivityReviewCardModel card(s.apps.get());
        card.show(session, categories, s.f.clock.now());
        QCOMPARE(card.selectedIndex(), fetched<int>("expected"));
        QCOMPARE(card.canAccept(), fetched<int>("expected") >= 0);
    }

    void newRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("learned");
        QTest::addRow("title with blanks")
            << 2 << u"  Q3 Proposal Draft\n"_s << u"q3 proposal draft"_s << u"design"_s << u"design"_s;
        QTest::addRow("app, user category")
            << 0 << u"Org.Example.Editor"_s << u"org.example.editor"_s << QString() << u"other"_s;
        QTest::addRow("domain") << 1 << u" Example.COM "_s << u"example.com"_s << u"research"_s
                                << u"research"_s;
        QTest::addRow("blank") << 1 << u" \n\t"_s << QString() << u"design"_s << QString();
    }

    void newRules()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, key);
        RulesScreenFixture s;
        ActivityRulesModel &model = s.makeModel();
        ActivityCategory *category
            = s.f.addCategory(u"Chosen"_s, key.isEmpty() ? std::nullopt : std::optional(key));
        QCOMPARE(model.normalizedPattern(typed), stored);
        const QString categoryKey = category->id().toString(QUuid::WithoutBraces);
        model.createRule(kind, typed, categoryKey);
        model.createRule(kind, typed, categoryKey);
        const auto rules = s.f.context().fetch<ActivityRule>();
        if (stored.isEmpty()) {
            QVERIFY(rules.empty());
            return;
        }
        // No check for an existing rule: saving twice makes two.
        QCOMPARE(rules.size(), size_t(2));
        const ActivityRule *rule = rules.front();
        QCOMPARE(rule->pattern(), stored);
        QCOMPARE(rule->matchKind(), ActivityRuleMatchKind(kind));
        QCOMPARE(rule->note(), u"Created manually in Rules"_s);
        QCOMPARE(rule->learnedWorkTypeRaw(), std::optional(fetched<QString>("learned")));
        QCOMPARE(rule->category(), category);
        QCOMPARE(rule->userId(), s.f.userId);
        QVERIFY(rule->isEnabled());
        QVERIFY(!rule->hasChanges());
    }
};

QTEST_GUILESS_MAIN(ActivityRulesScreenTest)
#include "tst_activityrulesscreen.moc"
