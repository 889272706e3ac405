#include "team/views/WorkspaceIntegrationRows.h"

#include "team/WebhookAddress.h"

using namespace Qt::StringLiterals;

namespace WorkspaceIntegrations {

namespace {

const QString emDash = QStringLiteral("\u2014");

QString integrationCountText(qsizetype count, const QString &word)
{
    return QString::number(count) + u' ' + word;
}

QString managerOnlyReason()
{
    return u"Only workspace owners and admins manage integrations."_s;
}

/// Linear's status also reads "Unavailable" while its rollout flag is off.
std::pair<QString, QString> providerStatus(
    const std::optional<WorkManagementProviderState> &state, bool linear, bool flagOn)
{
    if (linear && !flagOn)
        return {u"Unavailable"_s, u"secondary"_s};
    if (!state)
        return {u"Checking"_s, u"orange"_s};
    if (state->connected)
        return {u"Connected"_s, u"green"_s};
    if (!state->connectConfigured || !state->callbackImplemented)
        return {u"Needs setup"_s, u"orange"_s};
    return {u"Ready"_s, u"blue"_s};
}

/// "Manage" opens the provider's manage sheet. Linear's row stays usable with its flag off (its
/// status says so); Asana's does not.
WorkspaceIntegrationRow providerRow(const WorkspaceIntegrationInputs &in, bool linear)
{
    const std::optional<WorkManagementProviderState> &state = linear ? in.linearState : in.asanaState;
    const QString name = linear ? u"Linear"_s : u"Asana"_s;
    WorkspaceIntegrationRow row;
    row.logo = linear ? u"linear"_s : u"asana"_s;
    row.title = name;
    row.subtitle = linear ? u"Map Linear projects to Velto projects and browse Linear issues."_s
                          : u"Map Asana projects to Velto projects and browse Asana tasks."_s;
    const bool flagOn = isFlagOn(in.flags, linear ? u"linear_integration"_s : u"asana_integration"_s);
    std::tie(row.statusText, row.statusColor) = providerStatus(state, linear, flagOn);
    row.columns = {state && state->externalAccountName ? *state->externalAccountName : u"Not connected"_s,
        emDash, name + u" OAuth"_s,
        integrationCountText(linear ? in.linearLinkCount : in.asanaLinkCount, u"mapped"_s),
        isFlagOn(in.flags, u"external_task_picker"_s) ? u"Enabled"_s : u"Unavailable"_s,
        flagOn ? u"Available"_s : u"Unavailable"_s};
    row.isLoading = in.isStartingConnection || in.isRefreshing || in.isDisconnecting;
    row.isDisabled
        = !in.managesWorkspace || in.isStartingConnection || in.isDisconnecting || (!linear && !flagOn);
    row.action = linear ? u"linear"_s : u"asana"_s;
    if (!in.managesWorkspace)
        row.disabledReason = managerOnlyReason();
    else if (!linear && !flagOn)
        row.disabledReason = u"Asana is not available for this workspace."_s;
    return row;
}

WorkspaceIntegrationRow webhookRow(const WorkspaceIntegrationInputs &in, bool zapier)
{
    qsizetype count = 0;
    qsizetype active = 0;
    for (const WorkspaceWebhook &hook : in.webhooks) {
        if (WebhookAddress::isZapierHook(hook.url) != zapier)
            continue;
        ++count;
        active += hook.isActive ? 1 : 0;
    }
    WorkspaceIntegrationRow row;
    row.logo = zapier ? u"zapier"_s : u"velto"_s;
    row.title = zapier ? u"Zapier"_s : u"Custom Webhooks"_s;
    row.subtitle = zapier ? u"Send timer and invoice events into Zaps via catch hooks."_s
                          : u"Send Velto events to Make, n8n, internal tools, or any HTTPS endpoint."_s;
    row.statusText = count > 0 ? u"Connected"_s : u"Not connected"_s;
    row.statusColor = count > 0 ? u"green"_s : (zapier ? u"orange"_s : u"secondary"_s);
    row.columns = {u"Workspace"_s, emDash, zapier ? u"Zapier hook"_s : u"HTTPS"_s, emDash, emDash,
        integrationCountText(active, u"active"_s)};
    row.isLoading = in.isLoadingIntegrations;
    row.isDisabled = !in.managesWorkspace || in.isLoadingIntegrations;
    row.action = zapier ? u"zapier"_s : u"raw"_s;
    if (!in.managesWorkspace)
        row.disabledReason = managerOnlyReason();
    return row;
}

} // namespace

bool isFlagOn(const QHash<QString, bool> &flags, const QString &key)
{
    return flags.value(key, true);
}

QString paymentsAccountLabel(const std::optional<QString> &accountId)
{
    const QString trimmed = accountId.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return u"No connected account"_s;
    if (trimmed.size() < 11)
        return trimmed;
    return u"\u2026"_s + trimmed.right(6);
}

QList<WorkspaceIntegrationRow> rows(const WorkspaceIntegrationInputs &in)
{
    WorkspaceIntegrationRow payments;
    payments.logo = u"stripe"_s;
    payments.title = u"Stripe"_s;
    payments.subtitle = u"Collect invoice payments and manage payout setup."_s;
    payments.statusText = in.stripeConnectedAccountId ? u"Connected"_s : u"Not connected"_s;
    payments.statusColor = in.stripeConnectedAccountId ? u"green"_s : u"orange"_s;
    payments.columns = {paymentsAccountLabel(in.stripeConnectedAccountId), u"Invoice checkout"_s,
        in.stripeConnectedAccountId ? u"Manage setup"_s : u"Connect setup"_s, emDash, emDash, u"Always on"_s};
    payments.isLoading = in.isStartingStripeConnect;
    payments.isDisabled = !in.managesWorkspace || in.isStartingStripeConnect;
    payments.action = u"payments"_s;
    if (!in.managesWorkspace)
        payments.disabledReason = managerOnlyReason();
    return {
        payments, providerRow(in, true), providerRow(in, false), webhookRow(in, true), webhookRow(in, false)};
}

} // namespace WorkspaceIntegrations

QList<QPair<QString, QString>> WorkspaceIntegrationColumns::labelledValues() const
{
    return {{u"Account"_s, account}, {u"Payments"_s, payments}, {u"Portal"_s, portal},
        {u"Project"_s, project}, {u"Picker"_s, picker}, {u"Availability"_s, flag}};
}

QVariantMap WorkspaceIntegrationRow::toVariant() const
{
    QVariantList cells;
    for (const auto &[label, value] : columns.labelledValues())
        cells.append(QVariantMap {{u"label"_s, label}, {u"value"_s, value}});
    return {{u"logo"_s, logo}, {u"title"_s, title}, {u"subtitle"_s, subtitle}, {u"statusText"_s, statusText},
        {u"statusColor"_s, statusColor}, {u"columns"_s, cells},
        {u"isLoading"_s, isLoading && !action.isEmpty()}, {u"isDisabled"_s, isDisabled || action.isEmpty()},
        {u"actionTitle"_s, actionTitle}, {u"action"_s, action}, {u"disabledReason"_s, disabledReason}};
}
