// The Rules screen's review of uncertain activity against a real store and the capture service:
// which sessions each filter keeps, how accepting and ignoring settle them and their neighbours, and
// what the card shows and starts on.
#include "RulesScreenFixture.h"

#include "activity/ActivityRuleTexts.h"
#include "activity/ActivityRulesLists.h"

using namespace Qt::StringLiterals;

namespace {

// The current row's value of a column.
template <typename T> T queueFetched(const char *column)
{
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

} // namespace

class ActivityReviewQueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(model.reviewCount(), queueFetched<bool>("needsReview") ? 1 : 0);
        model.setReviewFilter(int(ActivityRulesLists::ReviewFilter::Unreviewed));
        QCOMPARE(model.reviewCount(), queueFetched<bool>("unreviewed") ? 1 : 0);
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
        QCOMPARE(ActivityRuleTexts::durationText(seconds), queueFetched<QString>("duration"));
        QCOMPARE(
            ActivityRuleTexts::confidencePercent(confidence), std::optional(queueFetched<int>("percent")));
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
        QCOMPARE(card.selectedIndex(), queueFetched<int>("expected"));
        QCOMPARE(card.canAccept(), queueFetched<int>("expected") >= 0);
    }
};

QTEST_GUILESS_MAIN(ActivityReviewQueueTest)
#include "tst_activityreviewqueue.moc"
