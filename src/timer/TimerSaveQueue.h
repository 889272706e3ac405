#pragma once

#include <QObject>
#include <QStringList>

class ModelContext;

/// Writes the timer's store, one save at a time in the order asked, on the main thread: the store
/// and its objects are never touched from another thread. A save asked for while one is being
/// written (from a handler of the store's change signal) is queued and written right after it,
/// before the outer call returns.
class TimerSaveQueue : public QObject {
    Q_OBJECT

public:
    explicit TimerSaveQueue(ModelContext &context, QObject *parent = nullptr);

    /// Returns once this save, and any queued behind it, was written or failed. A failure is logged
    /// with the reason and leaves the changes in memory for the next save.
    void save(const QString &reason);
    /// Every reason asked for, in the order written; for tests and diagnostics.
    const QStringList &writtenReasons() const { return m_written; }

Q_SIGNALS:
    /// One save was written, or failed (then saveFailed came first).
    void written(const QString &reason);
    /// One save failed; the changes stay unsaved in the context.
    void saveFailed(const QString &reason, const QString &message);

private:
    void write(const QString &reason);

    ModelContext &m_context;
    QStringList m_queued;
    QStringList m_written;
    bool m_writing = false;
};
