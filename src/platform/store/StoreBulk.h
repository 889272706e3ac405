#pragma once

#include <QObject>
#include <QPointer>

class ModelContext;

/// The bulks open on one context, as a child of it: whether any is, and when the last one ended.
class StoreBulks : public QObject {
    Q_OBJECT

public:
    static StoreBulks &of(ModelContext &context);
    static bool areOpen(const ModelContext &context);
    bool isOpen() const { return m_open > 0; }

Q_SIGNALS:
    /// The last open bulk ended.
    void settled();

private:
    friend class StoreBulk;
    explicit StoreBulks(ModelContext &context);

    int m_open = 0;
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
