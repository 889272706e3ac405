#include "invoices/NewInvoiceSheetModel.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/DateText.h"

#include "invoices/NewInvoiceRules.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

NewInvoiceSheetModel::NewInvoiceSheetModel(
    const Dependencies &dependencies, Client *preselectedClient, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_entries([this](const QUuid &id) { return describeEntry(id); })
{
    if (preselectedClient)
        m_selectedClientId = preselectedClient->id();
    initializeDefaults();
    refreshUnbilledTimeEntries();
    // Entries saved elsewhere (a stop, a pull, a billing mark) change the list.
    connect(m_deps.context, &ModelContext::changed, this, [this] {
        if (!m_isSaving)
            refreshUnbilledTimeEntries();
    });
}

QDateTime NewInvoiceSheetModel::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTimeUtc();
}

WorkspaceInvoiceSettings *NewInvoiceSheetModel::workspaceSettings() const
{
    return WorkspaceInvoiceSettings::forWorkspace(*m_deps.context, m_deps.session().workspaceId);
}

void NewInvoiceSheetModel::initializeDefaults()
{
    WorkspaceInvoiceSettings *settings = workspaceSettings();
    applyDefaults(settings);
    const std::optional<QUuid> workspaceId = m_deps.session().workspaceId;
    if (settings || !workspaceId || !m_deps.settingsSync)
        return;
    // The store has none for this workspace: ask the backend once; what arrives replaces the defaults
    // the person has not touched yet.
    QPointer<NewInvoiceSheetModel> self(this);
    QPointer<WorkspaceInvoiceSettingsSyncService> sync(m_deps.settingsSync);
    BackgroundTask::detach(
        [](QPointer<NewInvoiceSheetModel> self, QPointer<WorkspaceInvoiceSettingsSyncService> sync,
            QUuid workspaceId) -> QCoro::Task<> {
            try {
                co_await sync->fetchSettings(workspaceId);
            } catch (const std::exception &) {
                // The defaults stand; the settings service keeps the error.
            }
            if (self && !self->m_defaultsTouched) {
                self->applyDefaults(self->workspaceSettings());
                Q_EMIT self->changed();
            }
        }(self, sync, *workspaceId));
}

void NewInvoiceSheetModel::applyDefaults(const WorkspaceInvoiceSettings *settings)
{
    m_invoicePrefix = settings ? settings->invoicePrefix() : u"INV-"_s;
    const qint64 dueSeconds = settings ? settings->defaultPaymentDays() * 86400 : 30 * 86400;
    m_issuedAt = now();
    m_dueAt = now().addSecs(dueSeconds);
    m_taxRate = settings ? settings->taxRate() * Decimal(100) : Decimal();
}

QVariantList NewInvoiceSheetModel::clientOptions() const
{
    QVariantList options;
    const std::optional<QUuid> workspaceId = m_deps.session().workspaceId;
    if (!workspaceId)
        return options;
    std::vector<Client *> clients = m_deps.context->fetch<Client>(
        {[&](const Client &c) { return !c.isArchived() && c.workspaceId() == workspaceId; },
            {SortDescriptor<Client>::by(&Client::name)}});
    for (const Client *client : clients)
        options.append(QVariantMap {
            {u"id"_s, client->id().toString(QUuid::WithoutBraces)}, {u"name"_s, client->name()}});
    return options;
}

Client *NewInvoiceSheetModel::selectedClient() const
{
    if (!m_selectedClientId)
        return nullptr;
    Client *client = m_deps.context->find<Client>(*m_selectedClientId);
    const std::optional<QUuid> workspaceId = m_deps.session().workspaceId;
    if (!client || client->isArchived() || !workspaceId || client->workspaceId() != workspaceId)
        return nullptr;
    return client;
}

QString NewInvoiceSheetModel::selectedClientIdText() const
{
    return m_selectedClientId ? m_selectedClientId->toString(QUuid::WithoutBraces) : QString();
}

void NewInvoiceSheetModel::setSelectedClientIdText(const QString &id)
{
    const QUuid parsed(id);
    const std::optional<QUuid> chosen = parsed.isNull() ? std::nullopt : std::optional(parsed);
    if (chosen == m_selectedClientId)
        return;
    m_selectedClientId = chosen;
    refreshUnbilledTimeEntries();
}

void NewInvoiceSheetModel::refreshUnbilledTimeEntries()
{
    m_unbilled.clear();
    const InvoiceSheetSession session = m_deps.session();
    const Client *client = selectedClient();
    if (session.workspaceId && client) {
        QSet<QUuid> projectIds;
        for (const Project *project : client->projects()) {
            if (project->workspaceId() == session.workspaceId)
                projectIds.insert(project->id());
        }
        for (const TimeEntry *entry :
            m_deps.context->fetch<TimeEntry>({[&](const TimeEntry &e) {
                                                  return NewInvoiceRules::isUnbilledClientEntry(
                                                      e, session.workspaceId, session.userId, projectIds);
                                              },
                {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt)}}))
            m_unbilled.append(entry->id());
    }
    updateRows();
}

void NewInvoiceSheetModel::updateRows()
{
    m_entries.setEntries(m_unbilled, m_included);
    Q_EMIT changed();
}

InvoiceEntryRow NewInvoiceSheetModel::describeEntry(const QUuid &id) const
{
    const TimeEntry *entry = m_deps.context->find<TimeEntry>(id);
    if (!entry)
        return {};
    const InvoiceEntryFigures f = NewInvoiceRules::figures(*entry, *m_deps.settings, now());
    return {DateText::date(entry->startedAt().toTimeZone(m_deps.zone), DateText::Style::Long, m_deps.locale),
        entry->task() ? entry->task()->name() : u"Unknown"_s,
        NewInvoiceRules::formatSheetAmount(f.hours, m_deps.locale), money(f.rate), money(f.amount)};
}

QList<TimeEntry *> NewInvoiceSheetModel::selectedTimeEntries() const
{
    QList<TimeEntry *> entries;
    for (const QUuid &id : m_unbilled) {
        if (m_included.contains(id)) {
            if (TimeEntry *entry = m_deps.context->find<TimeEntry>(id))
                entries.append(entry);
        }
    }
    return entries;
}

Decimal NewInvoiceSheetModel::subtotal() const
{
    Decimal sum;
    const QDateTime at = now();
    for (const TimeEntry *entry : selectedTimeEntries())
        sum += NewInvoiceRules::figures(*entry, *m_deps.settings, at).amount;
    for (const ManualLineItemEntry &line : m_manualLines)
        sum += line.amount();
    return sum;
}

QString NewInvoiceSheetModel::invoiceCurrency() const
{
    // The one lookup of the workspace's currency: its invoice settings' default, else USD.
    return WorkspaceCurrency::code(*m_deps.context, m_deps.session().workspaceId);
}

QString NewInvoiceSheetModel::displayCurrencySymbol() const
{
    return CurrencySymbols::symbol(invoiceCurrency());
}

QString NewInvoiceSheetModel::money(const Decimal &value) const
{
    return displayCurrencySymbol() + NewInvoiceRules::formatSheetAmount(value, m_deps.locale);
}

QString NewInvoiceSheetModel::selectAllTitle() const
{
    const QSet<QUuid> listed(m_unbilled.cbegin(), m_unbilled.cend());
    return !listed.isEmpty() && m_included == listed ? u"Deselect All"_s : u"Select All"_s;
}

void NewInvoiceSheetModel::setEntryIncluded(const QString &entryId, bool included)
{
    const QUuid id(entryId);
    if (included)
        m_included.insert(id);
    else
        m_included.remove(id);
    updateRows();
}

void NewInvoiceSheetModel::toggleSelectAll()
{
    const QSet<QUuid> listed(m_unbilled.cbegin(), m_unbilled.cend());
    m_included = m_included == listed ? QSet<QUuid>() : listed;
    updateRows();
}

void NewInvoiceSheetModel::selectWithin(const QDateTime &start, const QDateTime &end)
{
    m_included.clear();
    for (const QUuid &id : std::as_const(m_unbilled)) {
        const TimeEntry *entry = m_deps.context->find<TimeEntry>(id);
        if (entry && entry->startedAt() >= start && entry->startedAt() <= end)
            m_included.insert(id);
    }
    updateRows();
}

void NewInvoiceSheetModel::selectThisMonth()
{
    const InvoiceQuickRange range = NewInvoiceRules::thisMonth(now(), m_deps.zone);
    selectWithin(range.start, range.end);
}

void NewInvoiceSheetModel::selectPreviousMonth()
{
    const InvoiceQuickRange range = NewInvoiceRules::previousMonth(now(), m_deps.zone);
    selectWithin(range.start, range.end);
}

void NewInvoiceSheetModel::selectPreviousFifteenDays()
{
    const InvoiceQuickRange range = NewInvoiceRules::previousFifteenDays(now(), m_deps.zone);
    selectWithin(range.start, range.end);
}

void NewInvoiceSheetModel::setCombine(bool combine)
{
    if (m_combine == combine)
        return;
    m_combine = combine;
    Q_EMIT changed();
}

void NewInvoiceSheetModel::setCombinedDescription(const QString &text)
{
    if (m_combinedDescription == text)
        return;
    m_combinedDescription = text;
    Q_EMIT changed();
}

QVariantList NewInvoiceSheetModel::manualLineRows() const
{
    QVariantList rows;
    for (const ManualLineItemEntry &line : m_manualLines) {
        rows.append(QVariantMap {{u"id"_s, line.id.toString(QUuid::WithoutBraces)},
            {u"description"_s, line.lineItemDescription},
            {u"quantityText"_s, NewInvoiceRules::formatSheetAmount(line.quantity, m_deps.locale)},
            {u"rateText"_s, NewInvoiceRules::formatSheetAmount(line.rate, m_deps.locale)},
            {u"amountText"_s, money(line.amount())}});
    }
    return rows;
}

void NewInvoiceSheetModel::addManualLine()
{
    m_manualLines.append(ManualLineItemEntry {});
    Q_EMIT changed();
}

void NewInvoiceSheetModel::removeManualLine(const QString &lineId)
{
    const QUuid id(lineId);
    m_manualLines.removeIf([&](const ManualLineItemEntry &line) { return line.id == id; });
    Q_EMIT changed();
}

template <typename F> void NewInvoiceSheetModel::editManualLine(const QString &lineId, F &&edit)
{
    const QUuid id(lineId);
    for (ManualLineItemEntry &line : m_manualLines) {
        if (line.id == id) {
            edit(line);
            Q_EMIT changed();
            return;
        }
    }
}

void NewInvoiceSheetModel::setManualDescription(const QString &lineId, const QString &text)
{
    editManualLine(lineId, [&](ManualLineItemEntry &line) { line.lineItemDescription = text; });
}

void NewInvoiceSheetModel::commitManualQuantity(const QString &lineId, const QString &text)
{
    const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_deps.locale);
    editManualLine(lineId, [&](ManualLineItemEntry &line) {
        if (value)
            line.quantity = *value < Decimal(0) ? Decimal(0) : *value;
    });
}

void NewInvoiceSheetModel::commitManualRate(const QString &lineId, const QString &text)
{
    const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_deps.locale);
    editManualLine(lineId, [&](ManualLineItemEntry &line) {
        if (value)
            line.rate = *value < Decimal(0) ? Decimal(0) : *value;
    });
}

QString NewInvoiceSheetModel::nextNumberText() const
{
    const WorkspaceInvoiceSettings *settings = workspaceSettings();
    return u"Next: "_s + m_invoicePrefix + QString::number(settings ? settings->nextInvoiceNumber() : 1);
}

QDate NewInvoiceSheetModel::issuedDate() const
{
    return m_issuedAt.toTimeZone(m_deps.zone).date();
}

QDate NewInvoiceSheetModel::dueDate() const
{
    return m_dueAt.toTimeZone(m_deps.zone).date();
}

void NewInvoiceSheetModel::setIssuedDate(const QDate &date)
{
    // The date changes; the time of day the sheet opened at stays.
    const QDateTime local = m_issuedAt.toTimeZone(m_deps.zone);
    m_issuedAt = QDateTime(date, local.time(), m_deps.zone).toUTC();
    m_defaultsTouched = true;
    Q_EMIT changed();
}

void NewInvoiceSheetModel::setDueDate(const QDate &date)
{
    const QDateTime local = m_dueAt.toTimeZone(m_deps.zone);
    m_dueAt = QDateTime(date, local.time(), m_deps.zone).toUTC();
    m_defaultsTouched = true;
    Q_EMIT changed();
}

QString NewInvoiceSheetModel::taxRateText() const
{
    return m_taxRate.isZero() ? QString() : m_deps.locale.toString(m_taxRate.toDouble(), 'g', 15);
}

void NewInvoiceSheetModel::commitTaxRate(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_taxRate = Decimal();
    } else if (const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_deps.locale)) {
        m_taxRate = *value;
    }
    m_defaultsTouched = true;
    Q_EMIT changed();
}

QString NewInvoiceSheetModel::taxLabel() const
{
    return u"Tax ("_s + NewInvoiceRules::formatSheetAmount(m_taxRate, m_deps.locale) + u"%)"_s;
}

void NewInvoiceSheetModel::setNotes(const QString &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    Q_EMIT changed();
}

void NewInvoiceSheetModel::save()
{
    if (lineItemCount() < 1) {
        m_saveError = u"At least one line item is required"_s;
        Q_EMIT changed();
        return;
    }
    const Client *client = selectedClient();
    if (!client) {
        m_saveError = u"Please select a client"_s;
        Q_EMIT changed();
        return;
    }
    m_isSaving = true;
    m_saveError.clear();
    NewInvoiceDraft draft;
    draft.workspaceId = m_deps.session().workspaceId;
    draft.clientSupabaseId = client->supabaseId();
    draft.invoicePrefix = m_invoicePrefix;
    draft.issuedAt = m_issuedAt;
    draft.dueAt = m_dueAt;
    draft.notes = m_notes;
    draft.taxRatePercent = m_taxRate;
    draft.currency = invoiceCurrency();
    for (const TimeEntry *entry : selectedTimeEntries())
        draft.timeEntryIds.append(entry->id());
    draft.combine = m_combine;
    draft.combinedDescription = m_combinedDescription;
    draft.manualLines = m_manualLines;
    try {
        NewInvoiceSave::save(*m_deps.context, *m_deps.settings, draft, now(), m_deps.locale);
    } catch (const StoreError &error) {
        m_isSaving = false;
        m_saveError = u"Failed to save: "_s + error.message();
        refreshUnbilledTimeEntries();
        return;
    }
    m_isSaving = false;
    if (m_deps.afterSave)
        m_deps.afterSave();
    Q_EMIT changed();
    Q_EMIT finished();
}

void NewInvoiceSheetModel::cancel()
{
    Q_EMIT finished();
}
