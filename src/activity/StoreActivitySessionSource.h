#pragma once

#include "activity/ActivitySessionSource.h"

class ModelContext;

/// Captured sessions as the ledger reads them, copied from the store; changes announce themselves
/// with the store's saves.
class StoreActivitySessionSource : public ActivitySessionSource {
    Q_OBJECT

public:
    explicit StoreActivitySessionSource(ModelContext &context, QObject *parent = nullptr);

    std::vector<TimelineSession> sessions(const QDateTime &from, const QDateTime &to) const override;

private:
    ModelContext &m_context;
};
