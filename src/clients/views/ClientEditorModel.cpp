#include "clients/views/ClientEditorModel.h"

#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"

#include "backend/AuthController.h"
#include "clients/views/ClientOrder.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/EditorInput.h"
#include "clients/views/EditorSaveSupport.h"
#include "kit/controls/HexColor.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

using namespace Qt::StringLiterals;

namespace {

/// The fields an edit writes, remembered so that a failed save can put them back.
struct ClientFields {
    QString name;
    std::optional<QString> email;
    std::optional<QString> colorHex;
    std::optional<Decimal> defaultRate;
    bool isArchived = false;
    QDateTime updatedAt;
    bool needsSync = false;

    static ClientFields of(const Client &client)
    {
        return {client.name(), client.email(), client.colorHex(), client.defaultRate(), client.isArchived(),
            client.updatedAt(), client.needsSync()};
    }

    void applyTo(Client &client) const
    {
        client.setName(name);
        client.setEmail(email);
        client.setColorHex(colorHex);
        client.setDefaultRate(defaultRate);
        client.setArchived(isArchived);
        client.setUpdatedAt(updatedAt);
        client.setNeedsSync(needsSync);
    }
};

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
    ModelContext &context = environment->context();
    const QDateTime now = environment->clock().now();
    const bool signedIn = environment->isSignedIn();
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
        ModelRef<Client> ref = m_client;
        Client &client = *ref.get();
        // Only what the person changed is written; untouched, the save changes nothing.
        const OpenedFields form {m_name, m_email, colorHex, m_defaultRateText, archived};
        if (form == m_opened) {
            finish(std::nullopt);
            co_return;
        }
        const ClientFields before = ClientFields::of(client);
        if (form.name != m_opened.name)
            client.setName(name);
        if (form.email != m_opened.email)
            client.setEmail(email);
        if (form.colorHex != m_opened.colorHex)
            client.setColorHex(colorHex);
        if (form.rateText != m_opened.rateText)
            client.setDefaultRate(rate.rate);
        if (form.isArchived != m_opened.isArchived)
            client.setArchived(archived);
        client.setUpdatedAt(now);
        client.setNeedsSync(true);
        std::exception_ptr failure;
        if (signedIn) {
            failure = (co_await EditorSaveSupport::outcomeOf(environment->syncService().updateClient(client)))
                          .failure;
            if (!environment || !ref) {
                if (self)
                    self->closeBecauseDeleted(clientDeletedMessage);
                co_return;
            }
        }
        if (!failure)
            failure = EditorSaveSupport::trySave(context, u"client editor"_s);
        if (failure) {
            before.applyTo(*ref.get());
            EditorSaveSupport::trySave(context, u"client editor: undo"_s);
        }
        finish(failure ? std::optional(EditorInput::describe(failure)) : std::nullopt);
        co_return;
    }

    Client *created = context.insert(Client::make({.workspaceId = environment->authController().workspaceId(),
        .name = name,
        .email = email,
        .colorHex = colorHex,
        .defaultRate = rate.rate,
        .createdAt = now,
        .updatedAt = now}));
    ModelRef<Client> ref(created);
    std::exception_ptr failure = EditorSaveSupport::trySave(context, u"client editor: new client"_s);
    if (!failure && signedIn) {
        failure = (co_await EditorSaveSupport::outcomeOf(environment->syncService().createClient(*created)))
                      .failure;
        if (!environment)
            co_return;
    }
    if (failure) {
        if (Client *client = ref.get()) {
            context.remove(client);
            EditorSaveSupport::trySave(context, u"client editor: undo new client"_s);
        }
    } else if (self && ref) {
        Q_EMIT self->created(ref.get()->id());
    }
    finish(failure ? std::optional(EditorInput::describe(failure)) : std::nullopt);
}
