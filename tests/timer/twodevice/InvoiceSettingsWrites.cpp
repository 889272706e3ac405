// The invoice settings stream: the Invoice tab of the settings window saving one field of the
// workspace's invoice settings on either device, on- and offline, drawn from a random stream of its
// own. At a quiet point each device holds the server row's values, as it follows them, and nothing is
// left pending.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/supabase/PostgrestQuery.h"
#include "settings/InvoiceSettingsTabModel.h"
#include "settings/SettingsEnvironment.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

constexpr int invoiceSettingsPercent = 10;

void waitWhileSyncing(const WorkspaceInvoiceSettingsSyncService &sync)
{
    (void)QTest::qWaitFor([&sync] { return !sync.isSyncing(); }, 10000);
}

} // namespace

void TwoDeviceRun::invoiceSettingsSometimes()
{
    const DrawingFrom own(m_draws, m_invoiceSettingsRandom);
    if (!chance(invoiceSettingsPercent))
        return;
    const int d = pick(SyncModel::devices);
    if (!device(d).isLaunched())
        return;
    saveInvoiceSettings(d);
    settle();
}

void TwoDeviceRun::saveInvoiceSettings(int d)
{
    SyncDevice &on = device(d);
    WorkspaceInvoiceSettingsSyncService &sync = on.invoiceSettings();
    SettingsEnvironment::Services services;
    services.auth = &on.auth();
    services.settings = &on.fixture().settings;
    services.context = &on.context();
    services.invoiceSettingsSync = &sync;
    SettingsEnvironment environment(std::move(services));
    InvoiceSettingsTabModel tab;
    tab.setLocale(QLocale::c());
    tab.setEnvironment(&environment);
    tab.start();
    tab.setShown(true);
    waitWhileSyncing(sync);

    QString what;
    switch (pick(3)) {
    case 0:
        what = u"company "_s + QString::number(m_step);
        tab.setCompanyName(u"Studio "_s + QString::number(m_step));
        break;
    case 1:
        what = u"prefix P"_s + QString::number(m_step);
        tab.setInvoicePrefix(u"P"_s + QString::number(m_step) + u'-');
        break;
    default:
        what = u"tax "_s + QString::number(pick(30));
        tab.setTaxRateText(what.mid(4) + u".5"_s);
        break;
    }
    QSignalSpy finished(&tab, &InvoiceSettingsTabModel::saveFinished);
    tab.save();
    if (finished.isEmpty())
        finished.wait(10000);
    log(d,
        u"saves invoice settings (%1): %2"_s.arg(
            what, tab.saveError().isEmpty() ? u"saved"_s : tab.saveError()));
}

void TwoDeviceRun::settleInvoiceSettings(QList<SyncViolation> &violations)
{
    const QJsonArray rows = awaitBlocking(m_observer->from(u"workspace_invoice_settings"_s)
                                              .select(u"company_name,invoice_prefix,tax_rate"_s)
                                              .eq(u"workspace_id"_s, m_scope.workspaceId)
                                              .executeArray());
    for (int d = 0; d < SyncModel::devices; ++d) {
        const WorkspaceInvoiceSettings *local
            = WorkspaceInvoiceSettings::forWorkspace(device(d).context(), m_scope.workspaceId);
        if (!local)
            continue;
        if (local->needsSync())
            violations.append(
                {u"invoice settings left pending"_s, device(d).name() + u" still holds unsent values"_s});
        if (rows.isEmpty())
            continue;
        const QJsonObject row = rows.first().toObject();
        const QString server = row.value(u"company_name"_s).toString() + u" | "_s
            + row.value(u"invoice_prefix"_s).toString() + u" | "_s
            + Decimal::fromJson(row.value(u"tax_rate"_s)).value_or(Decimal(-1)).toString();
        const QString held = local->companyName() + u" | "_s + local->invoicePrefix() + u" | "_s
            + local->taxRate().toString();
        if (held != server)
            violations.append({u"invoice settings differ"_s,
                device(d).name() + u" holds "_s + held + u", the server "_s + server});
    }
}
