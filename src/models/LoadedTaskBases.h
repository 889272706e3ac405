#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include <chrono>

class ModelContext;

/// Lets the tasks a store's load read give up their server base text where they agree with it, a
/// slice a turn of the event loop once the store is whole and a quiet time has passed. The load keeps
/// the text: it reads the tasks before the first screen, on the main thread, and checking an
/// agency's 10 000 there held that screen back by about 20 ms. A child of the context.
class LoadedTaskBases : public QObject {
    Q_OBJECT

public:
    LoadedTaskBases(ModelContext &context, std::chrono::milliseconds quiet);

Q_SIGNALS:
    /// Every task loaded was checked: the texts let go are freed.
    void settled();

private:
    void start();
    void settleSlice();

    ModelContext &m_context;
    QList<QUuid> m_ids;
    qsizetype m_next = 0;
    QTimer m_quiet;
    QTimer m_slice;
};
