#include "clients/views/EditorEnvironment.h"

#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"

#include "backend/AuthController.h"
#include "clients/TaxonomyEditWriter.h"
#include "clients/views/EditTaskModel.h"
#include "clients/views/ProjectManagementModel.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"

#include <QQmlEngine>

EditorEnvironment::EditorEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_writer(new TaxonomyEditWriter({services.context, services.syncService, services.clock,
                                          [auth = QPointer<AuthController>(services.authController)] {
                                              return auth && auth->isSignedIn();
                                          }},
          this))
{
}

QString EditorEnvironment::currencySymbol() const
{
    return CurrencySymbols::symbol(
        WorkspaceCurrency::code(*m_services.context, m_services.authController->workspaceId()));
}

bool EditorEnvironment::isSignedIn() const
{
    return m_services.authController->isSignedIn();
}

EditTaskModel *EditorEnvironment::makeTaskEditor(const QString &taskId)
{
    TaskItem *task = m_services.context->find<TaskItem>(QUuid::fromString(taskId));
    return task ? new EditTaskModel(this, task) : nullptr;
}

ProjectManagementModel *EditorEnvironment::makeProjectList(QObject *owner)
{
    auto *model = new ProjectManagementModel(
        *m_services.context, *m_services.authController, *m_services.clock, this, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}
