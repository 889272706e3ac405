#include "team/views/TeamIntegrationsModel.h"

#include "platform/foundation/DateText.h"
#include "team/TeamService.h"
#include "team/WebhookAddress.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

/// The platform's relative style: "now", "5 minutes ago", "2 days ago".
QString teamRelativeTime(const QDateTime &then)
{
    const qint64 seconds = then.secsTo(QDateTime::currentDateTimeUtc());
    const auto unit = [](qint64 n, const QString &word) {
        return QString::number(n) + u' ' + word + (n == 1 ? QString() : u"s"_s) + u" ago"_s;
    };
    if (seconds < 5)
        return u"now"_s;
    if (seconds < 60)
        return unit(seconds, u"second"_s);
    if (seconds < 3600)
        return unit(seconds / 60, u"minute"_s);
    if (seconds < 86400)
        return unit(seconds / 3600, u"hour"_s);
    if (seconds < 30 * 86400)
        return unit(seconds / 86400, u"day"_s);
    return DateText::date(then.toLocalTime(), DateText::Style::Abbreviated);
}

QString teamCapitalised(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

} // namespace

QVariantList TeamIntegrationsModel::webhookRows() const
{
    QVariantList rows;
    for (const WorkspaceWebhook &hook : m_webhooks)
        rows.append(QVariantMap {{u"webhookId"_s, hook.id.toString(QUuid::WithoutBraces)},
            {u"title"_s, WebhookAddress::displayTitle(hook.url)},
            {u"summary"_s, WebhookAddress::eventSummary(hook.events)}, {u"isActive"_s, hook.isActive}});
    return rows;
}

QVariantMap TeamIntegrationsModel::selectedWebhookRow() const
{
    if (!m_selectedWebhook)
        return {};
    const WorkspaceWebhook &hook = *m_selectedWebhook;
    return {{u"webhookId"_s, hook.id.toString(QUuid::WithoutBraces)},
        {u"title"_s, WebhookAddress::displayTitle(hook.url)}, {u"url"_s, hook.url},
        {u"summary"_s, WebhookAddress::eventSummary(hook.events)}, {u"isActive"_s, hook.isActive},
        {u"toggleTitle"_s, hook.isActive ? u"Pause"_s : u"Enable"_s}};
}

QString TeamIntegrationsModel::deliveryLogDetail(const WebhookDeliveryLog &log)
{
    if (log.responseStatusCode)
        return u"HTTP "_s + QString::number(*log.responseStatusCode) + u" \u00B7 "_s
            + teamCapitalised(log.status);
    if (log.errorMessage && !log.errorMessage->isEmpty())
        return *log.errorMessage;
    return teamCapitalised(log.status);
}

QVariantList TeamIntegrationsModel::deliveryLogRows() const
{
    QVariantList rows;
    for (const WebhookDeliveryLog &log : m_logs)
        rows.append(QVariantMap {{u"logId"_s, log.id.toString(QUuid::WithoutBraces)},
            {u"title"_s, webhookEventTitle(log.event)}, {u"detail"_s, deliveryLogDetail(log)},
            {u"statusKind"_s,
                log.status == u"sent"_s ? u"sent"_s : (log.status == u"failed"_s ? u"failed"_s : u"other"_s)},
            {u"attemptedText"_s, teamRelativeTime(log.attemptedAt)}});
    return rows;
}

void TeamIntegrationsModel::setZapierWebhookURL(const QString &url)
{
    if (m_zapierURL == url)
        return;
    m_zapierURL = url;
    Q_EMIT setupChanged();
}

void TeamIntegrationsModel::setRawWebhookURL(const QString &url)
{
    if (m_rawURL == url)
        return;
    m_rawURL = url;
    Q_EMIT setupChanged();
}

QVariantList TeamIntegrationsModel::eventOptions() const
{
    QVariantList options;
    for (const WorkspaceWebhookEventOption &option : webhookEventOptions())
        options.append(QVariantMap {{u"eventId"_s, option.id}, {u"title"_s, option.title},
            {u"description"_s, option.description}, {u"selected"_s, m_selectedEvents.contains(option.id)}});
    return options;
}

QString TeamIntegrationsModel::selectedEventsSummary() const
{
    if (m_selectedEvents.size() == 3)
        return u"All supported events"_s;
    QStringList titles;
    for (const WorkspaceWebhookEventOption &option : webhookEventOptions()) {
        if (m_selectedEvents.contains(option.id))
            titles.append(option.title);
    }
    return titles.join(u", "_s);
}

void TeamIntegrationsModel::toggleEvent(const QString &eventId)
{
    if (m_selectedEvents.contains(eventId)) {
        // The last chosen event stays: a hook always carries one.
        if (m_selectedEvents.size() < 2)
            return;
        m_selectedEvents.remove(eventId);
    } else {
        m_selectedEvents.insert(eventId);
    }
    Q_EMIT setupChanged();
}

void TeamIntegrationsModel::cancelSetup()
{
    m_showZapierSetup = false;
    m_showRawWebhookSetup = false;
    Q_EMIT setupChanged();
}

QCoro::Task<> TeamIntegrationsModel::saveWebhook(QString address, QString sheet)
{
    const SessionScope scope = m_context.currentScope();
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId) {
        setIntegrationError(u"No workspace selected."_s);
        co_return;
    }
    const QString trimmed = address.trimmed();
    if (!WebhookAddress::isValidHttps(trimmed)) {
        setIntegrationError(u"Enter a valid HTTPS webhook URL."_s);
        co_return;
    }
    setLoadingIntegrations(true);
    m_integrationStatusMessage.reset();
    setIntegrationError(std::nullopt);
    Q_EMIT statusChanged();
    QPointer<TeamIntegrationsModel> self = this;
    const WorkspaceWebhookPayload payload {
        *workspaceId, trimmed, QStringList(m_selectedEvents.cbegin(), m_selectedEvents.cend()), true};
    std::optional<WorkspaceWebhook> saved;
    QString failure;
    try {
        saved = co_await m_context.service->insertWebhook(payload);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (saved) {
        m_webhooks.prepend(*saved);
        Q_EMIT webhooksChanged();
        if (sheet == u"zapier"_s)
            m_zapierURL.clear();
        else
            m_rawURL.clear();
        m_integrationStatusMessage = u"Integration saved."_s;
    } else {
        m_integrationError = failure;
    }
    m_isLoadingIntegrations = false;
    Q_EMIT statusChanged();
}

void TeamIntegrationsModel::saveSetup()
{
    const QString sheet = m_showZapierSetup ? u"zapier"_s : (m_showRawWebhookSetup ? u"raw"_s : QString());
    if (sheet.isEmpty() || !(sheet == u"zapier"_s ? canSaveZapier() : canSaveRaw()))
        return;
    const QString address = sheet == u"zapier"_s ? m_zapierURL : m_rawURL;
    startAction([address, sheet](TeamIntegrationsModel *self) -> QCoro::Task<> {
        QPointer<TeamIntegrationsModel> guard = self;
        co_await self->saveWebhook(address, sheet);
        if (!guard || guard->m_integrationError)
            co_return;
        if (sheet == u"zapier"_s)
            guard->m_showZapierSetup = false;
        else
            guard->m_showRawWebhookSetup = false;
        Q_EMIT guard->setupChanged();
    });
}

QCoro::Task<> TeamIntegrationsModel::setWebhookActive(WorkspaceWebhook hook, bool isActive)
{
    const SessionScope scope = m_context.currentScope();
    setLoadingIntegrations(true);
    setIntegrationError(std::nullopt);
    QPointer<TeamIntegrationsModel> self = this;
    std::optional<WorkspaceWebhook> changed;
    QString failure;
    try {
        changed = co_await m_context.service->setWebhookActive(hook.id, isActive);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (changed) {
        const auto it = std::find_if(
            m_webhooks.begin(), m_webhooks.end(), [&](const WorkspaceWebhook &h) { return h.id == hook.id; });
        if (it != m_webhooks.end()) {
            *it = *changed;
            Q_EMIT webhooksChanged();
        }
    } else {
        m_integrationError = failure;
    }
    m_isLoadingIntegrations = false;
    Q_EMIT statusChanged();
}

QCoro::Task<> TeamIntegrationsModel::deleteWebhook(WorkspaceWebhook hook)
{
    const SessionScope scope = m_context.currentScope();
    setLoadingIntegrations(true);
    setIntegrationError(std::nullopt);
    QPointer<TeamIntegrationsModel> self = this;
    std::optional<int> deleted;
    QString failure;
    try {
        deleted = co_await m_context.service->deleteWebhook(hook.id);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (deleted && *deleted > 0) {
        m_webhooks.removeIf([&](const WorkspaceWebhook &h) { return h.id == hook.id; });
        Q_EMIT webhooksChanged();
    } else {
        // Nothing went: the server did not let this hook be deleted.
        m_integrationError = deleted ? u"The webhook was not deleted."_s : failure;
    }
    m_isLoadingIntegrations = false;
    Q_EMIT statusChanged();
}

QCoro::Task<> TeamIntegrationsModel::loadWebhookDeliveryLogs(WorkspaceWebhook hook)
{
    const SessionScope scope = m_context.currentScope();
    m_isLoadingLogs = true;
    Q_EMIT logsChanged();
    QPointer<TeamIntegrationsModel> self = this;
    std::optional<QList<WebhookDeliveryLog>> logs;
    QString failure;
    try {
        co_await m_context.service->refreshDeliveryLogs();
        logs = co_await m_context.service->fetchDeliveryLogs(hook.id);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    m_logs = logs.value_or(QList<WebhookDeliveryLog>());
    m_isLoadingLogs = false;
    Q_EMIT logsChanged();
    if (!logs)
        setIntegrationError(failure);
}

void TeamIntegrationsModel::openWebhookDetails(const QString &webhookId)
{
    const QUuid id = QUuid::fromString(webhookId);
    for (const WorkspaceWebhook &hook : std::as_const(m_webhooks)) {
        if (hook.id != id)
            continue;
        m_selectedWebhook = hook;
        Q_EMIT selectionChanged();
        startAction([hook](TeamIntegrationsModel *self) { return self->loadWebhookDeliveryLogs(hook); });
        return;
    }
}

void TeamIntegrationsModel::closeWebhookDetails()
{
    if (!m_selectedWebhook)
        return;
    m_selectedWebhook.reset();
    Q_EMIT selectionChanged();
}

void TeamIntegrationsModel::toggleSelectedWebhookActive()
{
    if (!m_selectedWebhook || !canManage())
        return;
    startAction([hook = *m_selectedWebhook](TeamIntegrationsModel *self) -> QCoro::Task<> {
        QPointer<TeamIntegrationsModel> guard = self;
        co_await self->setWebhookActive(hook, !hook.isActive);
        if (guard)
            guard->closeWebhookDetails();
    });
}

void TeamIntegrationsModel::deleteSelectedWebhook()
{
    if (!m_selectedWebhook || !canManage())
        return;
    startAction([hook = *m_selectedWebhook](TeamIntegrationsModel *self) -> QCoro::Task<> {
        QPointer<TeamIntegrationsModel> guard = self;
        co_await self->deleteWebhook(hook);
        if (guard)
            guard->closeWebhookDetails();
    });
}

void TeamIntegrationsModel::refreshDeliveryLogs()
{
    if (!m_selectedWebhook)
        return;
    startAction([hook = *m_selectedWebhook](
                    TeamIntegrationsModel *self) { return self->loadWebhookDeliveryLogs(hook); });
}
