#include "platform/foundation/BackgroundTask.h"

Q_LOGGING_CATEGORY(lcBackgroundTask, "com.fernlake.Velto.BackgroundTask")

BackgroundTask::BackgroundTask(QObject *owner)
    : QObject(owner)
{
}

BackgroundTask::~BackgroundTask()
{
    m_token.cancel();
}

void BackgroundTask::markFinished()
{
    m_finished = true;
    Q_EMIT finished();
    deleteLater(); // services start many tasks; done handles must not pile up under them
}

void BackgroundTask::logFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        qCWarning(lcBackgroundTask) << "[BackgroundTask] task failed:" << exception.what();
    } catch (...) {
        qCWarning(lcBackgroundTask) << "[BackgroundTask] task failed with an unknown error";
    }
}
