#include "reports/views/summary/SummaryEnvironment.h"

#include "reports/views/summary/SummaryReadCache.h"

#include <QQmlEngine>

SummaryEnvironment::SummaryEnvironment(SummaryWorkspaceModel::Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.reads)
        m_services.reads = new SummaryReadCache(*m_services.context, this);
}

SummaryWorkspaceModel *SummaryEnvironment::makeScreen(QObject *owner)
{
    auto *screen = new SummaryWorkspaceModel(m_services, owner);
    QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    return screen;
}
