#include "invoices/views/home/InvoicesEnvironment.h"

#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"

InvoicesEnvironment::InvoicesEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.browser)
        m_services.browser = std::make_shared<SystemBrowserOpener>();
    if (!m_services.activation)
        m_services.activation = new SystemAppActivation(this);
    m_home = new InvoicesHomeModel(
        {m_services.context, m_services.invoiceSync, m_services.settingsSync, m_services.stripe,
            m_services.browser.get(), m_services.activation, m_services.scope, m_services.managesWorkspace,
            m_services.notifications, m_services.sheet},
        this);
    InvoiceDashboardModel::Dependencies dashboard;
    dashboard.context = m_services.context;
    dashboard.settings = m_services.settings;
    dashboard.clock = m_services.clock;
    dashboard.client = m_services.client;
    dashboard.scope = m_services.scope;
    m_dashboard = new InvoiceDashboardModel(dashboard, this);
}

InvoicesEnvironment::~InvoicesEnvironment() = default;

QObject *InvoicesEnvironment::homeObject() const
{
    return m_home;
}

QObject *InvoicesEnvironment::dashboardObject() const
{
    return m_dashboard;
}
