#pragma once

#include "platform/store/ModelRef.h"

#include <QString>
#include <QUuid>

class TimeEntry;

/// The note text of one editor and the entry it was loaded from. Loading writes nothing; only a
/// person's change writes the note, marks the entry for upload, and only on that entry, so a
/// timer switch or a stop never touches the note of the entry it leaves.
class EntryNoteEditor {
public:
    /// Shows `entry`'s note (empty without an entry) and forgets the entry loaded before.
    void load(TimeEntry *entry);
    /// A person changed the text; answers whether it differed from the shown text.
    bool edit(const QString &text);

    const QString &text() const { return m_text; }
    QUuid entryId() const { return m_entryId; }

private:
    ModelRef<TimeEntry> m_entry;
    QUuid m_entryId;
    QString m_text;
};
