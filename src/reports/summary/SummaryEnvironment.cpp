#include "reports/summary/SummaryEnvironment.h"

#include <QQmlEngine>

SummaryEnvironment::SummaryEnvironment(SummaryWorkspaceModel::Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

SummaryWorkspaceModel *SummaryEnvironment::makeScreen(QObject *owner)
{
    auto *screen = new SummaryWorkspaceModel(m_services, owner);
    QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    return screen;
}
