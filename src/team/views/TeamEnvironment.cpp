#include "team/views/TeamEnvironment.h"

#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"
#include "team/TeamService.h"
#include "team/views/TeamIntegrationsModel.h"
#include "team/views/TeamMembersModel.h"
#include "team/views/TeamModel.h"

TeamEnvironment::TeamEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_service(std::make_unique<TeamService>(*m_services.client))
{
    if (!m_services.browser)
        m_services.browser = std::make_shared<SystemBrowserOpener>();
    if (!m_services.activation)
        m_services.activation = new SystemAppActivation(this);
    const TeamContext context {
        m_service.get(), m_services.auth, m_services.scope, m_services.connection, m_services.settings};
    auto *members = new TeamMembersModel(context);
    auto *integrations = new TeamIntegrationsModel(context,
        {m_services.stripe, m_services.browser.get(), m_services.activation, m_services.workManagement,
            m_services.flags});
    m_model = new TeamModel(context, members, integrations, m_services.notifications, this);
}

TeamEnvironment::~TeamEnvironment()
{
    // The models go before the service they call.
    delete m_model;
}
