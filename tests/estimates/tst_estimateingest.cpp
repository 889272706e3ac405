// The estimate ingest: the review state and its figures, turning an extraction into drafts,
// reading documents from disk, the digest against the local backend with its fallbacks, and saving.
#include "LocalBackendFixture.h"
#include "StoreFileSql.h"
#include "estimates/EstimateBudgets.h"
#include "estimates/EstimateCategoryOptions.h"
#include "estimates/EstimateDigestClient.h"
#include "estimates/EstimateIngestError.h"
#include "estimates/ingest/EstimateDocumentLoader.h"
#include "estimates/ingest/EstimateIngestFlow.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/documents/FileAccess.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class RefusedFileAccess final : public FileAccess {
public:
    bool startAccessing(const QString &) override { return false; }
    void stopAccessing(const QString &) override { }
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}

/// Three pages: text, an image without a text layer, text.
QString writePdf(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), u"Design: 40 hours ($4,000)"_s);
    writer.newPage();
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    painter.drawImage(QPointF(200, 400), image);
    writer.newPage();
    painter.drawText(QPointF(200, 400), u"QA: 8 hours"_s);
    painter.end();
    return path;
}

template <typename T> QCoro::Task<std::variant<T, EstimateIngestError>> caught(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const EstimateIngestError &error) {
        co_return error;
    }
}

/// Waits for a coroutine and turns its ingest error into a value (waitFor itself would never
/// return from a task that throws).
template <typename T> std::variant<T, EstimateIngestError> outcome(QCoro::Task<T> task)
{
    return QCoro::waitFor(caught(std::move(task)));
}

template <typename T> int errorCode(const std::variant<T, EstimateIngestError> &result)
{
    return std::holds_alternative<EstimateIngestError>(result) ? std::get<EstimateIngestError>(result).code
                                                               : -1;
}

} // namespace

class EstimateIngestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figuresFromTypedTexts_data()
    {
        QTest::addColumn<QString>("hoursA");
        QTest::addColumn<QString>("hoursB");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("valid");
        QTest::addRow("fraction") << u"7.5"_s << u"8"_s << u"15.5"_s << true;
        QTest::addRow("whole") << u"8"_s << u"8"_s << u"16"_s << true;
        QTest::addRow("blank before is trimmed") << u" 8"_s << u"8"_s << u"16"_s << true;
        QTest::addRow("decimal comma does not read") << u"1,5"_s << u"8"_s << u"8"_s << false;
        QTest::addRow("only white space does not count") << u"  "_s << u"8"_s << u"8"_s << true;
    }
    void figuresFromTypedTexts()
    {
        QFETCH(QString, hoursA);
        QFETCH(QString, hoursB);
        QFETCH(QString, total);
        QFETCH(bool, valid);
        EstimateIngestState state;
        const auto templates = EstimateCategoryOptions::defaultBudgets();
        state.updateCategoryValue(templates[0], hoursA, std::nullopt);
        state.updateCategoryValue(templates[1], hoursB, u"300.5"_s);
        state.updateCategoryValue(templates[2], std::nullopt, u"1200"_s);
        QCOMPARE(EstimateIngestState::hoursText(state.totalDraftHours()), total);
        QCOMPARE(state.totalDraftAmount(), *Decimal::fromString(u"1500.5"));
        QCOMPARE(state.validationMessage().has_value(), !valid);
        if (!valid)
            QCOMPARE(*state.validationMessage(), u"Enter a number such as 7.5"_s);
        // Clearing both texts takes a draft out of the budgets, not out of the values.
        state.updateCategoryValue(templates[2], std::nullopt, QString());
        QCOMPARE(state.categoryValues().size(), size_t(3));
        QCOMPARE(state.budgetDrafts().size(), size_t(hoursA.trimmed().isEmpty() ? 1 : 2));
    }

    void hoursText_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 12.0 << u"12"_s;
        QTest::addRow("half") << 7.5 << u"7.5"_s;
        QTest::addRow("rounded to one place") << 12.34 << u"12.3"_s;
        QTest::addRow("beyond 64 bits") << 1e19 << u"10000000000000000000.0"_s;
        QTest::addRow("infinite") << qInf() << u"inf"_s;
    }
    void hoursText()
    {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(EstimateIngestState::hoursText(hours), text);
        QCOMPARE(estimateImportStepFromInt(4), std::nullopt);
    }

    void extractionBecomesDrafts()
    {
        auto store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = store->mainContext();
        Project *project = context.insert(Project::make({.name = u"Site"_s}));
        TaskItem *archived = context.insert(
            TaskItem::make({.name = u"Design/QA work!"_s, .isArchived = true, .project = project}));
        ExtractedEstimateData data;
        data.suggestedCategories
            = {{EstimateCategory::Development, {}, {}, {}, {}, 12.34, std::nullopt, 0.92, u"a"_s},
                {EstimateCategory::Qa, {}, {}, {}, {}, 4, *Decimal::fromString(u"400.50"), 0.92, u"b"_s},
                {EstimateCategory::Qa, {}, {}, {}, {}, 6, std::nullopt, 0.92, u"c"_s}};
        EstimateIngestState state;
        EstimateIngestFlow::applyExtraction(state, data, EstimateCategoryOptions::defaultBudgets(), project);
        QCOMPARE(state.categoryValues().size(), size_t(2)); // the later QA replaces the earlier
        const CategoryBudgetDraft *development = state.draft(u"development"_s);
        QVERIFY(development);
        QCOMPARE(development->hours, u"12.3"_s);
        QCOMPARE(development->amount, QString());
        QCOMPARE(development->budget.colorHex, u"#007AFF"_s);
        QCOMPARE(state.draft(u"qa"_s)->hours, u"6"_s);
        // No task lines: one line item per category, matched by normalised name.
        QCOMPARE(state.draftTasks().size(), size_t(3));
        QCOMPARE(state.draftTasks()[0].name, u"Development work"_s);
        data.taskSuggestions = {{u"design qa  WORK"_s, EstimateCategory::Design, 2, std::nullopt, u"x"_s}};
        EstimateIngestFlow::applyExtraction(state, data, EstimateCategoryOptions::defaultBudgets(), project);
        QCOMPARE(state.draftTasks().size(), size_t(1));
        QCOMPARE(state.draftTasks()[0].matchedTaskId, archived->id());
    }

    void documentsAreReadOffTheMainThread()
    {
        QTemporaryDir dir;
        auto access = std::make_shared<GrantedFileAccess>();
        const auto read
            = [&](const QString &path) { return outcome(EstimateDocumentLoader::load(access, path)); };
        const auto pdf = read(writePdf(dir, u"estimate.PDF"_s));
        QVERIFY(std::holds_alternative<QString>(pdf));
        const QString pdfText = std::get<QString>(pdf);
        QVERIFY2(pdfText.contains(u"Design: 40 hours"_s) && pdfText.contains(u"QA: 8 hours"_s),
            qPrintable(pdfText));
        QCOMPARE(pdfText.count(u'\n'), pdfText.trimmed().count(u'\n')); // no empty page between them
        QCOMPARE(std::get<QString>(read(writeFile(dir, u"scope.md"_s, "# Scope\n- Design 4 h\n"))),
            u"# Scope\n- Design 4 h\n"_s);
        QCOMPARE(std::get<QString>(read(writeFile(dir, u"scope.csv"_s, "Stage,Hours\nQA,8\n"))),
            u"Stage,Hours\nQA,8\n"_s);

        QFile big(dir.filePath(u"big.txt"_s));
        big.open(QIODevice::WriteOnly);
        big.resize(21 * 1024 * 1024);
        big.close();
        QCOMPARE(errorCode(read(big.fileName())), 5);
        QCOMPARE(errorCode(read(writeFile(dir, u"fake.pdf"_s, "not a pdf"))), 2);
        QCOMPARE(errorCode(read(writeFile(dir, u"latin.txt"_s, "caf\xe9"))), 6);
        QCOMPARE(errorCode(read(dir.filePath(u"missing.txt"_s))), 6);
        const auto refused
            = outcome(EstimateDocumentLoader::load(std::make_shared<RefusedFileAccess>(), pdfText));
        QCOMPARE(errorCode(refused), 1);
        QCOMPARE(std::get<EstimateIngestError>(refused).message, u"Unable to access file"_s);
    }

    void digestThroughTheLocalBackend()
    {
        LocalBackendFixture backend;
        const QJsonObject ann = backend.signUp(u"ann@example.com"_s);
        const QUuid workspace = QUuid::fromString(backend.createWorkspace(ann, u"Studio"_s));
        backend.signUp(u"bob@example.com"_s);
        SupabaseClient client(backend.backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        QCoro::waitFor(client.auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        EstimateDigestRequest request {workspace, u"Site"_s,
            u"Design: 40 h €4,000\nQA: 8 hours\n- Homepage design 12 h €1,200\n- Launch checklist 2 h"_s,
            EstimateCategoryOptions::defaultBudgets()};
        const auto answer = outcome(EstimateDigestClient::request(&client, request, 5s));
        QVERIFY(std::holds_alternative<EstimateAIDigest>(answer));
        const EstimateAIDigest digest = std::get<EstimateAIDigest>(answer);
        QCOMPARE(digest.currency, u"EUR"_s);
        QCOMPARE(digest.categories.size(), size_t(2));
        QCOMPARE(digest.categories[0].name, u"Design"_s);
        QCOMPARE(digest.categories[0].amount, 4000.0);
        QCOMPARE(digest.tasks.size(), size_t(2));
        QCOMPARE(digest.tasks[0].category, u"Design"_s);
        QCOMPARE(digest.tasks[1].category, u"Other"_s);

        const auto failure = [&](EstimateDigestRequest r, std::chrono::milliseconds timeout = 5s) {
            return std::get<EstimateIngestError>(outcome(EstimateDigestClient::request(&client, r, timeout)));
        };
        EstimateDigestRequest noWorkspace = request;
        noWorkspace.workspaceId.reset();
        QCOMPARE(failure(noWorkspace).code, 4);
        QCOMPARE(failure(noWorkspace).message, u"Select a workspace before importing an estimate."_s);
        EstimateDigestRequest foreign = request;
        foreign.workspaceId = QUuid::createUuid();
        QCOMPARE(failure(foreign).code, 403);
        EstimateDigestRequest huge = request;
        huge.estimateText = QString(200001, u'x');
        QCOMPARE(failure(huge).code, 413);

        SupabaseClient stranger(backend.backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        QCOMPARE(std::get<EstimateIngestError>(outcome(EstimateDigestClient::request(&stranger, request, 5s)))
                     .code,
            8);
        QCoro::waitFor(stranger.auth().signInWithPassword(u"bob@example.com"_s, u"password1"_s));
        QCOMPARE(std::get<EstimateIngestError>(outcome(EstimateDigestClient::request(&stranger, request, 5s)))
                     .code,
            403);

        // Failure answers registered in place of the stand-in.
        auto &functions = backend.backend().functions();
        functions.add(
            u"digest-estimate"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(localbackend::HttpResponse::empty(500));
            });
        QCOMPARE(failure(request).code, 500);
        QCOMPARE(failure(request).message, QString());
        functions.add(
            u"digest-estimate"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(localbackend::HttpResponse::json(200, R"({"digest":{"categories":[]}})"));
            });
        QCOMPARE(failure(request).code, 7);
        auto held = std::make_shared<std::vector<localbackend::HttpResponder>>();
        functions.add(u"digest-estimate"_s,
            [held](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                held->push_back(responder); // never answered
            });
        QCOMPARE(failure(request, 300ms).code, 9);
    }

    void failedSaveLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        const auto open = [&] {
            return ModelContainer::open(StoreConfiguration::file(path),
                modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate>());
        };
        {
            open();
        }
        execSql(path,
            "CREATE TRIGGER refuse_estimates BEFORE INSERT ON \"ProjectEstimate\" BEGIN SELECT RAISE(ABORT, "
            "'disk full'); END");
        auto store = open();
        ModelContext &context = store->mainContext();
        Project *project = context.insert(Project::make({.name = u"Site"_s}));
        context.save(u"test"_s);
        ProjectEstimateCategoryBudget design
            = EstimateCategoryOptions::defaultBudget(EstimateCategory::Design);
        design.hours = 40;
        design.amount = Decimal(4000);
        ProjectEstimateCategoryBudget qa = EstimateCategoryOptions::defaultBudget(EstimateCategory::Qa);
        qa.amount = *Decimal::fromString(u"250.25");
        const EstimateIngestFlow::SaveInput input {project, std::nullopt, u"estimate.pdf"_s, u"text"_s,
            u"EUR"_s, {design, qa}, QDateTime::currentDateTimeUtc()};
        QVERIFY_THROWS_EXCEPTION(StoreError,
            EstimateIngestFlow::insertAndSave(context, EstimateIngestFlow::buildEstimate(input), u"test"_s));
        QCOMPARE(context.fetchCount<ProjectEstimate>(), 0);
        execSql(path, "DROP TRIGGER refuse_estimates");
        EstimateIngestFlow::insertAndSave(context, EstimateIngestFlow::buildEstimate(input), u"test"_s);
        context.save(u"another change"_s);
        store.reset();
        store = open();
        const auto saved = store->mainContext().fetch<ProjectEstimate>();
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved.front()->totalAmount(), *Decimal::fromString(u"4250.25"));
        QCOMPARE(saved.front()->currency(), u"EUR"_s);
        QCOMPARE(saved.front()->sourceFileName(), u"estimate.pdf"_s);
        QCOMPARE(EstimateBudgets::categoryBudgets(*saved.front()).size(), size_t(2));
    }
};

QTEST_MAIN(EstimateIngestTest)
#include "tst_estimateingest.moc"
