#include "timer/EntryNoteEditor.h"

#include "models/TimeEntry.h"

EntryNoteEditor::EntryNoteEditor(std::function<void()> save)
{
    m_save.setSingleShot(true);
    m_save.setInterval(400);
    if (save)
        QObject::connect(&m_save, &QTimer::timeout, std::move(save));
}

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
        m_save.start();
    }
    return true;
}

bool EntryNoteEditor::follow()
{
    const TimeEntry *entry = m_entry.get();
    if (!entry || entry->note() == m_text)
        return false;
    m_text = entry->note();
    return true;
}
