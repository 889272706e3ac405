#include "platform/store/StoreBulk.h"

#include "platform/store/ModelContext.h"

StoreBulks::StoreBulks(ModelContext &context)
    : QObject(&context)
{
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
    if (bulks && --bulks->m_open == 0)
        Q_EMIT bulks->settled();
}
