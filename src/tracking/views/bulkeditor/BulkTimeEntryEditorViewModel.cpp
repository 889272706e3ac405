#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"

#include "platform/foundation/DateText.h"
#include "platform/foundation/UuidText.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"

#include <QLocale>

BulkTimeEntryEditorViewModel::BulkTimeEntryEditorViewModel(BulkTimeEntryEditorModel &editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_rows(editor)
{
    connect(
        &m_editor, &BulkTimeEntryEditorModel::rowsChanged, this, &BulkTimeEntryEditorViewModel::rowsChanged);
    connect(&m_editor, &BulkTimeEntryEditorModel::saveStateChanged, this,
        &BulkTimeEntryEditorViewModel::saveStateChanged);
    // A popover belongs to a row that a reload or save may drop.
    connect(&m_editor, &BulkTimeEntryEditorModel::rowsChanged, this, [this] {
        if (m_popover && m_rows.indexOf(QUuid::fromString(m_popover->rowIdText())) < 0)
            closePopover();
    });
}

QString BulkTimeEntryEditorViewModel::dayTitle() const
{
    return DateText::date(m_editor.date(), DateText::Style::Complete);
}

QString BulkTimeEntryEditorViewModel::totalText() const
{
    return m_editor.totalText();
}

bool BulkTimeEntryEditorViewModel::hasUnsavedChanges() const
{
    return m_editor.hasUnsavedChanges();
}

bool BulkTimeEntryEditorViewModel::didSave() const
{
    return m_editor.didSave();
}

QString BulkTimeEntryEditorViewModel::validationMessage() const
{
    return m_editor.validationMessage().value_or(QString());
}

void BulkTimeEntryEditorViewModel::addRow()
{
    m_editor.addRow();
}

void BulkTimeEntryEditorViewModel::duplicateRow(const QString &rowId)
{
    m_editor.duplicateRow(QUuid::fromString(rowId));
}

void BulkTimeEntryEditorViewModel::editTask(const QString &rowId)
{
    const BulkTimeEntryDraft *draft = m_editor.draft(QUuid::fromString(rowId));
    if (draft && draft->taskId)
        Q_EMIT taskEditRequested(UuidText::upper(*draft->taskId));
}

void BulkTimeEntryEditorViewModel::deleteRow(const QString &rowId)
{
    if (m_typing && m_typing->rowId == rowId)
        m_typing.reset();
    m_editor.deleteRow(QUuid::fromString(rowId));
}

void BulkTimeEntryEditorViewModel::openPopover(const QString &rowId)
{
    closePopover();
    m_popover = new BulkAssignmentPopoverModel(m_editor, QUuid::fromString(rowId), this);
    Q_EMIT popoverChanged();
}

void BulkTimeEntryEditorViewModel::closePopover()
{
    if (!m_popover)
        return;
    m_popover->deleteLater();
    m_popover = nullptr;
    Q_EMIT popoverChanged();
}

QString BulkTimeEntryEditorViewModel::cellText(const QString &rowId, Cell cell) const
{
    const BulkTimeEntryDraft *draft = m_editor.draft(QUuid::fromString(rowId));
    if (!draft)
        return {};
    switch (cell) {
    case Cell::Start:
        return m_editor.timeText(draft->start);
    case Cell::End:
        return m_editor.timeText(draft->end);
    case Cell::Note:
        return draft->note;
    }
    return {};
}

void BulkTimeEntryEditorViewModel::holdTyping(const QString &rowId, Cell cell, const QString &text)
{
    m_typing = Typing {rowId, cell, text};
}

QString BulkTimeEntryEditorViewModel::commitCell(const QString &rowId, Cell cell, const QString &text)
{
    if (m_typing && m_typing->rowId == rowId && m_typing->cell == cell)
        m_typing.reset();
    const QUuid id = QUuid::fromString(rowId);
    if (cell == Cell::Note) {
        m_editor.setNote(id, text);
        return cellText(rowId, cell);
    }
    return m_editor.commitTime(id,
        cell == Cell::Start ? BulkTimeEntryEditorModel::TimeField::Start
                            : BulkTimeEntryEditorModel::TimeField::End,
        text);
}

void BulkTimeEntryEditorViewModel::commitTyping()
{
    if (!m_typing)
        return;
    const Typing typing = *m_typing;
    const QString shown = commitCell(typing.rowId, typing.cell, typing.text);
    Q_EMIT cellCommitted(typing.rowId, typing.cell, shown);
}

void BulkTimeEntryEditorViewModel::save()
{
    commitTyping();
    m_editor.saveChanges();
}

void BulkTimeEntryEditorViewModel::saveIfChanged()
{
    commitTyping();
    if (m_editor.hasUnsavedChanges())
        m_editor.saveChanges();
}

void BulkTimeEntryEditorViewModel::discard()
{
    m_typing.reset();
    m_editor.loadRows();
}

bool BulkTimeEntryEditorViewModel::finish()
{
    commitTyping();
    if (m_editor.hasUnsavedChanges())
        return false;
    Q_EMIT doneRequested();
    return true;
}
