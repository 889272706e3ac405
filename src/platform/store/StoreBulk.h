#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ModelContext;
class SettledChanges;

/// The bulks open on one context, as a child of it: whether any is, and, once the last one ended,
/// the followers holding their saves, released one a turn of the event loop (each rebuilds over a
/// whole table: together they would keep a click waiting).
class StoreBulks : public QObject {
    Q_OBJECT

public:
    static StoreBulks &of(ModelContext &context);
    static bool areOpen(const ModelContext &context);
    bool isOpen() const { return m_open > 0; }
    /// Releases the follower after the last open bulk ends, after those held before it.
    void hold(SettledChanges *follower);

Q_SIGNALS:
    /// The last open bulk ended and every follower it held was released: the pull's work is done.
    void settled();

private:
    friend class StoreBulk;
    explicit StoreBulks(ModelContext &context);
    void releaseNext();

    int m_open = 0;
    QList<QPointer<SettledChanges>> m_held;
    QTimer m_release;
};

/// Open while saves of one context land over several turns of the event loop (a pull saved in
/// slices). Each save is announced as ever; SettledChanges holds them for the views that rebuild
/// over whole tables until the last bulk open on the context ends, so those rebuild once.
class StoreBulk {
public:
    explicit StoreBulk(ModelContext &context);
    StoreBulk(const StoreBulk &) = delete;
    StoreBulk &operator=(const StoreBulk &) = delete;
    ~StoreBulk() { end(); }
    /// Ends it now; ending it again does nothing.
    void end();

private:
    QPointer<StoreBulks> m_bulks;
};
