#pragma once

#include "platform/store/ModelRef.h"

#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>

class TimeEntry;

/// The note text of one editor and the entry it was loaded from. Loading writes nothing; only a
/// person's change writes the note, marks the entry for upload, and only on that entry, so a
/// timer switch or a stop never touches the note of the entry it leaves. Typing is saved a moment
/// after the last keystroke, so the other views of the entry show it.
class EntryNoteEditor {
public:
    /// `save` writes the store.
    explicit EntryNoteEditor(std::function<void()> save = {});

    /// Shows `entry`'s note (empty without an entry) and forgets the entry loaded before.
    void load(TimeEntry *entry);
    /// A person changed the text; answers whether it differed from the shown text.
    bool edit(const QString &text);
    /// Shows the entry's note as stored when another view changed it; answers whether it did.
    bool follow();

    const QString &text() const { return m_text; }
    QUuid entryId() const { return m_entryId; }

private:
    ModelRef<TimeEntry> m_entry;
    QUuid m_entryId;
    QString m_text;
    QTimer m_save;
};
