#include "platform/store/StoreBulk.h"

#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"

StoreBulks::StoreBulks(ModelContext &context)
    : QObject(&context)
{
    m_release.setSingleShot(true);
    m_release.setInterval(0);
    connect(&m_release, &QTimer::timeout, this, &StoreBulks::releaseNext);
}

void StoreBulks::hold(SettledChanges *follower)
{
    if (!m_held.contains(follower))
        m_held.append(follower);
}

void StoreBulks::releaseNext()
{
    // A bulk opened meanwhile: its end releases them.
    while (!isOpen() && !m_held.isEmpty()) {
        const QPointer<SettledChanges> next = m_held.takeFirst();
        if (!next)
            continue;
        next->release();
        // Started again from within its own timeout: the next one waits for another turn, with
        // the events that came meanwhile handled first.
        if (!m_held.isEmpty()) {
            m_release.start();
            return;
        }
        break;
    }
    if (!isOpen() && m_held.isEmpty())
        Q_EMIT settled();
}

StoreBulks &StoreBulks::of(ModelContext &context)
{
    if (auto *bulks = context.findChild<StoreBulks *>(QString(), Qt::FindDirectChildrenOnly))
        return *bulks;
    return *new StoreBulks(context);
}

bool StoreBulks::areOpen(const ModelContext &context)
{
    const auto *bulks = context.findChild<StoreBulks *>(QString(), Qt::FindDirectChildrenOnly);
    return bulks && bulks->isOpen();
}

StoreBulk::StoreBulk(ModelContext &context)
    : m_bulks(&StoreBulks::of(context))
{
    ++m_bulks->m_open;
}

void StoreBulk::end()
{
    StoreBulks *bulks = m_bulks.data();
    m_bulks.clear();
    if (bulks && --bulks->m_open == 0) {
        static_cast<ModelContext *>(bulks->parent())->releaseCachedPagesAfterBulk();
        bulks->m_release.start();
    }
}
