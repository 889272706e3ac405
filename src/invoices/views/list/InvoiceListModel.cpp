#include "invoices/views/list/InvoiceListModel.h"

#include "backend/AuthController.h"
#include "invoices/NewInvoiceRules.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/views/list/InvoiceListRows.h"
#include "invoices/views/list/InvoiceQuickFilterList.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "money/MoneySum.h"
#include "platform/foundation/AppNotification.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(invoiceListLog, "com.fernlake.Velto.InvoiceList")

using ReminderEntry = InvoiceReminderLogService::ReminderEntry;

/// The shared answer reached its limit, so one busy invoice may have crowded out another: each
/// invoice with fewer than a full history is read on its own.
QCoro::Task<QList<ReminderEntry>> completeCrowdedLog(
    InvoiceReminderLogService &reader, const QList<QUuid> &ids, QList<ReminderEntry> entries)
{
    QHash<QUuid, int> perInvoice;
    for (const ReminderEntry &entry : std::as_const(entries))
        ++perInvoice[entry.invoiceId];
    for (const QUuid &id : ids) {
        if (perInvoice.value(id) >= InvoiceListRules::remindersPerInvoice)
            continue;
        const QList<ReminderEntry> own
            = co_await reader.fetchRemindersForInvoice(id, InvoiceListRules::remindersPerInvoice);
        entries.removeIf([&](const ReminderEntry &entry) { return entry.invoiceId == id; });
        entries.append(own);
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const ReminderEntry &a, const ReminderEntry &b) { return a.sentAt > b.sentAt; });
    co_return entries;
}

} // namespace

InvoiceListModel::InvoiceListModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_filters(new InvoiceQuickFilterList(this))
    , m_rows(new InvoiceListRows(this))
    , m_sheets(new NewInvoiceSheetPresenter(m_services.sheet, this))
    , m_data(std::make_shared<InvoiceListDerivedData>())
{
    m_rows->setLocale(m_services.locale);
    if (m_services.notifications) {
        m_newInvoiceRequest = m_services.notifications->observe(
            AppNotificationName::requestNewInvoice, this, [this](const AppNotification &) {
                if (m_shown)
                    openNewInvoiceSheet();
            });
    }
    if (m_services.context)
        connect(m_services.context, &ModelContext::changed, this, &InvoiceListModel::storeChanged);
    if (m_services.auth) {
        connect(m_services.auth, &AuthController::workspaceIdChanged, this, [this] {
            // Regrouped from the store; the fetch belongs to appearing only.
            if (m_shown)
                recomputeDerivedData();
        });
    }
}

InvoiceListModel::~InvoiceListModel() = default;

std::optional<QUuid> InvoiceListModel::workspaceId() const
{
    return m_services.auth ? m_services.auth->workspaceId() : m_services.fixedWorkspace;
}

QDateTime InvoiceListModel::now() const
{
    return m_services.clock ? m_services.clock->now() : QDateTime::currentDateTimeUtc();
}

void InvoiceListModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (!shown)
        return;
    syncInvoicesIfNeeded();
    recomputeDerivedData();
}

void InvoiceListModel::storeChanged(const ModelChange &change)
{
    if (!m_shown)
        return;
    if (change.touches<Invoice>() || change.touches<Client>() || change.touches<WorkspaceInvoiceSettings>())
        recomputeDerivedData();
}

void InvoiceListModel::recomputeDerivedData()
{
    if (!m_services.context)
        return;
    const std::optional<QUuid> workspace = workspaceId();
    auto data = std::make_shared<InvoiceListDerivedData>(
        InvoiceListDerivedData::build(*m_services.context, workspace, m_reminderLog, m_services.locale));
    data->reminderHistory = m_reminderHistory;
    m_data = std::move(data);
    // An invoice deleted while its detail is open stays selected: the detail says so until back.
    refreshLines();
    loadReminderLogIfNeeded();
}

void InvoiceListModel::refreshLines()
{
    const QDateTime at = now();
    QList<int> counts(std::size(InvoiceListRules::quickFilters), 0);
    const QString search = m_searchText.toLower();
    QList<qsizetype> byGroup[4];
    for (qsizetype i = 0; i < m_data->invoices.size(); ++i) {
        const InvoiceListItem &item = m_data->invoices.at(i);
        for (size_t f = 0; f < std::size(InvoiceListRules::quickFilters); ++f) {
            if (InvoiceListRules::matches(InvoiceListRules::quickFilters[f], item.status, item.dueAt, at))
                ++counts[qsizetype(f)];
        }
        if (!InvoiceListRules::matches(m_filter, item.status, item.dueAt, at))
            continue;
        // Number, prefix and client apart: "inv-12" finds nothing, "12" and "inv" do.
        if (!search.isEmpty() && !item.numberLower.contains(search) && !item.prefixLower.contains(search)
            && !item.clientLower.contains(search))
            continue;
        byGroup[int(InvoiceListRules::group(item.status, item.dueAt, at))].append(i);
    }

    QList<InvoiceListLine> lines;
    const QString symbol = CurrencySymbols::symbol(m_data->workspaceCurrency);
    for (const InvoiceStatusGroup group : InvoiceListRules::groupOrder) {
        const QList<qsizetype> &members = byGroup[int(group)];
        if (members.isEmpty())
            continue;
        MoneySum sum(m_data->workspaceCurrency);
        for (const qsizetype i : members)
            sum.add(m_data->invoices.at(i).total, m_data->invoices.at(i).currency);
        InvoiceListLine header;
        header.isHeader = true;
        header.group = group;
        header.count = int(members.size());
        header.totalText = sum.overflowed()
            ? MoneySum::overflowText()
            : symbol + NewInvoiceRules::formatSheetAmount(sum.total(), m_services.locale);
        header.leftOutText = sum.leftOutText();
        header.key = u"h:"_s + InvoiceListRules::groupTitle(group);
        lines.append(header);
        for (qsizetype n = 0; n < members.size(); ++n) {
            InvoiceListLine line;
            line.group = group;
            line.item = members[n];
            line.isFirst = n == 0;
            line.isLast = n == members.size() - 1;
            line.key = m_data->invoices.at(members[n]).id.toString(QUuid::WithoutBraces);
            lines.append(line);
        }
    }
    const bool anyShown = !lines.isEmpty();
    m_filters->update(counts, m_filter);
    m_rows->setLines(m_data, std::move(lines), at);
    setState(m_data->invoices.isEmpty() ? u"empty"_s : (anyShown ? u"list"_s : u"noMatch"_s));
}

void InvoiceListModel::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void InvoiceListModel::selectFilter(int index)
{
    if (index < 0 || index >= int(std::size(InvoiceListRules::quickFilters)) || index == int(m_filter))
        return;
    m_filter = InvoiceListRules::quickFilters[index];
    Q_EMIT selectedFilterChanged();
    refreshLines();
}

void InvoiceListModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    refreshLines();
}

void InvoiceListModel::clearSearch()
{
    setSearchText({});
}

QString InvoiceListModel::selectedInvoiceId() const
{
    return m_selectedInvoice ? m_selectedInvoice->toString(QUuid::WithoutBraces) : QString();
}

void InvoiceListModel::openInvoice(const QString &invoiceId)
{
    const QUuid id = QUuid::fromString(invoiceId);
    if (id.isNull() || m_selectedInvoice == id)
        return;
    m_selectedInvoice = id;
    Q_EMIT selectedInvoiceChanged();
}

void InvoiceListModel::closeDetail()
{
    if (!m_selectedInvoice)
        return;
    m_selectedInvoice.reset();
    Q_EMIT selectedInvoiceChanged();
}

void InvoiceListModel::openNewInvoiceSheet()
{
    m_sheets->present(std::nullopt);
}

void InvoiceListModel::syncInvoicesIfNeeded()
{
    const std::optional<QUuid> workspace = workspaceId();
    if (!workspace || m_isSyncing || !m_services.invoiceSync)
        return;
    m_isSyncing = true;
    Q_EMIT isSyncingChanged();
    BackgroundTask::start(this,
        [workspace = *workspace, sync = QPointer(m_services.invoiceSync)](
            QPointer<InvoiceListModel> self, CancellationToken) -> QCoro::Task<> {
            try {
                if (sync)
                    co_await sync->fetchInvoices(workspace);
            } catch (...) {
                // The list keeps showing the local invoices.
            }
            if (!self)
                co_return;
            self->m_isSyncing = false;
            Q_EMIT self->isSyncingChanged();
        });
}

void InvoiceListModel::loadReminderLogIfNeeded()
{
    const QList<QUuid> ids = m_data->overdueSupabaseIds(now());
    const QString key = InvoiceListRules::reminderKey(ids);
    if (key == m_reminderKey)
        return;
    m_reminderKey = key;
    const quint64 generation = ++m_reminderGeneration;
    if (ids.isEmpty() || !m_services.client) {
        if (!m_reminderLog.isEmpty() || m_reminderHistory != ReminderHistoryState()) {
            m_reminderLog.clear();
            m_reminderHistory.clear();
            recomputeDerivedData();
        }
        Q_EMIT reminderLogLoaded();
        return;
    }
    const std::optional<QUuid> workspace = workspaceId();
    BackgroundTask::start(this,
        [ids, generation, workspace, client = m_services.client](
            QPointer<InvoiceListModel> self, CancellationToken token) -> QCoro::Task<> {
            InvoiceReminderLogService reader(*client);
            const int limit = InvoiceListRules::reminderLimit(ids.size());
            QList<ReminderEntry> entries;
            QString failure;
            std::exception_ptr error;
            try {
                entries = co_await reader.fetchRemindersForInvoices(ids, limit);
                if (entries.size() >= limit)
                    entries = co_await completeCrowdedLog(reader, ids, std::move(entries));
            } catch (const std::exception &thrown) {
                failure = QString::fromUtf8(thrown.what());
                error = std::current_exception();
            } catch (...) {
                failure = u"unknown error"_s;
                error = std::current_exception();
            }
            if (!self || token.isCancelled())
                co_return;
            const std::optional<QUuid> current = self->workspaceId();
            // A newer load, or another workspace, owns the log now.
            if (generation != self->m_reminderGeneration || current != workspace) {
                Q_EMIT self->reminderLogLoaded();
                co_return;
            }
            if (!failure.isEmpty()) {
                qCWarning(invoiceListLog).noquote()
                    << u"[InvoiceListView] Failed to load reminder log: "_s + failure;
                // The rows already read stay; the others say why they are missing.
                self->m_reminderHistory.failed(error);
                self->recomputeDerivedData();
                Q_EMIT self->reminderLogLoaded();
                co_return;
            }
            ReminderHistoryState history = self->m_reminderHistory;
            history.answered(ids);
            if (entries != self->m_reminderLog || history != self->m_reminderHistory) {
                self->m_reminderLog = std::move(entries);
                self->m_reminderHistory = std::move(history);
                self->recomputeDerivedData();
            }
            Q_EMIT self->reminderLogLoaded();
        });
}
