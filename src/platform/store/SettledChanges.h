#pragma once

#include "platform/store/ModelChange.h"

#include <QObject>
#include <QPointer>

class ModelContext;
class StoreBulks;

/// A context's changes as a view that rebuilds over whole tables follows them: a change outside a
/// bulk (StoreBulk) at once, and those made while bulks were open as one, after the last of them
/// ended, in a turn of the event loop of its own (so the rebuilds of several views are not one
/// long wait).
class SettledChanges : public QObject {
    Q_OBJECT

public:
    explicit SettledChanges(ModelContext &context, QObject *parent = nullptr);

Q_SIGNALS:
    void changed(const ModelChange &change);

private:
    friend class StoreBulks;
    void release();

    QPointer<StoreBulks> m_bulks;
    ModelChange m_held;
    bool m_holding = false;
};
