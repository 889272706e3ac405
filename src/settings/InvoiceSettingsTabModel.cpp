#include "settings/InvoiceSettingsTabModel.h"

#include "backend/AuthController.h"
#include "invoices/NewInvoiceRules.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "settings/InvoiceLogoCopy.h"
#include "settings/SettingsEnvironment.h"
#include "sync/invoices/InvoiceSyncError.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString noWorkspaceMessage
    = u"Choose a workspace before saving invoice settings: they belong to one workspace."_s;

std::optional<int> wholeNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const qlonglong value = locale.toLongLong(text.trimmed(), &ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int steppedWithin(int value, int delta, int from, int to)
{
    if (delta > 0)
        return value < from ? from : (value < to ? value + 1 : value);
    return value > to ? to : (value > from ? value - 1 : value);
}

} // namespace

const QStringList &InvoiceSettingsTabModel::supportedCurrencies()
{
    static const QStringList codes {u"USD"_s, u"EUR"_s, u"GBP"_s, u"AUD"_s, u"CAD"_s};
    return codes;
}

InvoiceSettingsTabModel::InvoiceSettingsTabModel(QObject *parent)
    : SettingsTabModel(parent)
    , m_successReset(new QTimer(this))
{
    m_successReset->setSingleShot(true);
    m_successReset->setInterval(successShownMs);
    connect(m_successReset, &QTimer::timeout, this, [this] {
        if (!m_saveSuccess)
            return;
        m_saveSuccess = false;
        Q_EMIT saveStateChanged();
    });
}

template <typename T> void InvoiceSettingsTabModel::setField(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT formChanged();
}

void InvoiceSettingsTabModel::setCompanyName(const QString &value)
{
    setField(m_companyName, value);
}
void InvoiceSettingsTabModel::setCompanyAddress(const QString &value)
{
    setField(m_companyAddress, value);
}
void InvoiceSettingsTabModel::setBankDetails(const QString &value)
{
    setField(m_bankDetails, value);
}
void InvoiceSettingsTabModel::setInvoicePrefix(const QString &value)
{
    setField(m_invoicePrefix, value);
}
void InvoiceSettingsTabModel::setNextInvoiceNumber(int value)
{
    setField(m_nextInvoiceNumber, value);
}
void InvoiceSettingsTabModel::setDefaultPaymentDays(int value)
{
    setField(m_defaultPaymentDays, value);
}
void InvoiceSettingsTabModel::setShowCompanyName(bool show)
{
    setField(m_showCompanyName, show);
}

int InvoiceSettingsTabModel::currencyIndex() const
{
    return int(supportedCurrencies().indexOf(m_defaultCurrency));
}

QStringList InvoiceSettingsTabModel::currencyChoices() const
{
    QStringList choices;
    for (const QString &code : supportedCurrencies())
        choices.append(CurrencySymbols::symbol(code) + u' ' + code);
    return choices;
}

void InvoiceSettingsTabModel::chooseCurrency(int index)
{
    if (index >= 0 && index < supportedCurrencies().size())
        setField(m_defaultCurrency, supportedCurrencies().at(index));
}

QString InvoiceSettingsTabModel::taxRateText() const
{
    QString text = m_taxRate.toString();
    text.replace(u'.', m_locale.decimalPoint());
    text.replace(u'-', m_locale.negativeSign());
    return text;
}

bool InvoiceSettingsTabModel::setNextInvoiceNumberText(const QString &text)
{
    const auto value = wholeNumber(text, m_locale);
    if (value)
        setNextInvoiceNumber(*value);
    else
        Q_EMIT formChanged(); // the field shows the kept value again
    return value.has_value();
}

bool InvoiceSettingsTabModel::setDefaultPaymentDaysText(const QString &text)
{
    const auto value = wholeNumber(text, m_locale);
    if (value)
        setDefaultPaymentDays(*value);
    else
        Q_EMIT formChanged();
    return value.has_value();
}

bool InvoiceSettingsTabModel::setTaxRateText(const QString &text)
{
    const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_locale);
    if (value)
        setField(m_taxRate, *value);
    else
        Q_EMIT formChanged();
    return value.has_value();
}

void InvoiceSettingsTabModel::stepNextInvoiceNumber(int delta)
{
    setNextInvoiceNumber(steppedWithin(m_nextInvoiceNumber, delta, 1, maxInvoiceNumber));
}

void InvoiceSettingsTabModel::stepPaymentDays(int delta)
{
    setDefaultPaymentDays(steppedWithin(m_defaultPaymentDays, delta, 1, maxPaymentDays));
}

QUrl InvoiceSettingsTabModel::logoPreview() const
{
    if (!m_logoPath || m_logoPath->isEmpty() || !QImageReader(*m_logoPath).canRead())
        return {};
    return QUrl::fromLocalFile(*m_logoPath);
}

void InvoiceSettingsTabModel::wire()
{
    // Nothing to follow: a workspace change while shown keeps the form; the next appearance reloads.
}

void InvoiceSettingsTabModel::appeared()
{
    loadSettings();
}

WorkspaceInvoiceSettings *InvoiceSettingsTabModel::currentSettings() const
{
    ModelContext *context = environment() ? environment()->services().context : nullptr;
    AuthController *auth = environment() ? environment()->authController() : nullptr;
    const std::optional<QUuid> workspace
        = m_workspaceId ? m_workspaceId : (auth ? auth->workspaceId() : std::nullopt);
    if (!context || !workspace)
        return nullptr;
    return WorkspaceInvoiceSettings::forWorkspace(*context, workspace);
}

void InvoiceSettingsTabModel::fillForm(const WorkspaceInvoiceSettings &settings)
{
    m_companyName = settings.companyName();
    m_companyAddress = settings.companyAddress();
    m_bankDetails = settings.bankDetails();
    m_invoicePrefix = settings.invoicePrefix();
    m_nextInvoiceNumber = int(std::clamp<qint64>(settings.nextInvoiceNumber(), INT_MIN, INT_MAX));
    m_defaultPaymentDays = int(std::clamp<qint64>(settings.defaultPaymentDays(), INT_MIN, INT_MAX));
    m_defaultCurrency = settings.defaultCurrency();
    m_taxRate = settings.taxRate() * Decimal(100);
    m_logoPath = settings.logoUrl();
    m_showCompanyName = settings.showCompanyName();
    m_filled = formValues();
    Q_EMIT formChanged();
}

InvoiceSettingsTabModel::FormValues InvoiceSettingsTabModel::formValues() const
{
    return {m_companyName, m_companyAddress, m_bankDetails, m_invoicePrefix, m_nextInvoiceNumber,
        m_defaultPaymentDays, m_defaultCurrency, m_taxRate, m_logoPath, m_showCompanyName};
}

void InvoiceSettingsTabModel::writeForm(WorkspaceInvoiceSettings &settings) const
{
    // An untouched field keeps what is stored: the next number may have moved on since the form
    // was filled, when an invoice was numbered here or on another device.
    const FormValues form = formValues();
    const auto changed = [&](auto member) { return !m_filled || form.*member != (*m_filled).*member; };
    if (changed(&FormValues::companyName))
        settings.setCompanyName(form.companyName);
    if (changed(&FormValues::companyAddress))
        settings.setCompanyAddress(form.companyAddress);
    if (changed(&FormValues::bankDetails))
        settings.setBankDetails(form.bankDetails);
    if (changed(&FormValues::invoicePrefix))
        settings.setInvoicePrefix(form.invoicePrefix);
    if (changed(&FormValues::nextInvoiceNumber))
        settings.setNextInvoiceNumber(form.nextInvoiceNumber);
    if (changed(&FormValues::defaultPaymentDays))
        settings.setDefaultPaymentDays(form.defaultPaymentDays);
    if (changed(&FormValues::defaultCurrency))
        settings.setDefaultCurrency(form.defaultCurrency);
    if (changed(&FormValues::taxRate))
        settings.setTaxRate(form.taxRate / Decimal(100));
    if (changed(&FormValues::logoPath))
        settings.setLogoUrl(form.logoPath);
    if (changed(&FormValues::showCompanyName))
        settings.setShowCompanyName(form.showCompanyName);
}

void InvoiceSettingsTabModel::loadSettings()
{
    AuthController *auth = environment()->authController();
    m_workspaceId = auth ? auth->workspaceId() : std::nullopt;
    if (WorkspaceInvoiceSettings *settings = currentSettings()) {
        fillForm(*settings);
        return;
    }
    WorkspaceInvoiceSettingsSyncService *sync = environment()->services().invoiceSettingsSync;
    if (!m_workspaceId || !sync)
        return;
    BackgroundTask::start(this,
        [workspace = *m_workspaceId](
            QPointer<InvoiceSettingsTabModel> self, CancellationToken token) -> QCoro::Task<> {
            WorkspaceInvoiceSettingsSyncService *sync = self->environment()->services().invoiceSettingsSync;
            WorkspaceInvoiceSettings *fetched = nullptr;
            bool failed = false;
            try {
                fetched = co_await sync->fetchSettings(workspace);
            } catch (...) {
                failed = true; // not shown: the form keeps what it has
            }
            if (!self || token.isCancelled() || self->m_workspaceId != workspace)
                co_return;
            if (failed || !fetched)
                fetched = self->currentSettings();
            if (fetched)
                self->fillForm(*fetched);
        });
}

void InvoiceSettingsTabModel::chooseLogo(const QUrl &file)
{
    if (file.isEmpty())
        return;
    if (!m_workspaceId) {
        setSaveState(m_isSaving, noWorkspaceMessage, m_saveSuccess);
        return;
    }
    const InvoiceLogoCopy::Result copied
        = InvoiceLogoCopy::copy(file.toLocalFile(), WorkspaceInvoiceSettings::logoFolder(), *m_workspaceId);
    if (copied.index() == 1) {
        setSaveState(m_isSaving, u"Failed to copy logo: "_s + std::get<1>(copied), m_saveSuccess);
        return;
    }
    m_logoPath = std::get<0>(copied);
    Q_EMIT formChanged();
}

void InvoiceSettingsTabModel::removeLogo()
{
    if (!m_logoPath)
        return;
    m_logoPath.reset();
    Q_EMIT formChanged();
}

void InvoiceSettingsTabModel::setSaveState(bool saving, const QString &error, bool success)
{
    if (m_isSaving == saving && m_saveError == error && m_saveSuccess == success)
        return;
    m_isSaving = saving;
    m_saveError = error;
    m_saveSuccess = success;
    if (success)
        m_successReset->start();
    Q_EMIT saveStateChanged();
}

void InvoiceSettingsTabModel::save()
{
    if (m_isSaving || !environment())
        return;
    setSaveState(true, {}, false);
    ModelContext *context = environment()->services().context;
    // Settings without a workspace would never be found again, nor accepted by the backend.
    if (!m_workspaceId || !context) {
        setSaveState(false, noWorkspaceMessage, false);
        Q_EMIT saveFinished();
        return;
    }
    WorkspaceInvoiceSettings *settings = currentSettings();
    if (settings && m_filled && formValues() == *m_filled) {
        // Nothing changed: nothing to write or send.
        setSaveState(false, {}, true);
        Q_EMIT saveFinished();
        return;
    }
    if (!settings) {
        settings = context->insert(WorkspaceInvoiceSettings::make({.workspaceId = m_workspaceId}));
        try {
            context->save(u"invoice settings tab: new record"_s);
        } catch (const StoreError &) {
            // The save below reports it.
        }
    }
    writeForm(*settings);
    // Pending until the backend has it, with the time of this edit for the merge.
    settings->setNeedsSync(true);
    const Clock *clock = environment()->services().clock;
    settings->setUpdatedAt(clock ? clock->now() : QDateTime::currentDateTimeUtc());
    try {
        context->save(u"invoice settings tab"_s);
    } catch (const StoreError &error) {
        setSaveState(false, u"Failed to save locally: "_s + error.message(), false);
        Q_EMIT saveFinished();
        return;
    }
    m_filled = formValues();
    AuthController *auth = environment()->authController();
    WorkspaceInvoiceSettingsSyncService *sync = environment()->services().invoiceSettingsSync;
    if (!auth || !auth->workspaceId() || !sync) {
        setSaveState(false, {}, true);
        Q_EMIT saveFinished();
        return;
    }
    BackgroundTask::start(this,
        [settingsId = settings->id()](
            QPointer<InvoiceSettingsTabModel> self, CancellationToken token) -> QCoro::Task<> {
            QPointer<WorkspaceInvoiceSettingsSyncService> sync
                = self->environment()->services().invoiceSettingsSync;
            QString error;
            try {
                // A settings run in progress would skip this upload: wait for it, then upload.
                while (sync && sync->isSyncing()) {
                    if (!co_await Waits::sleepFor(std::chrono::milliseconds(20), token))
                        co_return;
                }
                WorkspaceInvoiceSettings *record = self && sync
                    ? self->environment()->services().context->find<WorkspaceInvoiceSettings>(settingsId)
                    : nullptr;
                if (!record)
                    error = u"The settings are gone."_s;
                else
                    co_await sync->updateSettings(*record);
            } catch (const InvoiceSyncError &failure) {
                error = failure.message();
            } catch (const std::exception &failure) {
                error = QString::fromUtf8(failure.what());
            }
            if (!self || token.isCancelled())
                co_return;
            if (error.isEmpty())
                self->setSaveState(false, {}, true);
            else
                self->setSaveState(false, u"Saved locally but cloud sync failed: "_s + error, false);
            Q_EMIT self->saveFinished();
        });
}
