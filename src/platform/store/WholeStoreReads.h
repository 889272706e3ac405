#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class ModelContext;

/// Reads over every row of a type that a phased load has not brought in yet wait here for the rest
/// instead of taking it in at once, which holds the main thread until the reading thread is done;
/// so does other work that needs every row, such as the sync's start. Once the store is whole they
/// run one a turn of the event loop, in the order they were asked for, so readers that each walk a
/// whole table do not add up to one long turn.
class WholeStoreReads : public QObject {
    Q_OBJECT

public:
    static WholeStoreReads &of(ModelContext &context);

    /// Runs `read` on a later turn once the store is whole (on the next one when it is already).
    /// A receiver asking again before its read ran keeps its one place with the latest `read`; one
    /// destroyed meanwhile is passed over.
    void queue(QObject *receiver, std::function<void()> read);
    /// Whether a read of this receiver waits.
    bool isQueued(const QObject *receiver) const;
    /// Whether no read waits.
    bool isEmpty() const { return m_queued.isEmpty(); }

private:
    explicit WholeStoreReads(ModelContext &context);
    void runNext();

    struct Read {
        QPointer<QObject> receiver;
        std::function<void()> read;
    };
    ModelContext &m_context;
    QList<Read> m_queued;
    QTimer m_next;
};
