#include "clients/views/ClientEditorModel.h"

#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"

#include "backend/AuthController.h"
#include "clients/EditorSaveSupport.h"
#include "clients/TaxonomyEditWriter.h"
#include "clients/views/ClientOrder.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/EditorInput.h"
#include "kit/controls/HexColor.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

using namespace Qt::StringLiterals;

namespace {

const QString clientDeletedMessage = u"This client was deleted in another window or on another device."_s;

} // namespace

ClientEditorModel::ClientEditorModel(EditorEnvironment *environment, Client *client, QObject *parent)
    : EditorModelBase(parent)
    , m_environment(environment)
    , m_client(client)
    , m_isEditing(client != nullptr)
    , m_selectedColorHex(HexColor::fallbackHex)
{
    if (client) {
        m_name = client->name();
        m_email = client->email().value_or(QString());
        m_selectedColorHex = client->colorHex().value_or(shownColorHex(*client));
        m_defaultRateText = EditorInput::rateText(client->defaultRate());
        m_isArchived = client->isArchived();
        m_opened = {m_name, m_email, m_selectedColorHex, m_defaultRateText, m_isArchived};
        connect(&environment->context(), &ModelContext::changed, this, [this] {
            if (!m_client && !isSaving())
                closeBecauseDeleted(clientDeletedMessage);
        });
    }
}

QString ClientEditorModel::shownColorHex(const Client &client)
{
    // Without a colour of its own a client is drawn in its first active project's.
    std::vector<Project *> projects;
    for (Project *project : client.projects()) {
        if (!project->isArchived())
            projects.push_back(project);
    }
    ClientOrder::sortProjectsByName(projects);
    return projects.empty() ? HexColor::fallbackHex : projects.front()->colorHex();
}

void ClientEditorModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT saveStateChanged();
}

void ClientEditorModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void ClientEditorModel::setSelectedColorHex(const QString &hex)
{
    if (m_selectedColorHex == hex)
        return;
    m_selectedColorHex = hex;
    Q_EMIT selectedColorHexChanged();
}

void ClientEditorModel::setDefaultRateText(const QString &text)
{
    if (m_defaultRateText == text)
        return;
    m_defaultRateText = text;
    Q_EMIT defaultRateTextChanged();
    Q_EMIT saveStateChanged();
}

void ClientEditorModel::setArchived(bool archived)
{
    if (m_isArchived == archived)
        return;
    m_isArchived = archived;
    Q_EMIT isArchivedChanged();
}

QString ClientEditorModel::rateSymbol() const
{
    return m_environment ? m_environment->currencySymbol()
                         : CurrencySymbols::symbol(WorkspaceCurrency::fallbackCode);
}

QString ClientEditorModel::rateError() const
{
    return EditorInput::readRate(m_defaultRateText).readable ? QString() : EditorInput::rateErrorMessage();
}

bool ClientEditorModel::isSaveDisabled() const
{
    return EditorInput::trimmed(m_name).isEmpty() || !rateError().isEmpty() || isSaving() || isClosed();
}

std::optional<QString> ClientEditorModel::duplicateNameMessage(const QString &trimmedName) const
{
    const std::optional<QUuid> workspaceId = m_environment->authController().workspaceId();
    const auto sameName = [&](const Client &other) {
        return other.workspaceId() == workspaceId
            && EditorInput::trimmed(other.name()).compare(trimmedName, Qt::CaseInsensitive) == 0;
    };
    if (m_environment->context().fetchCount<Client>({sameName, {}, {}, 0}) == 0)
        return std::nullopt;
    return u"This workspace already has a client named “%1”."_s.arg(trimmedName);
}

void ClientEditorModel::save()
{
    // A started task runs to its end without its handle.
    [[maybe_unused]] QCoro::Task<> running = saveClient();
}

QCoro::Task<> ClientEditorModel::saveClient()
{
    // Everything is read before the first wait; only `self` and the refs are used after it.
    const QPointer<ClientEditorModel> self(this);
    const QPointer<EditorEnvironment> environment = m_environment;
    const QString name = EditorInput::trimmed(m_name);
    const EditorInput::RateReading rate = EditorInput::readRate(m_defaultRateText);
    if (isSaveDisabled() || !environment || !rate.readable)
        co_return;
    if (m_isEditing && !m_client) {
        closeBecauseDeleted(clientDeletedMessage);
        co_return;
    }
    if (!m_isEditing) {
        if (const std::optional<QString> duplicate = duplicateNameMessage(name)) {
            setSyncErrorMessage(*duplicate);
            co_return;
        }
    }
    const QString email = EditorInput::trimmed(m_email);
    const QString colorHex = m_selectedColorHex;
    const bool archived = m_isArchived;
    setSyncErrorMessage({});
    setSaving(true);

    const auto finish = [&](const std::optional<QString> &error) {
        if (!self)
            return;
        self->setSaving(false);
        if (error)
            self->setSyncErrorMessage(*error);
        else
            Q_EMIT self->saved();
    };

    if (m_isEditing) {
        // Only what the person changed is written; untouched, the save changes nothing.
        const OpenedFields form {m_name, m_email, colorHex, m_defaultRateText, archived};
        if (form == m_opened) {
            finish(std::nullopt);
            co_return;
        }
        TaxonomyEditWriter::ClientEdit edit;
        if (form.name != m_opened.name)
            edit.name = name;
        if (form.email != m_opened.email)
            edit.email = email;
        if (form.colorHex != m_opened.colorHex)
            edit.colorHex = colorHex;
        if (form.rateText != m_opened.rateText)
            edit.defaultRate = rate.rate;
        if (form.isArchived != m_opened.isArchived)
            edit.archived = archived;
        const TaxonomyEditWriter::Result result
            = co_await environment->writer().updateClient(m_client, std::move(edit));
        if (result.gone) {
            if (self)
                self->closeBecauseDeleted(clientDeletedMessage);
            co_return;
        }
        finish(result.failure ? std::optional(EditorInput::describe(result.failure)) : std::nullopt);
        co_return;
    }

    Client::Values values;
    values.workspaceId = environment->authController().workspaceId();
    values.name = name;
    values.email = email;
    values.colorHex = colorHex;
    values.defaultRate = rate.rate;
    const TaxonomyEditWriter::Result result = co_await environment->writer().createClient(std::move(values));
    if (result.gone)
        co_return;
    if (!result.failure && self && result.id)
        Q_EMIT self->created(*result.id);
    finish(result.failure ? std::optional(EditorInput::describe(result.failure)) : std::nullopt);
}
