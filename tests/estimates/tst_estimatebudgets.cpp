// An estimate's budgets and milestones: their JSON columns, the fallback to the fixed columns,
// the category look-ups, totals and upserts, the store round trip and the workspace-scoped source.
#include "estimates/EstimateBudgets.h"
#include "estimates/StoreEstimateSource.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ProjectEstimateCategoryBudget budget(const QString &name, std::optional<double> hours,
    std::optional<Decimal> amount = std::nullopt, std::optional<QString> key = std::nullopt)
{
    ProjectEstimateCategoryBudget b;
    b.categoryName = name;
    b.colorHex = u"#123456"_s;
    b.systemKeyRaw = std::move(key);
    b.hours = hours;
    b.amount = amount;
    return b;
}

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

std::unique_ptr<ModelContainer> memoryStore()
{
    return ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate>());
}

} // namespace

class EstimateBudgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonRoundTripKeepsExactFigures()
    {
        const QUuid line = QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
        ProjectEstimateCategoryBudget b = budget(u"Design"_s, 7.5, dec("12500.10"), u"design"_s);
        b.lineItemId = line;
        b.confidence = 0.92;
        const QString json = *ProjectEstimateCategoryBudget::toJsonText({b});
        QVERIFY2(
            json.contains(u"\"lineItemId\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\""_s), qPrintable(json));
        QVERIFY2(json.contains(u"\"amount\":12500.1"_s), qPrintable(json));
        QVERIFY2(!json.contains(u"matchedText"_s), "absent optionals have no key");
        const auto back = ProjectEstimateCategoryBudget::listFromJsonText(json);
        QVERIFY(back);
        QCOMPARE(back->size(), size_t(1));
        QCOMPARE(back->front(), b);
        QCOMPARE(back->front().amount->toString(2), u"12500.10"_s);

        ProjectEstimateMilestone m {QUuid::createUuid(), u"Launch"_s,
            QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC), line, {line}, std::nullopt};
        const QString milestones = *ProjectEstimateMilestone::toJsonText({m});
        QVERIFY2(milestones.contains(u"\"targetDate\":86400.5"_s), qPrintable(milestones));
        QCOMPARE(ProjectEstimateMilestone::listFromJsonText(milestones)->front(), m);
    }

    void unreadableColumns_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addRow("not json") << u"{oops"_s;
        QTest::addRow("object") << u"{}"_s;
        QTest::addRow("missing colour") << u"[{\"categoryName\":\"Design\"}]"_s;
        QTest::addRow("hours as text") << u"[{\"categoryName\":\"D\",\"colorHex\":\"#1\",\"hours\":\"8\"}]"_s;
        QTest::addRow("bad uuid") << u"[{\"categoryName\":\"D\",\"colorHex\":\"#1\",\"categoryId\":\"x\"}]"_s;
        QTest::addRow("one bad element spoils all")
            << u"[{\"categoryName\":\"D\",\"colorHex\":\"#1\"},{\"colorHex\":\"#1\"}]"_s;
    }
    void unreadableColumns()
    {
        QFETCH(QString, json);
        QVERIFY(!ProjectEstimateCategoryBudget::listFromJsonText(json));
        auto estimate = ProjectEstimate::make({});
        estimate->setFixedHours(1, 4); // Design
        estimate->setCategoryBudgetsJSON(json);
        const auto budgets = EstimateBudgets::categoryBudgets(*estimate);
        QCOMPARE(budgets.size(), size_t(1));
        QCOMPARE(budgets.front().categoryName, u"Design"_s);
        // The next upsert replaces the corrupt text with the fixed-column budget plus the new one.
        EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"QA"_s, 2));
        QCOMPARE(EstimateBudgets::categoryBudgets(*estimate).size(), size_t(2));
    }

    void fixedColumnsStandIn()
    {
        auto estimate = ProjectEstimate::make({});
        QVERIFY(EstimateBudgets::categoryBudgets(*estimate).empty());
        QVERIFY(EstimateBudgets::milestones(*estimate).empty());
        QCOMPARE(EstimateBudgets::totalEstimatedHours(*estimate), 0.0);
        QCOMPARE(EstimateBudgets::totalEstimatedAmount(*estimate), Decimal(0));

        estimate->setFixedHours(2, 6); // QA
        estimate->setFixedHours(0, 4); // Development
        estimate->setFixedHours(1, 0); // Design: zero hours and no amount give no budget
        estimate->setFixedAmount(4, Decimal(0)); // Research: an amount of zero does
        estimate->setCategoryBudgetsJSON(u"[]"_s);
        const auto budgets = EstimateBudgets::categoryBudgets(*estimate);
        QCOMPARE(budgets.size(), size_t(3));
        QCOMPARE(budgets[0].categoryName, u"Development"_s);
        QCOMPARE(budgets[0].colorHex, u"#007AFF"_s);
        QCOMPARE(budgets[1].categoryName, u"QA"_s);
        QCOMPARE(budgets[1].systemKeyRaw, u"review"_s);
        QCOMPARE(budgets[2].categoryName, u"Research"_s);
        QVERIFY(!budgets[2].hours);
        QCOMPARE(EstimateBudgets::totalEstimatedHours(*estimate), 10.0);
    }

    void belongsTo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<bool>("isQa");
        QTest::addRow("name in other case") << u"qa"_s << std::optional<QString>() << true;
        QTest::addRow("system key") << u"Testing"_s << std::optional(u"review"_s) << true;
        QTest::addRow("system key matches letter for letter")
            << u"Testing"_s << std::optional(u"Review"_s) << false;
        QTest::addRow("another work type") << u"Testing"_s << std::optional(u"design"_s) << false;
    }
    void belongsTo()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, key);
        QFETCH(bool, isQa);
        QCOMPARE(EstimateBudgets::belongsTo(budget(name, 1, std::nullopt, key), EstimateCategory::Qa), isQa);
    }

    void firstMatchingBudgetDecides()
    {
        auto estimate = ProjectEstimate::make({});
        estimate->setFixedHours(0, 8);
        EstimateBudgets::storeCategoryBudgets(*estimate,
            {budget(u"Development"_s, std::nullopt, Decimal(100)), budget(u"development"_s, 5),
                budget(u"Design"_s, 10)});
        QVERIFY2(!EstimateBudgets::budgetedHours(*estimate, EstimateCategory::Development),
            "no fallback once a budget matches");
        QCOMPARE(EstimateBudgets::budgetedAmount(*estimate, EstimateCategory::Development), Decimal(100));
        QCOMPARE(EstimateBudgets::budgetedHours(*estimate, EstimateCategory::Design), 10.0);
        QCOMPARE(EstimateBudgets::totalEstimatedHours(*estimate), 15.0);
        QVERIFY(!EstimateBudgets::budgetedHours(*estimate, EstimateCategory::Qa));
    }

    void upsert_data()
    {
        QTest::addColumn<QString>("existingLine");
        QTest::addColumn<QString>("existingCategory");
        QTest::addColumn<QString>("existingName");
        QTest::addColumn<QString>("newLine");
        QTest::addColumn<QString>("newCategory");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("count");
        const QString a = u"A0000000-0000-0000-0000-000000000000"_s;
        const QString b = u"B0000000-0000-0000-0000-000000000000"_s;
        QTest::addRow("different line items both stay")
            << a << QString() << u"Design"_s << b << QString() << u"Design"_s << 2;
        QTest::addRow("same line item replaced")
            << a << QString() << u"Design"_s << a << QString() << u"Other"_s << 1;
        QTest::addRow("category id decides without both line ids")
            << QString() << a << u"Design"_s << b << a << u"Else"_s << 1;
        QTest::addRow("name ignoring case")
            << QString() << QString() << u"Design"_s << b << QString() << u"DESIGN"_s << 1;
        QTest::addRow("different category ids stay")
            << QString() << a << u"Design"_s << QString() << b << u"Design"_s << 2;
    }
    void upsert()
    {
        QFETCH(QString, existingLine);
        QFETCH(QString, existingCategory);
        QFETCH(QString, existingName);
        QFETCH(QString, newLine);
        QFETCH(QString, newCategory);
        QFETCH(QString, newName);
        QFETCH(int, count);
        auto estimate = ProjectEstimate::make({});
        ProjectEstimateCategoryBudget old = budget(existingName, 3);
        old.lineItemId = UuidText::parse(existingLine);
        old.categoryId = UuidText::parse(existingCategory);
        ProjectEstimateCategoryBudget added = budget(newName, 4);
        added.lineItemId = UuidText::parse(newLine);
        added.categoryId = UuidText::parse(newCategory);
        EstimateBudgets::upsertCategoryBudget(*estimate, old);
        EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"Research"_s, 1));
        EstimateBudgets::upsertCategoryBudget(*estimate, added);
        const auto budgets = EstimateBudgets::categoryBudgets(*estimate);
        QCOMPARE(int(budgets.size()), count + 1);
        QCOMPARE(budgets.back(), added); // a replaced budget moves to the end
    }

    void upsertWithoutFiguresRemoves()
    {
        auto estimate = ProjectEstimate::make({});
        estimate->setFixedHours(1, 8);
        EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"QA"_s, std::nullopt, Decimal(0)));
        QCOMPARE(
            EstimateBudgets::categoryBudgets(*estimate).size(), size_t(2)); // Design from the columns, QA
        EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"qa"_s, 0));
        EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"design"_s, 0));
        QCOMPARE(estimate->categoryBudgetsJSON(), u"[]"_s);
        QCOMPARE(EstimateBudgets::categoryBudgets(*estimate).front().categoryName, u"Design"_s);
    }

    void milestonesKeepTitlesAndSortOnRead()
    {
        auto estimate = ProjectEstimate::make({});
        const auto at
            = [](int month, int day) { return QDateTime(QDate(2026, month, day), QTime(9, 0), Qt::UTC); };
        EstimateBudgets::storeMilestones(*estimate,
            {{QUuid::createUuid(), u" A "_s, at(3, 15), {}, {}, {}},
                {QUuid::createUuid(), u"   "_s, at(1, 1), {}, {}, {}},
                {QUuid::createUuid(), u"B"_s, at(1, 10), {}, {}, {}},
                {QUuid::createUuid(), u"C"_s, at(1, 10), {}, {}, {}}});
        const auto read = EstimateBudgets::milestones(*estimate);
        QCOMPARE(read.size(), size_t(3));
        QCOMPARE(read[0].title, u"B"_s);
        QCOMPARE(read[1].title, u"C"_s);
        QCOMPARE(read[2].title, u" A "_s);
        EstimateBudgets::storeMilestones(*estimate, {});
        QCOMPARE(estimate->milestonesJSON(), u"[]"_s);
    }

    void storeRoundTripAndProjectDeletion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        const QUuid workspace = QUuid::createUuid();
        QUuid estimateId;
        QUuid projectId;
        {
            auto store = ModelContainer::open(StoreConfiguration::file(path),
                modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate>());
            ModelContext &context = store->mainContext();
            Client *client = context.insert(Client::make({.workspaceId = workspace, .name = u"Acme"_s}));
            Project *project = context.insert(
                Project::make({.workspaceId = workspace, .name = u"Site"_s, .client = client}));
            projectId = project->id();
            auto estimate = ProjectEstimate::make({.totalAmount = dec("12500.10"), .project = project});
            estimateId = estimate->id();
            EstimateBudgets::upsertCategoryBudget(*estimate, budget(u"Design"_s, 40, dec("12500.10")));
            context.insert(estimate);
            context.save(u"test"_s);
        }
        auto store = ModelContainer::open(StoreConfiguration::file(path),
            modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate>());
        ModelContext &context = store->mainContext();
        ProjectEstimate *estimate = context.find<ProjectEstimate>(estimateId);
        QVERIFY(estimate);
        QCOMPARE(estimate->totalAmount().toString(2), u"12500.10"_s);
        QCOMPARE(estimate->clientNameSnapshot(), u"Acme"_s);
        QCOMPARE(estimate->projectNameSnapshot(), u"Site"_s);
        QCOMPARE(estimate->workspaceId(), workspace);
        QCOMPARE(EstimateBudgets::totalEstimatedAmount(*estimate), dec("12500.1"));
        QVERIFY(estimate->project());
        context.remove(context.find<Project>(projectId));
        context.save(u"test"_s);
        QVERIFY2(!estimate->project(), "a deleted project reads as none");
        QCOMPARE(estimate->projectId(), projectId);
    }

    void sourceShowsTheCurrentWorkspacesLatestEstimate()
    {
        auto store = memoryStore();
        ModelContext &context = store->mainContext();
        const QUuid mine = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        std::optional<QUuid> current = mine;
        StoreEstimateSource source(context, [&] { return current; });
        Project *project = context.insert(Project::make({.workspaceId = mine, .name = u"Site"_s}));
        const auto add = [&](int minutes, const QString &category, std::optional<QUuid> workspace) {
            auto e = ProjectEstimate::make({.projectId = project->id(), .workspaceId = workspace});
            EstimateBudgets::upsertCategoryBudget(*e, budget(category, 8));
            e->setUpdatedAt(QDateTime(QDate(2026, 1, 1), QTime(9, minutes), Qt::UTC));
            context.insert(e);
        };
        add(0, u"Design"_s, mine);
        add(5, u"QA"_s, mine);
        add(9, u"Research"_s, other);
        context.save(u"test"_s);
        QVERIFY(source.hasEstimate(project->id()));
        QCOMPARE(source.budget(project->id(), EstimateCategory::Qa).hours, 8.0);
        QVERIFY(!source.budget(project->id(), EstimateCategory::Design).hours);
        QVERIFY(!source.budget(project->id(), EstimateCategory::Research).hours);
        current = other;
        QCOMPARE(source.budget(project->id(), EstimateCategory::Research).hours, 8.0);
        current.reset();
        QVERIFY(!source.hasEstimate(project->id()));
    }
};

QTEST_GUILESS_MAIN(EstimateBudgetsTest)
#include "tst_estimatebudgets.moc"
