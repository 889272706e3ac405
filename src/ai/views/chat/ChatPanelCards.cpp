// The panel's action cards: what a tool call's card shows and what its press does.
#include "ai/AIReportService.h"
#include "ai/views/chat/ChatMessagesModel.h"
#include "ai/views/chat/ChatPanelModel.h"
#include "ai/views/chat/ChatReportCard.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

QStringList ChatPanelModel::workspaceNames(bool projects) const
{
    QStringList names;
    if (!m_environment)
        return names;
    const AssistantEnvironment::Services &services = m_environment->services();
    const std::optional<QUuid> workspace = services.session ? services.session().workspaceId : std::nullopt;
    if (!workspace)
        return names;
    // Only this workspace's records: a client of another workspace must not match.
    if (projects) {
        for (const Project *project : services.context->fetch<Project>(
                 {[&](const Project &p) { return !p.isArchived() && p.belongsToWorkspace(workspace); },
                     {SortDescriptor<Project>::by(&Project::name)}}))
            names.append(project->name());
    } else {
        for (const Client *client : services.context->fetch<Client>(
                 {[&](const Client &c) { return !c.isArchived() && c.belongsToWorkspace(workspace); },
                     {SortDescriptor<Client>::by(&Client::name)}}))
            names.append(client->name());
    }
    return names;
}

QVariantMap ChatPanelModel::cardFor(const QUuid &messageId) const
{
    const AIChatService *chat = service();
    const std::optional<NeloToolCall> call = chat ? chat->toolCallFor(messageId) : std::nullopt;
    if (!call)
        return {};
    if (call->name != ChatReportCard::toolName)
        return {{u"kind"_s, u"unknown"_s},
            {u"text"_s,
                u"Nelo wanted to run \"%1\" but this version doesn't know that action yet."_s.arg(
                    call->name)}};
    const ChatReportCard card = ChatReportCard::read(*call, workspaceNames(false), workspaceNames(true));
    const QLocale locale = m_environment->services().locale;
    QVariantMap shown {{u"kind"_s, u"report"_s},
        {u"clientChip"_s, card.clientName ? card.clientChip() : QString()},
        {u"projectChip"_s, card.projectName ? card.projectChip() : QString()},
        {u"periodText"_s,
            ChatReportCard::periodLabel(
                call->stringArgument(u"start_date"_s), call->stringArgument(u"end_date"_s), locale)
                .value_or(QString())},
        {u"notFoundNote"_s,
            card.clientNotFound()
                ? u"Client \"%1\" not found — you can pick one in the form."_s.arg(*card.clientName)
                : QString()},
        {u"dispatched"_s, m_dispatched.contains(messageId)}};
    return shown;
}

void ChatPanelModel::openReportForm(const QString &messageId)
{
    const QUuid id = QUuid::fromString(messageId);
    const AIChatService *chat = service();
    const std::optional<NeloToolCall> call = chat ? chat->toolCallFor(id) : std::nullopt;
    if (!call || call->name != ChatReportCard::toolName || m_dispatched.contains(id))
        return;
    const AssistantEnvironment::Services &services = m_environment->services();
    const ChatReportCard card = ChatReportCard::read(*call, workspaceNames(false), workspaceNames(true));
    if (services.reports)
        services.reports->setPendingPreset(card.preset(services.zone));
    if (services.center)
        services.center->post(AppNotificationName::requestAIReportGeneration);
    m_dispatched.insert(id);
    m_messages->refreshCards();
}
