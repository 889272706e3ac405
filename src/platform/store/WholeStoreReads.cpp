#include "platform/store/WholeStoreReads.h"

#include "platform/store/ModelContext.h"

WholeStoreReads::WholeStoreReads(ModelContext &context)
    : QObject(&context)
    , m_context(context)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &WholeStoreReads::runNext);
    connect(&context, &ModelContext::becameWhole, this, [this] {
        if (!m_queued.isEmpty())
            m_next.start();
    });
}

WholeStoreReads &WholeStoreReads::of(ModelContext &context)
{
    if (auto *reads = context.findChild<WholeStoreReads *>(QString(), Qt::FindDirectChildrenOnly))
        return *reads;
    return *new WholeStoreReads(context);
}

void WholeStoreReads::queue(QObject *receiver, std::function<void()> read)
{
    for (Read &queued : m_queued) {
        if (queued.receiver == receiver) {
            queued.read = std::move(read);
            return;
        }
    }
    m_queued.append({receiver, std::move(read)});
    if (m_context.isWhole() && !m_next.isActive())
        m_next.start();
}

bool WholeStoreReads::isQueued(const QObject *receiver) const
{
    for (const Read &queued : m_queued) {
        if (queued.receiver == receiver)
            return true;
    }
    return false;
}

void WholeStoreReads::runNext()
{
    while (!m_queued.isEmpty()) {
        const Read next = m_queued.takeFirst();
        if (!next.receiver)
            continue;
        next.read();
        break;
    }
    // Started again from within its own timeout: the next read waits for another turn, with the
    // events that came meanwhile handled first.
    if (!m_queued.isEmpty())
        m_next.start();
}
