#include "clients/views/ProjectEditorModel.h"

#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"

#include "backend/AuthController.h"
#include "clients/TaxonomyEditWriter.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/EditorInput.h"
#include "clients/views/EditorPickerRows.h"
#include "kit/controls/HexColor.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString projectDeletedMessage = u"This project was deleted in another window or on another device."_s;

QString confirmationMessage(const Project &project)
{
    qsizetype entries = 0;
    for (const TaskItem *task : project.tasks())
        entries += task->timeEntries().size();
    // One substitution: a name holding "%2" stays as typed.
    return u"Remove \"%1\" from active work? Its %2 task(s) and %3 time entry/entries will remain "
           "available in reports."_s.arg(
               project.name(), QString::number(project.tasks().size()), QString::number(entries));
}

} // namespace

QString ProjectEditorModel::deleteConfirmationMessage() const
{
    const Project *project = m_project.get();
    return project ? confirmationMessage(*project) : QString();
}

ProjectEditorModel::ProjectEditorModel(
    EditorEnvironment *environment, Project *project, Client *client, QObject *parent)
    : EditorModelBase(parent)
    , m_environment(environment)
    , m_project(project)
    , m_isEditing(project != nullptr)
    , m_selectedColorHex(HexColor::fallbackHex)
{
    if (project) {
        m_name = project->name();
        m_selectedColorHex = project->colorHex();
        m_defaultRateText = EditorInput::rateText(project->defaultRate());
        m_isArchived = project->isArchived();
        m_fixedScope = project->deliveryMode() == ProjectDeliveryMode::FixedScope;
        m_hasManualColorOverride = true;
        if (project->client())
            m_selectedClientId = project->client()->id();
        m_opened
            = {m_name, m_selectedColorHex, m_defaultRateText, m_isArchived, m_fixedScope, m_selectedClientId};
    } else if (client) {
        m_selectedColorHex = client->colorHex().value_or(HexColor::fallbackHex);
    }
    if (!m_selectedClientId && client)
        m_selectedClientId = client->id();

    connect(&environment->context(), &ModelContext::changed, this, [this] {
        Q_EMIT availableClientsChanged();
        Q_EMIT selectedClientChanged();
        if (m_isEditing && !m_project && !isSaving() && !m_isDeleting)
            closeBecauseDeleted(projectDeletedMessage);
    });
    connect(&environment->authController(), &AuthController::workspaceIdChanged, this, [this] {
        Q_EMIT availableClientsChanged();
        Q_EMIT selectedClientChanged();
    });
}

void ProjectEditorModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT saveStateChanged();
}

void ProjectEditorModel::setDefaultRateText(const QString &text)
{
    if (m_defaultRateText == text)
        return;
    m_defaultRateText = text;
    Q_EMIT defaultRateTextChanged();
    Q_EMIT saveStateChanged();
}

QString ProjectEditorModel::rateSymbol() const
{
    return m_environment ? m_environment->currencySymbol()
                         : CurrencySymbols::symbol(WorkspaceCurrency::fallbackCode);
}

QString ProjectEditorModel::rateError() const
{
    return EditorInput::readRate(m_defaultRateText).readable ? QString() : EditorInput::rateErrorMessage();
}

void ProjectEditorModel::setArchived(bool archived)
{
    if (m_isArchived == archived)
        return;
    m_isArchived = archived;
    Q_EMIT isArchivedChanged();
}

void ProjectEditorModel::setDeliveryModeIndex(int index)
{
    const bool fixedScope = index == 1;
    if (m_fixedScope == fixedScope)
        return;
    m_fixedScope = fixedScope;
    Q_EMIT deliveryModeChanged();
}

QString ProjectEditorModel::deliveryExplanation() const
{
    return m_fixedScope ? u"Velto will flag tracked work when this project has no estimate."_s
                        : u"Track time and billing without missing-estimate warnings."_s;
}

QString ProjectEditorModel::selectedClientIdText() const
{
    return m_selectedClientId ? UuidText::upper(*m_selectedClientId) : QString();
}

QVariantList ProjectEditorModel::availableClients() const
{
    return m_environment
        ? EditorPickerRows::clients(m_environment->context(), m_environment->authController().workspaceId())
        : QVariantList();
}

int ProjectEditorModel::selectedClientIndex() const
{
    return EditorPickerRows::indexOf(availableClients(), m_selectedClientId);
}

bool ProjectEditorModel::isSaveDisabled() const
{
    return EditorInput::trimmed(m_name).isEmpty() || !m_selectedClientId || isSaving() || m_isDeleting
        || !rateError().isEmpty() || isClosed();
}

void ProjectEditorModel::setColor(const QString &hex)
{
    if (m_selectedColorHex == hex)
        return;
    m_selectedColorHex = hex;
    Q_EMIT selectedColorHexChanged();
}

void ProjectEditorModel::chooseColor(const QString &hex)
{
    m_hasManualColorOverride = true;
    setColor(hex);
    Q_EMIT selectedColorHexChanged();
}

QString ProjectEditorModel::clientColor(const std::optional<QUuid> &clientId) const
{
    const Client *client
        = clientId && m_environment ? m_environment->context().find<Client>(*clientId) : nullptr;
    if (client && client->colorHex() && !client->colorHex()->isEmpty())
        return *client->colorHex();
    return HexColor::fallbackHex;
}

void ProjectEditorModel::selectClient(const QString &clientId)
{
    const QUuid id = QUuid::fromString(clientId);
    const std::optional<QUuid> selected = id.isNull() ? std::nullopt : std::optional(id);
    if (m_selectedClientId == selected)
        return;
    m_selectedClientId = selected;
    Q_EMIT selectedClientChanged();
    Q_EMIT saveStateChanged();
    // An edited project keeps its colour; a new one follows its client until a colour is picked.
    if (m_isEditing || m_hasManualColorOverride)
        return;
    setColor(clientColor(selected));
}

void ProjectEditorModel::useClientDefaultColor()
{
    setColor(clientColor(m_selectedClientId));
    m_hasManualColorOverride = false;
    Q_EMIT selectedColorHexChanged();
}

void ProjectEditorModel::setDeleting(bool deleting)
{
    if (m_isDeleting == deleting)
        return;
    m_isDeleting = deleting;
    Q_EMIT isDeletingChanged();
    Q_EMIT saveStateChanged();
}

void ProjectEditorModel::save()
{
    // A started task runs to its end without its handle.
    [[maybe_unused]] QCoro::Task<> running = saveProject();
}

void ProjectEditorModel::archive()
{
    [[maybe_unused]] QCoro::Task<> running = archiveProject();
}

QCoro::Task<> ProjectEditorModel::saveProject()
{
    // Everything is read before the first wait; only `self`, `environment` and the refs after it.
    const QPointer<ProjectEditorModel> self(this);
    const QPointer<EditorEnvironment> environment = m_environment;
    const QString name = EditorInput::trimmed(m_name);
    const EditorInput::RateReading rate = EditorInput::readRate(m_defaultRateText);
    if (isSaveDisabled() || !environment || !rate.readable)
        co_return;
    if (m_isEditing && !m_project) {
        closeBecauseDeleted(projectDeletedMessage);
        co_return;
    }
    ModelContext &context = environment->context();
    Client *found = context.find<Client>(*m_selectedClientId);
    if (!found)
        co_return;
    const ModelRef<Client> client(found);
    const QString colorHex = m_selectedColorHex;
    const ProjectDeliveryMode mode
        = m_fixedScope ? ProjectDeliveryMode::FixedScope : ProjectDeliveryMode::Ongoing;
    const bool archived = m_isArchived;
    setSaving(true);
    setSyncErrorMessage({});

    const auto finish = [&](const std::exception_ptr &failure, const QUuid &projectId) {
        if (!failure)
            environment->notifications().post(
                AppNotificationName::projectsDidChange, QVariant::fromValue(projectId));
        if (!self)
            return;
        self->setSaving(false);
        if (failure)
            self->setSyncErrorMessage(EditorInput::describe(failure));
        else
            Q_EMIT self->saved();
    };

    if (m_isEditing) {
        // Only what the person changed is written; untouched, the save changes nothing.
        const OpenedFields form {
            m_name, colorHex, m_defaultRateText, archived, m_fixedScope, m_selectedClientId};
        if (form == m_opened) {
            setSaving(false);
            Q_EMIT saved();
            co_return;
        }
        TaxonomyEditWriter::ProjectEdit edit;
        if (form.name != m_opened.name)
            edit.name = name;
        if (form.colorHex != m_opened.colorHex)
            edit.colorHex = colorHex;
        if (form.rateText != m_opened.rateText)
            edit.defaultRate = rate.rate;
        if (form.fixedScope != m_opened.fixedScope)
            edit.deliveryMode = mode;
        if (form.isArchived != m_opened.isArchived)
            edit.archived = archived;
        if (form.clientId != m_opened.clientId)
            edit.client = client;
        const QUuid projectId = m_project.get()->id();
        const TaxonomyEditWriter::Result result
            = co_await environment->writer().updateProject(m_project, std::move(edit));
        if (result.gone) {
            if (self)
                self->closeBecauseDeleted(projectDeletedMessage);
            co_return;
        }
        finish(result.failure, projectId);
        co_return;
    }

    Project::Values values;
    values.workspaceId = environment->authController().workspaceId();
    values.name = name;
    values.colorHex = colorHex;
    values.defaultRate = rate.rate;
    values.deliveryMode = mode;
    values.client = client.get();
    const QUuid projectId = values.id;
    const TaxonomyEditWriter::Result result = co_await environment->writer().createProject(std::move(values));
    if (result.gone)
        co_return;
    finish(result.failure, projectId);
}

QCoro::Task<> ProjectEditorModel::archiveProject()
{
    const QPointer<ProjectEditorModel> self(this);
    const QPointer<EditorEnvironment> environment = m_environment;
    if (!m_isEditing || !environment || isSaving() || m_isDeleting || isClosed())
        co_return;
    const ModelRef<Project> ref = m_project;
    Project *project = ref.get();
    if (!project) {
        closeBecauseDeleted(projectDeletedMessage);
        co_return;
    }
    const QUuid projectId = project->id();
    setDeleting(true);
    setSyncErrorMessage({});
    TaxonomyEditWriter::ProjectEdit edit;
    edit.archived = true;
    const TaxonomyEditWriter::Result result
        = co_await environment->writer().updateProject(ref, std::move(edit));
    if (result.gone || !environment || !ref) {
        if (self) {
            self->setDeleting(false);
            self->closeBecauseDeleted(projectDeletedMessage);
        }
        co_return;
    }
    const std::exception_ptr failure = result.failure;
    if (!failure)
        environment->notifications().post(
            AppNotificationName::projectsDidChange, QVariant::fromValue(projectId));
    if (!self)
        co_return;
    self->setDeleting(false);
    if (failure)
        self->setSyncErrorMessage(EditorInput::describe(failure));
    else
        Q_EMIT self->deleted(projectId);
}
