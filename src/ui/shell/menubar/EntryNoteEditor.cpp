#include "ui/shell/menubar/EntryNoteEditor.h"

#include "models/TimeEntry.h"

void EntryNoteEditor::load(TimeEntry *entry)
{
    m_entry = ModelRef<TimeEntry>(entry);
    m_entryId = entry ? entry->id() : QUuid();
    m_text = entry ? entry->note() : QString();
}

bool EntryNoteEditor::edit(const QString &text)
{
    if (text == m_text)
        return false;
    m_text = text;
    if (TimeEntry *entry = m_entry.get()) {
        entry->setNote(text);
        entry->setNeedsSync(true);
    }
    return true;
}
