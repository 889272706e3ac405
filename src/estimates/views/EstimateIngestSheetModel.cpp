#include "estimates/views/EstimateIngestSheetModel.h"
#include "platform/foundation/BackgroundTask.h"

#include "backend/AuthController.h"
#include "estimates/EstimateCategoryOptions.h"
#include "estimates/EstimateDigestClient.h"
#include "estimates/EstimateIngestError.h"
#include "estimates/EstimateMoney.h"
#include "estimates/EstimateParser.h"
#include "estimates/ingest/EstimateDocumentLoader.h"
#include "estimates/ingest/EstimateIngestFlow.h"
#include "estimates/views/EstimateRowsModel.h"
#include "models/ActivityCategory.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "platform/documents/FileAccess.h"
#include "platform/documents/FilePicker.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEstimateIngest, "com.fernlake.Velto.EstimateIngest")

using namespace Qt::StringLiterals;

EstimateIngestSheetModel::EstimateIngestSheetModel(const Dependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_context(dependencies.context)
    , m_auth(dependencies.auth)
    , m_client(dependencies.client)
    , m_filePicker(dependencies.filePicker)
    , m_fileAccess(dependencies.fileAccess ? dependencies.fileAccess : std::make_shared<GrantedFileAccess>())
    , m_project(dependencies.project)
    , m_digestTimeout(dependencies.digestTimeout)
    , m_categoryRows(new EstimateRowsModel({"key", "name", "colorHex", "hours", "amount"}, this))
    , m_lineItems(new EstimateRowsModel({"lineId", "name", "categoryIndex", "hours", "isSelected"}, this))
{
    if (m_context)
        connect(m_context, &ModelContext::changed, this, &EstimateIngestSheetModel::refreshRows);
    refreshRows();
}

EstimateIngestSheetModel::~EstimateIngestSheetModel() = default;

QVariantList EstimateIngestSheetModel::steps() const
{
    const QStringList titles {u"Import"_s, u"AI Digest"_s, u"Review Lines"_s, u"Save"_s};
    const QStringList subtitles {
        u"Upload estimate"_s, u"Extract scope"_s, u"Review mapping"_s, u"Save categories"_s};
    const QStringList icons {u"file-plus"_s, u"sparkle"_s, u"list-checks"_s, u"file-arrow-down"_s};
    QVariantList list;
    for (int i = 0; i < 4; ++i) {
        list.append(QVariantMap {{u"title"_s, titles[i]}, {u"subtitle"_s, subtitles[i]},
            {u"icon"_s, icons[i]}, {u"selected"_s, i == int(m_step)}});
    }
    return list;
}

QString EstimateIngestSheetModel::fileName() const
{
    return m_selectedFile.isEmpty() ? QString() : QFileInfo(m_selectedFile.toLocalFile()).fileName();
}

QStringList EstimateIngestSheetModel::categoryNames() const
{
    QStringList names;
    for (EstimateCategory category : allEstimateCategories)
        names.append(storedText(category));
    return names;
}

std::vector<ProjectEstimateCategoryBudget> EstimateIngestSheetModel::availableCategoryBudgets() const
{
    std::vector<ActivityCategory *> categories;
    if (m_context) {
        FetchDescriptor<ActivityCategory> descriptor;
        descriptor.sortBy = {SortDescriptor<ActivityCategory>::by(&ActivityCategory::sortOrder)};
        categories = m_context->fetch(descriptor);
    }
    const Project *project = m_project.get();
    return EstimateCategoryOptions::ingestTemplates(
        categories, project ? project->workspaceId() : std::nullopt);
}

QString EstimateIngestSheetModel::currency() const
{
    return m_extracted && m_extracted->currencyCode ? *m_extracted->currencyCode : u"USD"_s;
}

QVariantList EstimateIngestSheetModel::tiles() const
{
    const auto tile = [](const QString &title, const QString &icon, const QString &value) {
        return QVariantMap {{u"title"_s, title}, {u"icon"_s, icon}, {u"value"_s, value}};
    };
    return {tile(u"Categories"_s, u"tag"_s, QString::number(m_state.budgetDrafts().size())),
        tile(u"Line items"_s, u"list-checks"_s, QString::number(m_state.draftTasks().size())),
        tile(u"Hours"_s, u"clock"_s, EstimateIngestState::hoursText(m_state.totalDraftHours())),
        tile(u"Amount"_s, u"currency-dollar"_s,
            EstimateMoney::twoPlaces(m_state.totalDraftAmount(), currency()))};
}

QString EstimateIngestSheetModel::budgetCountText() const
{
    return QString::number(m_state.budgetDrafts().size()) + u" work-category budgets"_s;
}

QString EstimateIngestSheetModel::lineItemCountText() const
{
    return QString::number(m_state.draftTasks().size()) + u" extracted line items reviewed"_s;
}

QString EstimateIngestSheetModel::saveMessage() const
{
    return m_state.validationMessage().value_or(m_saveError);
}

bool EstimateIngestSheetModel::canSave() const
{
    return m_step == EstimateImportStep::Save && !m_isSaving && !m_state.validationMessage();
}

void EstimateIngestSheetModel::refreshRows()
{
    QList<QVariantMap> rows;
    for (const ProjectEstimateCategoryBudget &budget : availableCategoryBudgets()) {
        const CategoryBudgetDraft *draft = m_state.draft(budget.id());
        rows.append(QVariantMap {{u"key"_s, budget.id()}, {u"name"_s, budget.categoryName},
            {u"colorHex"_s, budget.colorHex}, {u"hours"_s, draft ? draft->hours : QString()},
            {u"amount"_s, draft ? draft->amount : QString()}});
    }
    m_categoryRows->setRows(rows);
    QList<QVariantMap> lines;
    for (const EstimateTaskDraft &task : m_state.draftTasks()) {
        lines.append(QVariantMap {{u"lineId"_s, task.id.toString(QUuid::WithoutBraces)},
            {u"name"_s, task.name}, {u"categoryIndex"_s, estimateCategoryIndex(task.category)},
            {u"hours"_s, task.hours}, {u"isSelected"_s, task.isSelected}});
    }
    m_lineItems->setRows(lines);
    Q_EMIT figuresChanged();
}

void EstimateIngestSheetModel::setStep(EstimateImportStep step)
{
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
    Q_EMIT figuresChanged();
}

void EstimateIngestSheetModel::chooseDocument()
{
    m_processingError.clear();
    Q_EMIT processingChanged();
    if (!m_filePicker)
        return;
    QPointer<EstimateIngestSheetModel> self(this);
    m_filePicker->pickFile({u"Choose Estimate Document"_s, u"Choose"_s,
                               {u"Estimate documents (*.pdf *.txt *.text *.md *.markdown *.csv)"_s}},
        [self](const std::optional<QUrl> &url) {
            if (self && url)
                self->processDocument(*url);
        });
}

void EstimateIngestSheetModel::processDocument(const QUrl &url)
{
    m_selectedFile = url;
    m_isProcessing = true;
    m_processingError.clear();
    Q_EMIT processingChanged();
    BackgroundTask::detach(ingest(url));
}

QCoro::Task<> EstimateIngestSheetModel::ingest(QUrl url)
{
    QPointer<EstimateIngestSheetModel> self(this);
    const quint64 load = ++m_load;
    // Nothing awaits this task: whatever reading the document throws ends the wait with a message.
    QString failure;
    try {
        const QString text = co_await EstimateDocumentLoader::load(m_fileAccess, url.toLocalFile());
        if (!self || load != m_load)
            co_return;
        ExtractedEstimateData data = co_await extract(text);
        if (!self || load != m_load)
            co_return;
        EstimateIngestFlow::applyExtraction(m_state, data, availableCategoryBudgets(), m_project.get());
        m_extracted = std::move(data);
    } catch (const EstimateIngestError &error) {
        failure = error.message;
    } catch (const std::exception &error) {
        qCWarning(lcEstimateIngest) << "[EstimateIngest] reading the document failed:" << error.what();
        failure = u"Velto could not read this document."_s;
    }
    if (!self || load != m_load)
        co_return;
    m_isProcessing = false;
    if (!failure.isEmpty()) {
        m_processingError = failure;
        Q_EMIT processingChanged();
        co_return;
    }
    m_saveError.clear();
    refreshRows();
    Q_EMIT processingChanged();
    setStep(EstimateImportStep::Digest);
}

QCoro::Task<ExtractedEstimateData> EstimateIngestSheetModel::extract(QString text)
{
    QPointer<EstimateIngestSheetModel> self(this);
    const Project *project = m_project.get();
    const std::optional<QUuid> sessionWorkspace = m_auth ? m_auth->workspaceId() : std::nullopt;
    EstimateDigestRequest request {
        project && project->workspaceId() ? project->workspaceId() : sessionWorkspace,
        project ? project->name() : QString(), text, availableCategoryBudgets()};
    QString failure;
    try {
        EstimateAIDigest digest = co_await EstimateDigestClient::request(m_client, request, m_digestTimeout);
        if (!self)
            co_return EstimateParser().parse(text);
        // A digest asked for another workspace than the one now current is not used.
        if ((m_auth ? m_auth->workspaceId() : std::nullopt) == sessionWorkspace)
            co_return EstimateDigest::extractedData(digest, text, availableCategoryBudgets());
        failure = u"The workspace changed while the estimate was read."_s;
    } catch (const EstimateIngestError &error) {
        failure = error.message;
    }
    if (self) {
        qCInfo(lcEstimateIngest).noquote()
            << u"[EstimateIngest] AI digest unavailable, falling back to local parser: %1"_s.arg(failure);
        // Outside text stays short: one line of at most 200 characters.
        const QString quoted = failure.section(u'\n', 0, 0).left(200);
        m_processingError = u"AI digest unavailable; using local extraction. "_s + quoted;
    }
    co_return EstimateParser().parse(text);
}

void EstimateIngestSheetModel::goForward()
{
    if (!m_extracted || m_step == EstimateImportStep::Save)
        return;
    setStep(EstimateImportStep(int(m_step) + 1));
}

void EstimateIngestSheetModel::goBack()
{
    if (m_step == EstimateImportStep::ImportDocument)
        return;
    setStep(EstimateImportStep(int(m_step) - 1));
}

void EstimateIngestSheetModel::setCategoryHours(int row, const QString &text)
{
    const std::vector<ProjectEstimateCategoryBudget> templates = availableCategoryBudgets();
    if (row < 0 || row >= int(templates.size()))
        return;
    m_state.updateCategoryValue(templates[size_t(row)], text, std::nullopt);
    refreshRows();
}

void EstimateIngestSheetModel::setCategoryAmount(int row, const QString &text)
{
    const std::vector<ProjectEstimateCategoryBudget> templates = availableCategoryBudgets();
    if (row < 0 || row >= int(templates.size()))
        return;
    m_state.updateCategoryValue(templates[size_t(row)], std::nullopt, text);
    refreshRows();
}

void EstimateIngestSheetModel::setLineName(int row, const QString &text)
{
    if (row < 0 || row >= int(m_state.draftTasks().size()))
        return;
    m_state.draftTasks()[size_t(row)].name = text;
    refreshRows();
}

void EstimateIngestSheetModel::setLineCategory(int row, int categoryIndex)
{
    if (row < 0 || row >= int(m_state.draftTasks().size()) || categoryIndex < 0 || categoryIndex >= 6)
        return;
    m_state.draftTasks()[size_t(row)].category = allEstimateCategories[size_t(categoryIndex)];
    refreshRows();
}

void EstimateIngestSheetModel::setLineHours(int row, const QString &text)
{
    if (row < 0 || row >= int(m_state.draftTasks().size()))
        return;
    m_state.draftTasks()[size_t(row)].hours = text;
    refreshRows();
}

void EstimateIngestSheetModel::setLineSelected(int row, bool selected)
{
    if (row < 0 || row >= int(m_state.draftTasks().size()))
        return;
    m_state.draftTasks()[size_t(row)].isSelected = selected;
    refreshRows();
}

bool EstimateIngestSheetModel::save()
{
    if (!canSave() || !m_context)
        return false;
    m_isSaving = true;
    Q_EMIT figuresChanged();
    const EstimateIngestFlow::SaveInput input {m_project.get(), m_auth ? m_auth->workspaceId() : std::nullopt,
        m_selectedFile.isEmpty() ? std::nullopt : std::optional(fileName()),
        m_extracted ? std::optional(m_extracted->rawText) : std::nullopt, currency(), m_state.budgetsToSave(),
        QDateTime::currentDateTimeUtc()};
    try {
        EstimateIngestFlow::insertAndSave(
            *m_context, EstimateIngestFlow::buildEstimate(input), u"estimate import"_s);
    } catch (const StoreError &error) {
        m_isSaving = false;
        m_saveError = u"Could not save estimate: "_s + error.message();
        Q_EMIT figuresChanged();
        return false;
    }
    m_isSaving = false;
    Q_EMIT figuresChanged();
    Q_EMIT finished();
    return true;
}
