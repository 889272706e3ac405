// The Rules screen's model against a real store and the capture service: which categories and rules
// it lists for the person, the built-in categories it seeds, what its changes store and the texts of
// its rule rows and new rules.
#include "RulesScreenFixture.h"

#include "activity/ActivityRuleTexts.h"
#include "activity/ActivityRulesLists.h"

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
