#include "estimates/views/NewEstimateSheetModel.h"

#include "backend/AuthController.h"
#include "estimates/EstimateCategoryOptions.h"
#include "estimates/EstimateMoney.h"
#include "estimates/builder/EstimateBuilderSave.h"
#include "estimates/ingest/EstimateIngestFlow.h"
#include "estimates/views/EstimateLineListModel.h"
#include "models/ActivityCategory.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "money/WorkspaceCurrency.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

constexpr int builderContingencyPresets[] = {0, 10, 15, 20, 25};

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

NewEstimateSheetModel::NewEstimateSheetModel(const Dependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_context(dependencies.context)
    , m_auth(dependencies.auth)
    , m_lines(new EstimateLineListModel(this))
    , m_estimateTitle(u"New Project"_s)
{
    m_lines->setMoneyText([this](const Decimal &amount) { return moneyText(amount); });
    if (Project *project = dependencies.project) {
        m_estimateTitle = project->name();
        m_selectedProjectId = project->id();
        if (Client *client = project->client())
            m_selectedClientId = client->id();
    }
    m_lines->setCategoryOptions(categoryOptions());
    connect(m_lines, &EstimateLineListModel::linesChanged, this, &NewEstimateSheetModel::linesEdited);
    if (m_context) {
        connect(m_context, &ModelContext::changed, this, [this] {
            m_lines->setCategoryOptions(categoryOptions());
            Q_EMIT categoryOptionsChanged();
            Q_EMIT linksChanged();
        });
    }
    if (m_auth) {
        connect(m_auth, &AuthController::workspaceIdChanged, this, [this] {
            m_lines->setCategoryOptions(categoryOptions());
            Q_EMIT categoryOptionsChanged();
            Q_EMIT linksChanged();
        });
    }
    // Seeded once per sheet, on the first appearance.
    applyTemplate(m_selectedTemplate);
}

QString NewEstimateSheetModel::currency() const
{
    return m_context ? WorkspaceCurrency::code(*m_context, currentWorkspace())
                     : WorkspaceCurrency::fallbackCode;
}

std::optional<QUuid> NewEstimateSheetModel::currentWorkspace() const
{
    return m_auth ? m_auth->workspaceId() : std::nullopt;
}

void NewEstimateSheetModel::setEstimateTitle(const QString &title)
{
    if (title == m_estimateTitle)
        return;
    m_estimateTitle = title;
    Q_EMIT formChanged();
    Q_EMIT summaryChanged();
}

void NewEstimateSheetModel::setProspectName(const QString &name)
{
    if (name == m_prospectName)
        return;
    m_prospectName = name;
    Q_EMIT formChanged();
}

void NewEstimateSheetModel::setScopeNotes(const QString &notes)
{
    if (notes == m_scopeNotes)
        return;
    m_scopeNotes = notes;
    Q_EMIT formChanged();
}

std::vector<Client *> NewEstimateSheetModel::availableClients() const
{
    if (!m_context)
        return {};
    const std::optional<QUuid> workspace = currentWorkspace();
    FetchDescriptor<Client> descriptor;
    descriptor.predicate
        = [workspace](const Client &c) { return !c.isArchived() && c.belongsToWorkspace(workspace); };
    descriptor.sortBy = {SortDescriptor<Client>::by(&Client::name)};
    return m_context->fetch(descriptor);
}

std::vector<Project *> NewEstimateSheetModel::availableProjects() const
{
    if (!m_context)
        return {};
    const std::optional<QUuid> workspace = currentWorkspace();
    const std::optional<QUuid> client = m_selectedClientId;
    FetchDescriptor<Project> descriptor;
    descriptor.predicate = [workspace, client](const Project &p) {
        if (p.isArchived() || !p.belongsToWorkspace(workspace))
            return false;
        return !client || (p.client() && p.client()->id() == *client);
    };
    descriptor.sortBy = {SortDescriptor<Project>::by(&Project::name)};
    return m_context->fetch(descriptor);
}

Client *NewEstimateSheetModel::selectedClient() const
{
    for (Client *client : availableClients()) {
        if (m_selectedClientId && client->id() == *m_selectedClientId)
            return client;
    }
    return nullptr;
}

Project *NewEstimateSheetModel::selectedProject() const
{
    for (Project *project : availableProjects()) {
        if (m_selectedProjectId && project->id() == *m_selectedProjectId)
            return project;
    }
    return nullptr;
}

QVariantList NewEstimateSheetModel::clientOptions() const
{
    QVariantList options {QVariantMap {{u"id"_s, QString()}, {u"name"_s, u"No linked client"_s}}};
    for (const Client *client : availableClients())
        options.append(QVariantMap {{u"id"_s, idText(client->id())}, {u"name"_s, client->name()}});
    return options;
}

int NewEstimateSheetModel::selectedClientRow() const
{
    if (!m_selectedClientId)
        return 0;
    const std::vector<Client *> clients = availableClients();
    for (size_t i = 0; i < clients.size(); ++i) {
        if (clients[i]->id() == *m_selectedClientId)
            return int(i) + 1;
    }
    return -1;
}

QVariantList NewEstimateSheetModel::projectOptions() const
{
    QVariantList options {QVariantMap {{u"id"_s, QString()}, {u"name"_s, u"No linked project"_s}}};
    for (const Project *project : availableProjects())
        options.append(QVariantMap {{u"id"_s, idText(project->id())}, {u"name"_s, project->name()}});
    return options;
}

int NewEstimateSheetModel::selectedProjectRow() const
{
    if (!m_selectedProjectId)
        return 0;
    const std::vector<Project *> projects = availableProjects();
    for (size_t i = 0; i < projects.size(); ++i) {
        if (projects[i]->id() == *m_selectedProjectId)
            return int(i) + 1;
    }
    return -1;
}

void NewEstimateSheetModel::chooseClient(int row)
{
    const std::vector<Client *> clients = availableClients();
    m_selectedClientId = row >= 1 && row <= int(clients.size())
        ? std::optional(clients[size_t(row - 1)]->id())
        : std::nullopt;
    const bool projectWasLinked = m_selectedProjectId.has_value();
    m_selectedProjectId.reset();
    Q_EMIT linksChanged();
    if (projectWasLinked)
        selectedProjectChanged();
}

void NewEstimateSheetModel::chooseProject(int row)
{
    const std::vector<Project *> projects = availableProjects();
    Project *chosen = row >= 1 && row <= int(projects.size()) ? projects[size_t(row - 1)] : nullptr;
    const std::optional<QUuid> previous = m_selectedProjectId;
    m_selectedProjectId = chosen ? std::optional(chosen->id()) : std::nullopt;
    if (chosen)
        m_selectedClientId = chosen->client() ? std::optional(chosen->client()->id()) : std::nullopt;
    Q_EMIT linksChanged();
    if (previous != m_selectedProjectId)
        selectedProjectChanged();
}

void NewEstimateSheetModel::selectedProjectChanged()
{
    const Project *project = selectedProject();
    if (!project)
        return;
    if (!m_estimateTitle.trimmed().isEmpty() && m_estimateTitle != u"New Project"_s)
        return;
    setEstimateTitle(project->name());
}

QVariantList NewEstimateSheetModel::templates() const
{
    QVariantList list;
    for (EstimateBuilderTemplate t : EstimateTemplates::all) {
        list.append(QVariantMap {{u"raw"_s, EstimateTemplates::rawValue(t)},
            {u"title"_s, EstimateTemplates::title(t)}, {u"selected"_s, t == m_selectedTemplate}});
    }
    return list;
}

void NewEstimateSheetModel::selectTemplate(const QString &raw)
{
    for (EstimateBuilderTemplate t : EstimateTemplates::all) {
        if (EstimateTemplates::rawValue(t) != raw)
            continue;
        const bool edited = m_lines->lines() != m_appliedRows;
        if (!edited && t == m_selectedTemplate)
            return;
        if (edited) {
            m_pendingTemplate = t;
            Q_EMIT templateChanged();
            return;
        }
        m_selectedTemplate = t;
        applyTemplate(t);
        Q_EMIT templateChanged();
    }
}

void NewEstimateSheetModel::confirmTemplate()
{
    if (!m_pendingTemplate)
        return;
    m_selectedTemplate = *std::exchange(m_pendingTemplate, std::nullopt);
    applyTemplate(m_selectedTemplate);
    Q_EMIT templateChanged();
}

void NewEstimateSheetModel::cancelTemplate()
{
    m_pendingTemplate.reset();
    Q_EMIT templateChanged();
}

QString NewEstimateSheetModel::pendingTemplateTitle() const
{
    return m_pendingTemplate ? EstimateTemplates::title(*m_pendingTemplate) : QString();
}

QString NewEstimateSheetModel::defaultStageRateText() const
{
    const Project *project = selectedProject();
    if (project && project->defaultRate())
        return project->defaultRate()->toString();
    return u"100"_s;
}

EstimateLineDraft NewEstimateSheetModel::blankLine(const QString &description) const
{
    EstimateLineDraft line;
    line.id = QUuid::createUuid();
    line.description = description;
    line.categoryId = EstimateCategoryOptions::fallbackOption(categoryOptions()).id();
    line.rate = defaultStageRateText();
    line.milestoneDate = QDateTime::currentDateTime().addDays(14).toUTC();
    return line;
}

void NewEstimateSheetModel::applyTemplate(EstimateBuilderTemplate t)
{
    const std::vector<ProjectEstimateCategoryBudget> options = categoryOptions();
    std::vector<EstimateLineDraft> rows;
    for (const EstimateTemplateRow &row : EstimateTemplates::rows(t)) {
        EstimateLineDraft line = blankLine(row.name);
        line.categoryId = EstimateCategoryOptions::bestOption(row.categoryHint, options).id();
        line.hours = EstimateTemplates::numberText(row.hours);
        line.rate = EstimateTemplates::numberText(row.rate);
        rows.push_back(std::move(line));
    }
    if (t == EstimateBuilderTemplate::Custom)
        rows.push_back(blankLine(u"Discovery"_s));
    m_appliedRows = rows;
    m_lines->resetLines(std::move(rows));
    setContingencyText(EstimateTemplates::contingencyText(t));
}

std::vector<ProjectEstimateCategoryBudget> NewEstimateSheetModel::categoryOptions() const
{
    std::vector<ActivityCategory *> categories;
    if (m_context) {
        FetchDescriptor<ActivityCategory> descriptor;
        descriptor.sortBy = {SortDescriptor<ActivityCategory>::by(&ActivityCategory::sortOrder)};
        categories = m_context->fetch(descriptor);
    }
    const Project *project = selectedProject();
    return EstimateCategoryOptions::stageOptions(
        categories, project ? project->workspaceId() : std::nullopt, currentWorkspace());
}

QVariantList NewEstimateSheetModel::categoryOptionList() const
{
    QVariantList list;
    for (const ProjectEstimateCategoryBudget &option : categoryOptions()) {
        list.append(QVariantMap {
            {u"key"_s, option.id()}, {u"name"_s, option.categoryName}, {u"colorHex"_s, option.colorHex}});
    }
    return list;
}

void NewEstimateSheetModel::setDescription(int row, const QString &text)
{
    m_lines->updateLine(row, [&](EstimateLineDraft &line) { line.description = text; });
}

void NewEstimateSheetModel::setCategory(int row, int optionRow)
{
    const std::vector<ProjectEstimateCategoryBudget> options = categoryOptions();
    if (optionRow < 0 || optionRow >= int(options.size()))
        return;
    m_lines->updateLine(
        row, [&](EstimateLineDraft &line) { line.categoryId = options[size_t(optionRow)].id(); });
}

void NewEstimateSheetModel::setHours(int row, const QString &text)
{
    m_lines->updateLine(row, [&](EstimateLineDraft &line) { line.hours = text; });
}

void NewEstimateSheetModel::setRate(int row, const QString &text)
{
    m_lines->updateLine(row, [&](EstimateLineDraft &line) { line.rate = text; });
}

void NewEstimateSheetModel::setMilestoneTitle(int row, const QString &text)
{
    m_lines->updateLine(row, [&](EstimateLineDraft &line) { line.milestoneTitle = text; });
}

void NewEstimateSheetModel::setMilestoneDate(int row, const QDateTime &date)
{
    if (!date.isValid())
        return;
    m_lines->updateLine(row, [&](EstimateLineDraft &line) { line.milestoneDate = date.toUTC(); });
}

void NewEstimateSheetModel::addStage()
{
    m_lines->appendLine(blankLine(u"New stage"_s));
}

void NewEstimateSheetModel::removeStage(int row)
{
    m_lines->removeLine(row);
}

void NewEstimateSheetModel::addMilestone(int row)
{
    m_lines->updateLine(row, [](EstimateLineDraft &line) {
        line.hasMilestone = true;
        if (line.milestoneTitle.trimmed().isEmpty())
            line.milestoneTitle = u"Milestone after "_s + line.description;
    });
}

void NewEstimateSheetModel::removeMilestone(int row)
{
    m_lines->updateLine(row, [](EstimateLineDraft &line) {
        line.hasMilestone = false;
        line.milestoneTitle.clear();
    });
}

void NewEstimateSheetModel::setContingencyText(const QString &text)
{
    if (text == m_contingencyText)
        return;
    m_contingencyText = text;
    validate();
    Q_EMIT figuresChanged();
    Q_EMIT summaryChanged();
}

void NewEstimateSheetModel::chooseContingency(int percent)
{
    setContingencyText(QString::number(percent));
}

QString NewEstimateSheetModel::contingencyHeader() const
{
    return EstimateBuilderMath::plainText(totals().contingencyPercent) + u"%"_s;
}

QVariantList NewEstimateSheetModel::contingencyPresets() const
{
    QVariantList list;
    for (int preset : builderContingencyPresets) {
        list.append(QVariantMap {{u"percent"_s, preset}, {u"label"_s, QString::number(preset) + u"%"_s},
            {u"selected"_s, m_contingencyText == QString::number(preset)}});
    }
    return list;
}

QVariantList NewEstimateSheetModel::breakdown() const
{
    const std::vector<ParsedEstimateLine> lines = EstimateBuilderMath::parsedLines(m_lines->lines());
    const Decimal labor = totals().labor;
    const double base = std::max(1.0, labor.toDouble());
    const std::vector<ProjectEstimateCategoryBudget> options = categoryOptions();
    QVariantList list;
    for (const ParsedEstimateLine &line : lines) {
        list.append(QVariantMap {
            {u"colorHex"_s, EstimateCategoryOptions::optionForKey(options, line.draft.categoryId).colorHex},
            {u"share"_s, line.amount.toDouble() / base},
            {u"legend"_s,
                line.description + u" ("_s
                    + QString::number(EstimateBuilderMath::breakdownPercent(line.amount, labor)) + u"%)"_s}});
    }
    return list;
}

bool NewEstimateSheetModel::hasParsedLines() const
{
    return !EstimateBuilderMath::parsedLines(m_lines->lines()).empty();
}

EstimateBuilderMath::Totals NewEstimateSheetModel::totals() const
{
    return EstimateBuilderMath::totals(EstimateBuilderMath::parsedLines(m_lines->lines()), m_contingencyText);
}

QString NewEstimateSheetModel::moneyText(const Decimal &amount) const
{
    return EstimateMoney::wholeUnits(amount, currency());
}

QString NewEstimateSheetModel::totalHoursText() const
{
    return EstimateBuilderMath::hoursText(totals().hours);
}

QString NewEstimateSheetModel::laborText() const
{
    return moneyText(totals().labor);
}

QString NewEstimateSheetModel::contingencyLabel() const
{
    return u"Contingency ("_s + contingencyHeader() + u")"_s;
}

QString NewEstimateSheetModel::contingencyAmountText() const
{
    return u"+"_s + moneyText(totals().contingencyAmount);
}

QString NewEstimateSheetModel::totalText() const
{
    return moneyText(totals().total);
}

QString NewEstimateSheetModel::summarySentence() const
{
    const std::vector<ParsedEstimateLine> lines = EstimateBuilderMath::parsedLines(m_lines->lines());
    return EstimateBuilderMath::summarySentence(m_estimateTitle, int(lines.size()),
        EstimateBuilderMath::totals(lines, m_contingencyText),
        [this](const Decimal &a) { return moneyText(a); });
}

void NewEstimateSheetModel::linesEdited()
{
    validate();
    Q_EMIT figuresChanged();
    Q_EMIT summaryChanged();
}

void NewEstimateSheetModel::validate()
{
    m_validationMessage = EstimateBuilderMath::validate(m_lines->lines(), m_contingencyText);
    m_saveError.clear();
    Q_EMIT saveStateChanged();
}

QString NewEstimateSheetModel::footerMessage() const
{
    return m_validationMessage.value_or(m_saveError);
}

bool NewEstimateSheetModel::canSave() const
{
    return hasParsedLines() && !m_validationMessage && !m_isSaving;
}

bool NewEstimateSheetModel::save()
{
    validate();
    if (!canSave() || !m_context)
        return false;
    m_isSaving = true;
    Q_EMIT saveStateChanged();
    EstimateBuilderSave::Input input {m_estimateTitle, m_prospectName, selectedClient(), selectedProject(),
        currentWorkspace(), m_lines->lines(), categoryOptions(), m_contingencyText, m_scopeNotes, currency(),
        QDateTime::currentDateTimeUtc(), [this](const Decimal &a) { return moneyText(a); }};
    try {
        EstimateIngestFlow::insertAndSave(
            *m_context, EstimateBuilderSave::buildEstimate(input), u"new estimate"_s);
    } catch (const StoreError &error) {
        m_isSaving = false;
        m_saveError = u"Could not save estimate: "_s + error.message();
        Q_EMIT saveStateChanged();
        return false;
    }
    m_isSaving = false;
    Q_EMIT saveStateChanged();
    Q_EMIT finished();
    return true;
}
