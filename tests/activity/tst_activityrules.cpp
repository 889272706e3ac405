// The pure rules of activity capture as tables: addresses in titles, exclusions, rule matching and
// scope, kinds of work, task scoring, an entry's category, learning and ignoring, the models' reads.
#include "ActivityFixture.h"

#include "activity/ActivityExclusions.h"
#include "activity/ActivityReview.h"
#include "activity/ActivityRuleMatching.h"
#include "activity/EntryCategorySnapshot.h"
#include "activity/TaskSuggestions.h"
#include "activity/TaskTextTraits.h"
#include "activity/TitleAddress.h"
#include "activity/WorkTypeInference.h"
#include "models/Client.h"
#include "models/Project.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivitySessionSyncService.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

ActivitySnapshot snap(const QString &bundle, const QString &app = u"App"_s,
    std::optional<QString> title = std::nullopt, std::optional<QString> domain = std::nullopt)
{
    return {app, bundle, std::move(title), std::nullopt, std::move(domain)};
}

} // namespace

class ActivityRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressesInTitles_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("domain");
        const auto none = std::optional<QString>();
        QTest::addRow("host and label")
            << std::optional(u"example.com | Dashboard"_s) << std::optional(u"example.com"_s);
        QTest::addRow("no dot") << std::optional(u"Weekly plan · Team board"_s) << none;
        QTest::addRow("parentheses trimmed")
            << std::optional(u"(docs.example.org) Guide"_s) << std::optional(u"docs.example.org"_s);
        QTest::addRow("cut at hyphen")
            << std::optional(u"my-site.example home"_s) << std::optional(u"site.example"_s);
        QTest::addRow("scheme kept") << std::optional(u"https://docs.example.org/guide"_s)
                                     << std::optional(u"docs.example.org"_s);
        QTest::addRow("localhost has no dot") << std::optional(u"http://localhost:3000"_s) << none;
        QTest::addRow("file name first wins")
            << std::optional(u"README.md — example.com"_s) << std::optional(u"README.md"_s);
        QTest::addRow("mail address")
            << std::optional(u"ann@example.com inbox"_s) << std::optional(u"example.com"_s);
        QTest::addRow("only separators") << std::optional(u" | - "_s) << none;
        QTest::addRow("absent") << none << none;
    }

    void addressesInTitles()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, domain);
        const std::optional<TitleAddress> address = urlFromWindowTitle(title);
        QCOMPARE(address ? std::optional(address->domain) : std::nullopt, domain);
        if (title == u"https://docs.example.org/guide"_s)
            QCOMPARE(address->urlString, u"https://docs.example.org/guide"_s);
    }

    void exclusions_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("excluded");
        QTest::addRow("own id any case") << u"COM.FERNLAKE.VELTO"_s << u"Something"_s << true;
        QTest::addRow("desktop shell") << u"org.gnome.Shell.Extensions"_s << u"Extensions"_s << true;
        QTest::addRow("panel") << u"xfce4-panel"_s << u"Panel"_s << true;
        QTest::addRow("lock screen by name") << u"x.locker"_s << u"Screen Locker"_s << true;
        QTest::addRow("dock phrase in a name") << u"com.example.docker"_s << u"Docker Desktop"_s << true;
        QTest::addRow("control center prefix") << u"com.apple.controlcenter.helper"_s << u"Helper"_s << true;
        QTest::addRow("chosen by the person") << u"Com.Example.Editor"_s << u"Editor"_s << true;
        QTest::addRow("an editor") << u"org.gnome.TextEditor"_s << u"Text Editor"_s << false;
    }

    void exclusions()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, name);
        QFETCH(bool, excluded);
        QCOMPARE(ActivityExclusions::isExcluded(snap(bundle, name), {u"com.example.editor"_s}), excluded);
    }

    void settingsDefaultsAndExcludedLines()
    {
        ActivityFixture f;
        ActivityCaptureSettings settings(&f.settings);
        QVERIFY(settings.excludedApps().contains(u"org.gnome.settings"_s));
        QVERIFY(settings.localOnly());
        QVERIFY(!settings.captureEnabled());
        QVERIFY(settings.captureWindowTitles());
        QCOMPARE(settings.retentionDays(), 30);
        f.settings.setValue(u"activityExcludedApps"_s, u"  Com.Example.Editor  \n\ncom.example.mail"_s);
        QCOMPARE(settings.excludedApps(), (QSet<QString> {u"com.example.editor"_s, u"com.example.mail"_s}));
        f.settings.setValue(u"activityExcludedApps"_s, QString());
        QVERIFY(settings.excludedApps().isEmpty());
        for (auto [stored, kept] : {std::pair {0, 30}, {-5, 30}, {7, 7}, {400, 180}}) {
            f.settings.setValue(u"activityRetentionDays"_s, stored);
            QCOMPARE(settings.retentionDays(), kept);
        }
    }

    void ruleMatchingAndScope()
    {
        ActivityFixture f;
        const QUuid other = QUuid::createUuid();
        ActivityRule *domain = f.addRule(ActivityRuleMatchKind::Domain, u"Example"_s);
        ActivityRule *bundle = f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"com.example.editor"_s);
        ActivityRule *title = f.addRule(ActivityRuleMatchKind::WindowTitle, u"invoice"_s);
        ActivityRule *unknownKind = f.addRule(ActivityRuleMatchKind::WindowTitle, u"draft"_s);
        unknownKind->setMatchKindRaw(u"Domain"_s);
        const ActivitySnapshot docs
            = snap(u"Com.Example.Editor"_s, u"Editor"_s, u"Draft INVOICE"_s, u"docs.example.org"_s);
        QVERIFY(ActivityRuleMatching::ruleMatches(*domain, docs));
        QVERIFY(ActivityRuleMatching::ruleMatches(*bundle, docs));
        QVERIFY(!ActivityRuleMatching::ruleMatches(*bundle, snap(u"com.example.editor.helper"_s)));
        QVERIFY(ActivityRuleMatching::ruleMatches(*title, docs));
        QVERIFY(!ActivityRuleMatching::ruleMatches(*title, snap(u"x"_s)));
        QVERIFY(ActivityRuleMatching::ruleMatches(*unknownKind, docs));

        // A present id must be the current one; an absent id means any.
        f.addRule(ActivityRuleMatchKind::Domain, u"a"_s, {.userId = other});
        f.addRule(ActivityRuleMatchKind::Domain, u"b"_s, {.workspaceId = other});
        ActivityRule *open = f.addRule(ActivityRuleMatchKind::Domain, u"c"_s);
        open->setUserId(std::nullopt);
        open->setWorkspaceId(std::nullopt);
        f.addRule(ActivityRuleMatchKind::Domain, u"d"_s, {.isEnabled = false});
        const auto rules = ActivityRuleMatching::enabledRulesInScope(f.context(), f.userId, f.workspaceId);
        QStringList patterns;
        for (const ActivityRule *rule : rules)
            patterns << rule->pattern();
        QCOMPARE(patterns,
            (QStringList {u"Example"_s, u"com.example.editor"_s, u"invoice"_s, u"draft"_s, u"c"_s}));
        QVERIFY(!open->isInScope(f.workspaceId, f.userId));
        QVERIFY(domain->isInScope(f.workspaceId, f.userId));
        QVERIFY(!domain->isInScope(f.workspaceId, std::nullopt));
    }

    void kindsOfWork_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("domain");
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("confidence");
        const auto none = std::optional<QString>();
        QTest::addRow("meeting app") << u"us.zoom.xos"_s << none << none << QString() << u"meetings"_s
                                     << 0.90;
        QTest::addRow("ide") << u"com.apple.dt.xcode"_s << none << none << QString() << u"development"_s
                             << 0.88;
        QTest::addRow("document editor in a browser")
            << u"org.mozilla.firefox"_s << std::optional(u"Roadmap - Google Docs"_s)
            << std::optional(u"docs.google.com"_s) << QString() << u"research"_s << 0.76;
        QTest::addRow("mail site") << u"com.google.chrome"_s << none << std::optional(u"mail.example.com"_s)
                                   << QString() << u"communication"_s << 0.82;
        QTest::addRow("recall contains call")
            << u"x"_s << std::optional(u"recall notes"_s) << none << QString() << u"meetings"_s << 0.90;
        QTest::addRow("design review task")
            << u"x"_s << none << none << u"Design review"_s << u"design"_s << 0.74;
        QTest::addRow("three keywords")
            << u"x"_s << none << none << u"API bug fix"_s << u"development"_s << 0.86;
        QTest::addRow("capped") << u"x"_s << none << none << u"api backend frontend database code"_s
                                << u"development"_s << 0.92;
        QTest::addRow("task before app")
            << u"org.gnome.TextEditor"_s << none << none << u"Client call"_s << u"meetings"_s << 0.74;
        QTest::addRow("nothing") << u"x"_s << none << none << QString() << u"other"_s << 0.2;
    }

    void kindsOfWork()
    {
        QFETCH(QString, bundle);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, domain);
        QFETCH(QString, taskName);
        QFETCH(QString, type);
        QFETCH(double, confidence);
        ActivityFixture f;
        TaskItem *task = taskName.isEmpty() ? nullptr : f.addTask(taskName);
        const InferredWorkType inferred
            = WorkTypeInference::inferWorkType(snap(bundle, u"A"_s, title, domain), task, {});
        QCOMPARE(rawValue(inferred.type), type);
        QCOMPARE(inferred.confidence, confidence);
    }

    void learnedRuleDecidesTheKindOfWork()
    {
        ActivityFixture f;
        ActivityRule *invalid = f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"x"_s);
        invalid->setLearnedWorkTypeRaw(u"Writing"_s);
        f.addRule(
            ActivityRuleMatchKind::BundleIdentifier, u"x"_s, {.learnedWorkType = ActivityWorkType::Writing});
        const auto rules = ActivityRuleMatching::enabledRulesInScope(f.context(), f.userId, f.workspaceId);
        TaskItem *task = f.addTask(u"API bug fix"_s);
        QCOMPARE(WorkTypeInference::inferWorkType(snap(u"x"_s), task, rules),
            (InferredWorkType {ActivityWorkType::Writing, 0.95}));
    }

    void taskScoring()
    {
        ActivityFixture f;
        Project *project
            = f.context().insert(Project::make({.workspaceId = f.workspaceId, .name = u"Rapid"_s}));
        TaskItem *recent = f.addTask(u"Standalone"_s, nullptr, 0.5);
        QCOMPARE(TaskSuggestions::taskKeywords(*f.addTask(u"API backend refactor ui"_s, project)),
            (QStringList {u"api"_s, u"backend"_s, u"refactor"_s, u"rapid"_s}));
        const auto best = [&](const ActivitySnapshot &s, std::vector<TaskItem *> candidates,
                              const TaskItem *running = nullptr) {
            const auto rules
                = ActivityRuleMatching::enabledRulesInScope(f.context(), f.userId, f.workspaceId);
            return TaskSuggestions::bestTaskSuggestion(s, candidates, running, rules, f.clock.now());
        };
        ScoredTask scored = best(snap(u"x"_s), {recent});
        QCOMPARE(scored.score, 0.28);
        QCOMPARE(scored.reason, u"recent task"_s);
        TaskItem *running = f.addTask(u"Standalone two"_s, nullptr, 1);
        scored = best(snap(u"x"_s), {running}, running);
        QCOMPARE(scored.score, 0.40);
        QCOMPARE(scored.reason, u"currently running"_s);

        TaskItem *old = f.addTask(u"Zzz"_s, nullptr, 72);
        f.addRule(ActivityRuleMatchKind::Domain, u"example.com"_s, {.task = old});
        scored = best(snap(u"x"_s, u"A"_s, std::nullopt, u"docs.example.com"_s), {old});
        QCOMPARE(scored.score, 0.93);
        QCOMPARE(scored.reason, u"learned domain rule"_s);

        TaskItem *keywords = f.addTask(u"API backend refactor"_s, project, 72);
        scored = best(snap(u"x"_s, u"A"_s, u"rapid api docs"_s), {keywords});
        QCOMPARE(scored.reason, u"matched api, rapid"_s);

        // Totals past 1 count as 1: the earlier candidate keeps the suggestion (1.3 before 1.1).
        TaskItem *first = f.addTask(u"first"_s, nullptr, 0.1);
        TaskItem *second = f.addTask(u"second"_s, nullptr, 0.1);
        f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"app.one"_s, {.task = first});
        f.addRule(ActivityRuleMatchKind::Domain, u"one.example"_s, {.task = first});
        f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"app.one"_s, {.task = second});
        f.addRule(ActivityRuleMatchKind::WindowTitle, u"zzz"_s, {.task = second});
        scored = best(snap(u"app.one"_s, u"A"_s, std::nullopt, u"one.example"_s), {first, second});
        QCOMPARE(scored.task, first);
        QCOMPARE(scored.score, 1.0);
        QCOMPARE(best(snap(u"x"_s), {}).task, nullptr);
    }

    // What the task's texts give is kept between samples: a changed name, project, client or note
    // scores by its new words and kind of work at once.
    void keptTaskTextsFollowTheirChanges_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("reason");
        QTest::addRow("nothing") << QString() << u"recent task"_s;
        QTest::addRow("task name") << u"task"_s << u"matched quartz"_s;
        QTest::addRow("project name") << u"project"_s << u"matched quartz"_s;
        QTest::addRow("client name") << u"client"_s << u"matched quartz"_s;
        QTest::addRow("note") << u"note"_s << u"matched quartz"_s;
        QTest::addRow("kind of work") << u"kind"_s << u"design context"_s;
    }

    void keptTaskTextsFollowTheirChanges()
    {
        QFETCH(QString, changed);
        QFETCH(QString, reason);
        ActivityFixture f;
        Client *client = f.context().insert(Client::make({.workspaceId = f.workspaceId, .name = u"North"_s}));
        Project *project = f.context().insert(
            Project::make({.workspaceId = f.workspaceId, .name = u"Rapid"_s, .client = client}));
        TaskItem *task = f.addTask(u"Alpha"_s, project, 0.5);
        task->setNote(u"none"_s);
        TaskTextTraits kept;
        const ActivitySnapshot inFront = snap(u"org.figma"_s, u"Figma"_s, u"Quartz board"_s);
        const auto best = [&] {
            return TaskSuggestions::bestTaskSuggestion(inFront, {task}, nullptr, {}, f.clock.now(), &kept);
        };
        QCOMPARE(best().reason, u"recent task"_s);
        if (changed == u"task")
            task->setName(u"Quartz"_s);
        else if (changed == u"project")
            project->setName(u"Quartz"_s);
        else if (changed == u"client")
            client->setName(u"Quartz"_s);
        else if (changed == u"note")
            task->setNote(u"about quartz"_s);
        else if (changed == u"kind")
            task->setName(u"Wireframe mockup"_s);
        QCOMPARE(best().reason, reason);
    }

    void entryCategory()
    {
        ActivityFixture f;
        TaskItem *task = f.addTask(u"Write proposal"_s);
        TimeEntry *entry = f.runningEntry(task);
        const QDateTime start = f.clock.now();
        QCOMPARE(EntryCategorySnapshot::categorySnapshot(f.context(), *entry, nullptr, start)->source,
            u"task_context_inference"_s);
        QCOMPARE(
            EntryCategorySnapshot::categorySnapshot(f.context(), *entry, nullptr, start)->confidence, 0.80);
        task->setStageName(u"QA"_s);
        auto stage = EntryCategorySnapshot::categorySnapshot(f.context(), *entry, nullptr, start);
        QCOMPARE(stage->colorHex, u"#34C759"_s);
        QCOMPARE(stage->systemKeyRaw, u"review"_s);

        ActivityCategory *client = f.addCategory(u"Client work"_s);
        auto add = [&](int fromMinute, int toMinute, ActivityCategory *category) {
            ActivitySession *s
                = f.context().insert(ActivitySession::make({.startedAt = start.addSecs(fromMinute * 60),
                    .endedAt = start.addSecs(toMinute * 60),
                    .appName = u"A"_s,
                    .bundleIdentifier = u"a"_s,
                    .workType = ActivityWorkType::Development,
                    .workTypeConfidence = 0.88,
                    .timeEntry = entry,
                    .category = category}));
            return s;
        };
        add(0, 20, client);
        add(20, 60, nullptr);
        entry->setEndedAt(start.addSecs(3600));
        auto dominant
            = EntryCategorySnapshot::categorySnapshot(f.context(), *entry, nullptr, start.addSecs(3600));
        QCOMPARE(dominant->categoryName, u"Development"_s);
        QCOMPARE(dominant->colorHex, u"#3B82F6"_s);
        QCOMPARE(dominant->source, u"activity_work_type"_s);
        QCOMPARE(dominant->confidence, 0.88);
    }

    void ignoringAndLearning()
    {
        ActivityFixture f;
        const ActivityReview::RuleScope scope {f.context(), f.userId, f.workspaceId, f.clock.now()};
        ActivityRule *ignore = ActivityReview::rememberGlobalIgnoreRule(
            scope, ActivityRuleMatchKind::Domain, u"  Example.COM "_s);
        QCOMPARE(ignore->pattern(), u"example.com"_s);
        QVERIFY(ignore->isGlobalIgnore());
        QCOMPARE(
            ActivityReview::rememberGlobalIgnoreRule(scope, ActivityRuleMatchKind::Domain, u"example.com"_s),
            ignore);
        QCOMPARE(
            ActivityReview::rememberGlobalIgnoreRule(scope, ActivityRuleMatchKind::Domain, u"  "_s), nullptr);

        // The sweep matches as the stored rule does: by domain when the template has one.
        const auto session = [&](const QString &bundle, std::optional<QString> domain) {
            return f.context().insert(ActivitySession::make({.startedAt = f.clock.now(),
                .appName = u"B"_s,
                .bundleIdentifier = bundle,
                .domain = std::move(domain),
                .createdAt = f.clock.now(),
                .updatedAt = f.clock.now()}));
        };
        ActivitySession *templateSession = session(u"org.browser"_s, u"docs.example.org"_s);
        ActivitySession *sub = session(u"org.other"_s, u"api.docs.example.org"_s);
        ActivitySession *sameBrowser = session(u"org.browser"_s, u"news.example.net"_s);
        ActivitySession *noDomain = session(u"Org.Browser"_s, std::nullopt);
        QCOMPARE(
            ActivityReview::applyGlobalIgnoreRule(scope, *templateSession, f.clock.now().addDays(-30)), 2);
        QCOMPARE(sub->reviewStateRaw(), u"ignored"_s);
        QCOMPARE(sub->suggestionReason(), u"Ignored by global app/domain rule"_s);
        QCOMPARE(sameBrowser->reviewStateRaw(), u"unreviewed"_s);
        QCOMPARE(noDomain->reviewStateRaw(), u"unreviewed"_s);
        QVERIFY(ActivityReview::matchesIgnoreTemplate(*noDomain, *session(u"org.browser"_s, std::nullopt)));

        ActivityCategory *design = f.addCategory(u"Design work"_s, u"design"_s);
        ActivitySession *reviewed = session(u"com.example.Editor"_s, u"Docs.Example.com"_s);
        ActivityRule *learned = ActivityReview::applyCategoryCorrection(scope, *reviewed, design);
        QCOMPARE(learned->pattern(), u"docs.example.com"_s);
        QCOMPARE(learned->learnedWorkTypeRaw(), u"design"_s);
        QCOMPARE(learned->note(), u"Created from activity category correction"_s);
        QCOMPARE(ActivityReview::applyCategoryCorrection(scope, *reviewed, design), learned);
        reviewed->setDomain(std::nullopt);
        QCOMPARE(ActivityReview::applyCategoryCorrection(scope, *reviewed, nullptr)->pattern(),
            u"com.example.editor"_s);
    }

    void modelReads()
    {
        QCOMPARE(activityWorkTypeFromRaw(u"Development"), std::nullopt);
        QCOMPARE(activityWorkTypeFromRaw(u" other"), std::nullopt);
        QCOMPARE(activityWorkTypeFromRaw(u"other"), ActivityWorkType::Other);
        QCOMPARE(colorHex(ActivityWorkType::Other), u"#8E8E93"_s);
        ActivityFixture f;
        ActivitySession *s = f.context().insert(ActivitySession::make({.startedAt = f.clock.now(),
            .endedAt = f.clock.now().addSecs(-5),
            .appName = u"A"_s,
            .bundleIdentifier = u"a"_s}));
        s->setWorkTypeRaw(u"Design"_s);
        s->setReviewStateRaw(u"Accepted"_s);
        QCOMPARE(s->duration(f.clock.now()), 0.0);
        QCOMPARE(s->categoryDisplayName(), u"Other"_s);
        QCOMPARE(s->reviewState(), ActivitySessionReviewState::Unreviewed);
        ActivityRule *rule = f.addRule(ActivityRuleMatchKind::Domain, u"x"_s);
        for (const QString &note :
            {u"VELTO:IGNORE-GLOBAL"_s, u" velto:ignore-global"_s, u"a velto:ignore-global"_s}) {
            rule->setNote(note);
            QVERIFY(!rule->isGlobalIgnore());
        }
        rule->setNote(u"velto:ignore-global"_s);
        QVERIFY(rule->isGlobalIgnore());
    }

    void retentionAndWeeksAcrossDaylightSaving()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Summer time starts on 29 March 2026: seven calendar days back keep the clock time.
        const QDateTime now(QDate(2026, 4, 1), QTime(12, 0));
        const QDateTime cutoff = ActivitySession::retentionCutoff(7, now);
        QCOMPARE(cutoff.toLocalTime().time(), QTime(12, 0));
        QCOMPARE(cutoff.toLocalTime().date(), QDate(2026, 3, 25));
        QCOMPARE(ActivitySession::retentionCutoff(0, now), ActivitySession::retentionCutoff(30, now));
        qunsetenv("TZ");
        tzset();
    }

    void summaryIdsFromSeeds()
    {
        // The fold of the seed bytes, as the rows on the server expect.
        QCOMPARE(ActivitySessionSyncService::uuidFromSeed(u"abc"_s),
            QUuid::fromString(u"61626300-0000-4000-8000-000000000000"_s));
        QCOMPARE(ActivitySessionSyncService::uuidFromSeed(u"abcdefghijklmnopq"_s),
            QUuid::fromString(u"30626364-6566-4768-A96A-6B6C6D6E6F70"_s));
        const QUuid user = QUuid::fromString(u"00000000-0000-0000-0000-000000000001"_s);
        const QUuid id = ActivitySessionSyncService::categorySummaryId(user, user,
            QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()),
            QDateTime::fromSecsSinceEpoch(604800, QTimeZone::utc()), u"design"_s);
        QCOMPARE(id,
            ActivitySessionSyncService::categorySummaryId(user, user,
                QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()).addMSecs(900),
                QDateTime::fromSecsSinceEpoch(604800, QTimeZone::utc()), u"design"_s));
        QCOMPARE(id.version(), QUuid::Random);
        QCOMPARE(id.variant(), QUuid::DCE);
        QVERIFY(id
            != ActivitySessionSyncService::categorySummaryId(user, user,
                QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()),
                QDateTime::fromSecsSinceEpoch(604800, QTimeZone::utc()), u"other"_s));
    }
};

QTEST_GUILESS_MAIN(ActivityRulesTest)
#include "tst_activityrules.moc"
