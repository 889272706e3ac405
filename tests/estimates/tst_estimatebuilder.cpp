// The estimate builder: templates and their figures, what typed text reads as, validation, the
// breakdown, milestones and the saved estimate; the flow layout's placement; the estimates list;
// and the task sheets reading the latest estimate's stages.
#include "AuthTestHarness.h"
#include "StoreFileSql.h"
#include "clients/views/TaskStageOptions.h"
#include "estimates/EstimateBudgets.h"
#include "estimates/StoreEstimateSource.h"
#include "estimates/builder/EstimateBuilderMath.h"
#include "estimates/views/EstimateLineListModel.h"
#include "estimates/views/EstimateRowsModel.h"
#include "estimates/views/EstimatesListModel.h"
#include "estimates/views/FlowLayout.h"
#include "estimates/views/NewEstimateSheetModel.h"
#include "models/ActivityCategory.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "tracking/views/sheets/ProjectStage.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct BuilderFixture {
    AuthTestHarness auth;
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> store;
    QUuid studio;
    QUuid other;

    BuilderFixture()
    {
        const QString ann = auth.createUser(u"ann@example.com"_s);
        const QString bo = auth.createUser(u"bo@example.com"_s);
        studio = QUuid::fromString(auth.createWorkspace(ann, u"Studio"_s));
        other = QUuid::fromString(auth.createWorkspace(auth.createUser(u"cy@example.com"_s), u"Elsewhere"_s));
        auth.addMember(studio.toString(QUuid::WithoutBraces), bo, u"member"_s, u"2026-02-01T00:00:00.000Z"_s);
        open();
    }
    void open()
    {
        store = ModelContainer::open(StoreConfiguration::file(dir.filePath(u"store.sqlite"_s)),
            modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory>());
    }
    ModelContext &context() { return store->mainContext(); }
    std::unique_ptr<NewEstimateSheetModel> builder(Project *project = nullptr)
    {
        return std::make_unique<NewEstimateSheetModel>(
            NewEstimateSheetModel::Dependencies {&context(), &auth.controller(), project});
    }
};

EstimateLineDraft line(const QString &description, const QString &hours, const QString &rate)
{
    return {QUuid::createUuid(), description, u"design"_s, hours, rate, false, {}, {}};
}

} // namespace

class EstimateBuilderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BuilderFixture> f;

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { f = std::make_unique<BuilderFixture>(); }
    void cleanup() { f.reset(); }

    void templates_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("labor");
        QTest::addColumn<QString>("contingency");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");
        QTest::addRow("web development") << u"webDevelopment"_s << 6 << u"116 hrs"_s << u"$12,480"_s
                                         << u"+$1,872"_s << u"$14,352"_s << QString();
        QTest::addRow("design project") << u"designProject"_s << 6 << u"60 hrs"_s << u"$6,440"_s << u"+$966"_s
                                        << u"$7,406"_s << QString();
        QTest::addRow("consulting") << u"consulting"_s << 5 << u"38 hrs"_s << u"$5,800"_s << u"+$580"_s
                                    << u"$6,380"_s << QString();
        QTest::addRow("custom") << u"custom"_s << 1 << u"0 hrs"_s << u"$0"_s << u"+$0"_s << u"$0"_s
                                << u"Add hours for at least one stage."_s;
    }
    void templates()
    {
        QFETCH(QString, raw);
        QFETCH(int, lines);
        QFETCH(QString, hours);
        QFETCH(QString, labor);
        QFETCH(QString, contingency);
        QFETCH(QString, total);
        QFETCH(QString, message);
        auto model = f->builder();
        model->selectTemplate(raw);
        QCOMPARE(model->lines()->rowCount(), lines);
        QCOMPARE(model->totalHoursText(), hours);
        QCOMPARE(model->laborText(), labor);
        QCOMPARE(model->contingencyAmountText(), contingency);
        QCOMPARE(model->totalText(), total);
        QCOMPARE(model->footerMessage(), message);
        QCOMPARE(model->canSave(), message.isEmpty());
    }

    void untouchedBuilderReadsWhole()
    {
        auto model = f->builder();
        QCOMPARE(model->summarySentence(),
            u"New Project: 116 hrs across 6 stages, $12,480 in estimated labor + $1,872 (15% contingency) = "
            u"$14,352 total."_s);
        QStringList legend;
        for (const QVariant &item : model->breakdown())
            legend << item.toMap().value(u"legend"_s).toString();
        QCOMPARE(legend,
            QStringList({u"Discovery & Planning (8%)"_s, u"Design (14%)"_s, u"Frontend Development (32%)"_s,
                u"Backend Development (31%)"_s, u"QA & Testing (6%)"_s, u"Project Management (10%)"_s}));
        QStringList subtotals;
        for (int row = 0; row < 6; ++row)
            subtotals << model->lines()->index(row).data(EstimateLineListModel::SubtotalTextRole).toString();
        QCOMPARE(subtotals,
            QStringList({u"$960"_s, u"$1,760"_s, u"$4,000"_s, u"$3,840"_s, u"$720"_s, u"$1,200"_s}));
        QCOMPARE(model->contingencyPresets().at(2).toMap().value(u"selected"_s), true);
    }

    void readingTypedText_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("contingency");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("labor");
        const QString rateMessage = u"Rate for  Design  must be a number."_s;
        const QString hoursMessage = u"Hours for  Design  must be greater than zero."_s;
        QTest::addRow("empty rate counts 0")
            << u"7.5"_s << QString() << u"15"_s << rateMessage << u"$4,000"_s;
        QTest::addRow("rate with a unit") << u"2"_s << u"80/hr"_s << u"15"_s << QString() << u"$4,160"_s;
        QTest::addRow("rate with a sign first")
            << u"2"_s << u"$80"_s << u"15"_s << rateMessage << u"$4,000"_s;
        QTest::addRow("decimal comma in hours")
            << u"1,5"_s << u"80"_s << u"15"_s << hoursMessage << u"$4,000"_s;
        QTest::addRow("unit in hours") << u"7.5h"_s << u"80"_s << u"15"_s << hoursMessage << u"$4,000"_s;
        QTest::addRow("zero hours") << u"0"_s << u"80"_s << u"15"_s << hoursMessage << u"$4,000"_s;
        QTest::addRow("too large for a double")
            << u"1e400"_s << u"80"_s << u"15"_s << hoursMessage << u"$4,000"_s;
        QTest::addRow("contingency first")
            << u"0"_s << u"80"_s << QString() << u"Contingency must be a number."_s << u"$4,000"_s;
        QTest::addRow("contingency with a percent")
            << u"1"_s << u"100"_s << u"12.5%"_s << QString() << u"$4,100"_s;
    }
    void readingTypedText()
    {
        QFETCH(QString, hours);
        QFETCH(QString, rate);
        QFETCH(QString, contingency);
        QFETCH(QString, message);
        QFETCH(QString, labor);
        const std::vector<EstimateLineDraft> drafts {
            line(u"Build"_s, u"40"_s, u"100"_s), line(u" Design "_s, hours, rate)};
        QCOMPARE(EstimateBuilderMath::validate(drafts, contingency).value_or(QString()), message);
        const auto totals
            = EstimateBuilderMath::totals(EstimateBuilderMath::parsedLines(drafts), contingency);
        QCOMPARE(EstimateBuilderMath::hoursText(totals.hours).isEmpty(), false);
        QCOMPARE(f->builder()->moneyText(totals.labor), labor);
    }

    void inactiveRowsCauseNoMessage()
    {
        EstimateLineDraft milestoneOnly = line(u""_s, u" "_s, QString());
        milestoneOnly.hasMilestone = true;
        QVERIFY(!EstimateBuilderMath::validate({line(u"Build"_s, u"4"_s, u"100"_s), milestoneOnly}, u"15"_s));
        EstimateLineDraft blankTitle = line(u"Build"_s, u"4"_s, u"100"_s);
        blankTitle.hasMilestone = true;
        QCOMPARE(*EstimateBuilderMath::validate({blankTitle}, u"15"_s), u"Milestones need a name."_s);
    }

    void breakdownPercents_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("labor");
        QTest::addColumn<qint64>("percent");
        QTest::addRow("half rounds up") << 1 << 200 << qint64(1);
        QTest::addRow("99.5 rounds up") << 199 << 200 << qint64(100);
        QTest::addRow("no labour") << 5 << 0 << qint64(0);
    }
    void breakdownPercents()
    {
        QFETCH(int, amount);
        QFETCH(int, labor);
        QFETCH(qint64, percent);
        QCOMPARE(EstimateBuilderMath::breakdownPercent(Decimal(amount), Decimal(labor)), percent);
    }

    void moneyRoundsHalfToEvenPerFigure()
    {
        auto model = f->builder();
        QCOMPARE(model->moneyText(*Decimal::fromString(u"100.5")), u"$100"_s);
        QCOMPARE(model->moneyText(*Decimal::fromString(u"15.075")), u"$15"_s);
        QCOMPARE(model->moneyText(*Decimal::fromString(u"115.575")), u"$116"_s);
        QCOMPARE(model->moneyText(Decimal(-100)), u"-$100"_s);
    }

    void templateChipsAskBeforeWipingWork()
    {
        auto model = f->builder();
        model->selectTemplate(u"webDevelopment"_s);
        QVERIFY2(model->pendingTemplateTitle().isEmpty(), "the chosen chip over unchanged rows does nothing");
        model->selectTemplate(u"consulting"_s);
        QCOMPARE(model->lines()->rowCount(), 5);
        QCOMPARE(model->contingencyText(), u"10"_s);
        model->setHours(0, u"9"_s);
        model->selectTemplate(u"consulting"_s);
        QCOMPARE(model->pendingTemplateTitle(), u"Consulting"_s);
        QCOMPARE(model->lines()->lines()[0].hours, u"9"_s);
        model->cancelTemplate();
        QCOMPARE(model->lines()->lines()[0].hours, u"9"_s);
        model->selectTemplate(u"designProject"_s);
        model->confirmTemplate();
        QCOMPARE(model->lines()->lines()[0].description, u"Discovery & Creative Brief"_s);
        QCOMPARE(model->contingencyText(), u"15"_s);
    }

    void stagesAndMilestones()
    {
        f->auth.signIn(u"ann@example.com"_s);
        auto model = f->builder();
        model->selectTemplate(u"custom"_s);
        model->setDescription(0, u"Design"_s);
        model->setHours(0, u"4"_s);
        model->addMilestone(0);
        QCOMPARE(model->lines()->lines()[0].milestoneTitle, u"Milestone after Design"_s);
        model->addStage();
        model->addStage();
        QCOMPARE(model->lines()->lines()[1].description, u"New stage"_s);
        QCOMPARE(model->lines()->lines()[1].rate, u"100"_s);
        model->setHours(2, u"6"_s);
        model->setDescription(2, u"Build"_s);
        model->addMilestone(2);
        model->setMilestoneTitle(2, u"Launch"_s);
        QCOMPARE(model->footerMessage(), u"Hours for New stage must be greater than zero."_s);
        model->removeStage(1);
        model->removeMilestone(0);
        QVERIFY(model->lines()->lines()[0].milestoneTitle.isEmpty());
        model->addMilestone(0);
        model->chooseContingency(0);
        model->setScopeNotes(u"Two rounds of review.\nHosting not included."_s);
        model->setProspectName(u"  Northwind  "_s);
        model->setEstimateTitle(QString());
        QVERIFY(model->canSave());
        QVERIFY(model->save());
        const auto saved = f->context().fetch<ProjectEstimate>();
        QCOMPARE(saved.size(), size_t(1));
        const ProjectEstimate &estimate = *saved.front();
        QCOMPARE(estimate.title(), u"Estimate for Northwind"_s);
        QCOMPARE(estimate.prospectName(), u"Northwind"_s);
        QCOMPARE(estimate.clientNameSnapshot(), u"Northwind"_s);
        QVERIFY(!estimate.project());
        QVERIFY(estimate.projectId() != estimate.id());
        QCOMPARE(estimate.workspaceId(), f->studio);
        QCOMPARE(estimate.sourceFileName(), u"Manual estimate"_s);
        QCOMPARE(estimate.totalAmount(), Decimal(1000));
        const auto budgets = EstimateBudgets::categoryBudgets(estimate);
        QCOMPARE(budgets.size(), size_t(2));
        QCOMPARE(budgets[1].matchedText, u"Manual estimate rate: 100/hr; mapped category: Development"_s);
        const auto milestones = EstimateBudgets::milestones(estimate);
        QCOMPARE(milestones.size(), size_t(2));
        const auto first = std::find_if(milestones.begin(), milestones.end(),
            [](const ProjectEstimateMilestone &m) { return m.title == u"Milestone after Design"_s; });
        QCOMPARE(first->precedingLineItemIds.size(), size_t(1));
        const auto launch = std::find_if(milestones.begin(), milestones.end(),
            [](const ProjectEstimateMilestone &m) { return m.title == u"Launch"_s; });
        QCOMPARE(launch->precedingLineItemIds.size(), size_t(2));
        const QString body = *estimate.rawText();
        QVERIFY2(body.startsWith(
                     u"Manual estimate: Estimate for Northwind\nRecipient: Northwind\nSubtotal: $1,000\n"
                     u"Contingency: 0% ($0)\nTotal estimate: 10 hrs \u2014 $1,000\n\nMilestones:\n"_s),
            qPrintable(body));
        QVERIFY2(body.contains(u", 10 hrs due"_s)
                && body.endsWith(u"Scope notes:\nTwo rounds of review.\nHosting not included."_s),
            qPrintable(body));
    }

    void linksFollowEachOther()
    {
        Client *acme = f->context().insert(Client::make({.workspaceId = f->studio, .name = u"Acme"_s}));
        Project *site = f->context().insert(Project::make(
            {.workspaceId = f->studio, .name = u"Site"_s, .defaultRate = Decimal(85), .client = acme}));
        f->context().insert(Project::make({.workspaceId = f->other, .name = u"Foreign"_s}));
        f->context().insert(Project::make({.workspaceId = f->studio, .name = u"Solo"_s}));
        f->context().save(u"fixture"_s);
        f->auth.signIn(u"ann@example.com"_s);
        auto model = f->builder();
        QCOMPARE(model->projectOptions().size(), 3); // "No linked project", Site, Solo
        model->chooseProject(1);
        QCOMPARE(model->selectedClientRow(), 1);
        QCOMPARE(model->estimateTitle(), u"Site"_s);
        model->addStage();
        QCOMPARE(model->lines()->lines().back().rate, u"85"_s);
        model->chooseClient(1);
        QCOMPARE(model->selectedProjectRow(), 0);
        QCOMPARE(model->projectOptions().size(), 2);
        auto linked = f->builder(site);
        QCOMPARE(linked->estimateTitle(), u"Site"_s);
        QCOMPARE(linked->selectedProjectRow(), 1);
    }

    void failedSaveSaysWhyAndKeepsSaveEnabled()
    {
        f->store.reset();
        f->open();
        f->store.reset();
        execSql(f->dir.filePath(u"store.sqlite"_s),
            "CREATE TRIGGER refuse BEFORE INSERT ON \"ProjectEstimate\" BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); END");
        f->open();
        f->auth.signIn(u"ann@example.com"_s);
        auto model = f->builder();
        QVERIFY(!model->save());
        QVERIFY2(model->footerMessage().startsWith(u"Could not save estimate: "_s),
            qPrintable(model->footerMessage()));
        QVERIFY(model->canSave());
        QCOMPARE(f->context().fetchCount<ProjectEstimate>(), 0);
        execSql(f->dir.filePath(u"store.sqlite"_s), "DROP TRIGGER refuse");
        QVERIFY(model->save());
        f->store.reset();
        f->open();
        QCOMPARE(f->context().fetchCount<ProjectEstimate>(), 1);
    }

    void flowLayoutPlacement_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<qreal>("height");
        const QList<QSizeF> three {{40, 10}, {40, 10}, {40, 10}};
        QTest::addRow("third wraps past 130")
            << 130.0 << three << QList<QPointF> {{0, 0}, {50, 0}, {0, 17}} << 27.0;
        QTest::addRow("reaching the edge stays")
            << 140.0 << three << QList<QPointF> {{0, 0}, {50, 0}, {100, 0}} << 10.0;
        QTest::addRow("open width: one per row")
            << 0.0 << three << QList<QPointF> {{0, 0}, {0, 17}, {0, 34}} << 44.0;
        QTest::addRow("too wide keeps its row")
            << 30.0 << QList<QSizeF> {{50, 12}} << QList<QPointF> {{0, 0}} << 12.0;
        QTest::addRow("tallest sets the row") << 60.0 << QList<QSizeF> {{20, 5}, {20, 20}, {40, 5}}
                                              << QList<QPointF> {{0, 0}, {30, 0}, {0, 27}} << 32.0;
        QTest::addRow("nothing") << 80.0 << QList<QSizeF> {} << QList<QPointF> {} << 0.0;
    }
    void flowLayoutPlacement()
    {
        QFETCH(qreal, width);
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(QList<QPointF>, positions);
        QFETCH(qreal, height);
        const FlowLayout::Placement placement
            = FlowLayout::place(std::vector<QSizeF>(sizes.begin(), sizes.end()), width, 10, 7);
        QCOMPARE(QList<QPointF>(placement.positions.begin(), placement.positions.end()), positions);
        QCOMPARE(placement.size, QSizeF(width, height));
    }

    void listShowsTheWorkspacesEstimates()
    {
        Project *site = f->context().insert(
            Project::make({.workspaceId = f->studio, .name = u"Site"_s, .colorHex = u"#34C759"_s}));
        Project *archived = f->context().insert(
            Project::make({.workspaceId = f->studio, .name = u"Old"_s, .isArchived = true}));
        const auto add = [&](ProjectEstimate::Values values, int minute, const QString &title) {
            auto estimate = ProjectEstimate::make(values);
            estimate->setTitle(title);
            ProjectEstimateCategoryBudget b;
            b.categoryName = u"Design"_s;
            b.hours = 40;
            b.amount = Decimal(12500);
            EstimateBudgets::upsertCategoryBudget(*estimate, b);
            estimate->setUpdatedAt(QDateTime(QDate(2026, 3, 2), QTime(9, minute), Qt::UTC));
            f->context().insert(estimate);
        };
        add({.currency = u"EUR"_s, .project = site}, 5, u"  "_s);
        add({.currency = u"USD"_s, .project = archived}, 3, u"Old one"_s);
        add({.workspaceId = f->other}, 9, u"Hidden"_s);
        f->context().save(u"fixture"_s);
        f->auth.signIn(u"bo@example.com"_s);
        EstimatesListModel list(&f->context(), &f->auth.controller());
        QVERIFY(!list.canCreate());
        const QList<QVariantMap> rows = list.documents()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"title"_s), u"Site"_s);
        QCOMPARE(rows[0].value(u"isLinked"_s), true);
        QCOMPARE(rows[0].value(u"amountText"_s), u"€12,500.00"_s);
        QCOMPARE(rows[0].value(u"detailText"_s), u"40h • Mar 2, 2026"_s);
        QCOMPARE(rows[1].value(u"title"_s), u"Old one"_s);
        QCOMPARE(rows[1].value(u"isLinked"_s), false);
        QCOMPARE(rows[1].value(u"recipient"_s), u"No recipient"_s);
        QCOMPARE(rows[1].value(u"projectName"_s), u"Old"_s);
        f->auth.signIn(u"ann@example.com"_s);
        QVERIFY(list.canCreate());
    }

    void taskSheetsOfferTheLatestEstimatesStages()
    {
        f->auth.signIn(u"ann@example.com"_s);
        Project *site = f->context().insert(Project::make({.workspaceId = f->studio, .name = u"Site"_s}));
        f->context().save(u"fixture"_s);
        StoreEstimateSource source(f->context(), [this] { return f->auth.controller().workspaceId(); });
        QVERIFY(TaskStageOptions::options(source, site->id()).empty());
        auto model = f->builder(site);
        QVERIFY(model->save());
        const std::vector<EstimateCategory> expected {EstimateCategory::Development, EstimateCategory::Design,
            EstimateCategory::Qa, EstimateCategory::ProjectManagement, EstimateCategory::Research};
        QCOMPARE(TaskStageOptions::options(source, site->id()), expected);
        QCOMPARE(ProjectStages::options(ProjectStages::budgets(source), site->id()), expected);
        auto later = f->builder(site);
        later->selectTemplate(u"custom"_s);
        later->setHours(0, u"3"_s);
        QVERIFY(later->save());
        QCOMPARE(TaskStageOptions::options(source, site->id()),
            std::vector<EstimateCategory> {EstimateCategory::Development});
    }
};

QTEST_MAIN(EstimateBuilderTest)
#include "tst_estimatebuilder.moc"
