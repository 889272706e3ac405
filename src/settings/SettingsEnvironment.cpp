#include "settings/SettingsEnvironment.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "settings/SettingsTabs.h"

using namespace Qt::StringLiterals;

namespace {

QUrl tabComponent(const QString &name)
{
    return QUrl(u"qrc:/qt/qml/Velto/Settings/"_s + name + u".qml"_s);
}

} // namespace

SettingsEnvironment::SettingsEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_tabs(new SettingsTabs(this))
{
    addOwnTabs();
    if (m_services.releaseFlags)
        connect(
            m_services.releaseFlags, &ReleaseFlagService::decisionsChanged, m_tabs, &SettingsTabs::refresh);
    if (m_services.auth) {
        connect(m_services.auth, &AuthController::userRoleChanged, m_tabs, &SettingsTabs::refresh);
        connect(m_services.auth, &AuthController::authStateChanged, m_tabs, &SettingsTabs::refresh);
    }
}

void SettingsEnvironment::addOwnTabs()
{
    m_tabs->add({1, generalTitle, u"gear"_s, tabComponent(u"GeneralSettingsTab"_s), {}});
    m_tabs->add({2, u"Timer"_s, u"timer"_s, tabComponent(u"TimerSettingsTab"_s), {}});
    m_tabs->add({3, u"Calendar"_s, u"calendar"_s, tabComponent(u"CalendarSettingsTab"_s), {}});
    m_tabs->add({4, u"Shortcuts"_s, u"keyboard"_s, tabComponent(u"ShortcutsSettingsTab"_s), {}});
    m_tabs->add({5, u"Billing"_s, u"currency-dollar"_s, tabComponent(u"BillingSettingsTab"_s), {}});
    m_tabs->add({6, u"Invoice"_s, u"receipt"_s, tabComponent(u"InvoiceSettingsTab"_s), {}});
    m_tabs->add({8, u"Activity"_s, u"pulse"_s, tabComponent(u"PrivacyAutomationSettingsTab"_s), {}});
    m_tabs->add({9, u"Labs"_s, u"flask"_s, tabComponent(u"IntegrationPreviewSettingsTab"_s),
        [this] { return labsGatePasses(); }});
}

void SettingsEnvironment::setBackupSettings(QObject *model)
{
    if (m_backupSettings == model)
        return;
    m_backupSettings = model;
    Q_EMIT backupSettingsChanged();
}

std::optional<QUuid> SettingsEnvironment::signedInUserId() const
{
    if (!m_services.auth || !m_services.auth->isSignedIn())
        return std::nullopt;
    return m_services.auth->authState().userId();
}

bool SettingsEnvironment::labsGatePasses() const
{
    if (m_services.labsGate)
        return m_services.labsGate();
    // A tester is someone a release-flag decision names; none does yet, so nobody sees the tab.
    return m_services.releaseFlags && m_services.releaseFlags->anyDecisionMatches() && m_services.auth
        && m_services.auth->isOwnerOrAdmin();
}
