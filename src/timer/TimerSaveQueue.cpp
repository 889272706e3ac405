#include "timer/TimerSaveQueue.h"

#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "timer/TimerLogging.h"

#include <exception>

using namespace Qt::StringLiterals;

TimerSaveQueue::TimerSaveQueue(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void TimerSaveQueue::save(const QString &reason)
{
    m_queued.append(reason);
    if (m_writing)
        return;
    m_writing = true;
    while (!m_queued.isEmpty())
        write(m_queued.takeFirst());
    m_writing = false;
}

void TimerSaveQueue::write(const QString &reason)
{
    m_written.append(reason);
    QString failure;
    try {
        m_context.save(reason);
        Q_EMIT written(reason);
        return;
    } catch (const StoreError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    qCCritical(lcTimerEngine).noquote() << u"Failed to save context during %1: %2"_s.arg(reason, failure);
    Q_EMIT saveFailed(reason, failure);
    Q_EMIT written(reason);
}
