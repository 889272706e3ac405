#include "platform/store/SettledChanges.h"

#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"

#include <utility>

using namespace Qt::StringLiterals;

SettledChanges::SettledChanges(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_bulks(&StoreBulks::of(context))
{
    connect(&context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (!m_bulks || !m_bulks->isOpen()) {
            Q_EMIT changed(change);
            return;
        }
        m_held.entityNames.unite(change.entityNames);
        m_held.objectIds.unite(change.objectIds);
        m_holding = true;
        m_bulks->hold(this);
    });
}

void SettledChanges::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    ModelChange held = std::exchange(m_held, ModelChange {});
    held.reason = u"bulk settled"_s;
    Q_EMIT changed(held);
}
