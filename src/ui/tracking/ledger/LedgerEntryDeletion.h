#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

class TimerEngine;

/// Deletes a finished entry the person chose: from the store at once, keeping a tombstone so no
/// pulled or echoed row brings it back, and from the server right after when signed in. A store
/// that cannot be written leaves the entry where it was and says so; nothing is announced then.
class LedgerEntryDeletion : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Deleted, NotFound, Failed };

    static inline const QString failedMessage
        = QStringLiteral("This entry could not be deleted because the local data could not be saved. "
                         "It is still in your ledger.");

    explicit LedgerEntryDeletion(TimerEngine &engine, QObject *parent = nullptr);

    Outcome deleteEntry(const QUuid &entryId);

private:
    TimerEngine &m_engine;
};
