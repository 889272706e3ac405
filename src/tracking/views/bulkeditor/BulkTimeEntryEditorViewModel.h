#pragma once

#include "tracking/views/bulkeditor/BulkAssignmentPopoverModel.h"
#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BulkTimeEntryEditorModel;

/// What the day editor's view binds to: the day's title, the rows, the footer's state and the
/// actions of its buttons and keys. The text of the cell being typed in is held here as well, so
/// that Save, Done and their keys commit it first and nothing typed is lost.
class BulkTimeEntryEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the ledger")
    Q_PROPERTY(BulkDraftRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY rowsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY rowsChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY rowsChanged)
    Q_PROPERTY(bool didSave READ didSave NOTIFY saveStateChanged)
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY saveStateChanged)
    /// The open assignment popover; null while none is open.
    Q_PROPERTY(BulkAssignmentPopoverModel *popover READ popover NOTIFY popoverChanged)

public:
    enum class Cell { Start, End, Note };
    Q_ENUM(Cell)

    explicit BulkTimeEntryEditorViewModel(BulkTimeEntryEditorModel &editor, QObject *parent = nullptr);

    BulkDraftRowsModel *rows() { return &m_rows; }
    QString dayTitle() const;
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    QString totalText() const;
    bool hasUnsavedChanges() const;
    bool didSave() const;
    QString validationMessage() const;
    BulkAssignmentPopoverModel *popover() const { return m_popover; }

    Q_INVOKABLE void addRow();
    Q_INVOKABLE void duplicateRow(const QString &rowId);
    Q_INVOKABLE void deleteRow(const QString &rowId);
    Q_INVOKABLE void openPopover(const QString &rowId);
    /// A row's edit-task button: asks the host to open the task sheet for the row's task.
    Q_INVOKABLE void editTask(const QString &rowId);
    Q_INVOKABLE void closePopover();

    /// What a cell shows when it takes focus: the row's time as "HH:mm", or its note.
    Q_INVOKABLE QString cellText(const QString &rowId, Cell cell) const;
    /// The cell's text as typed so far; not yet part of the row.
    Q_INVOKABLE void holdTyping(const QString &rowId, Cell cell, const QString &text);
    /// Return or leaving the cell: the text becomes part of the row. Answers what the cell shows.
    Q_INVOKABLE QString commitCell(const QString &rowId, Cell cell, const QString &text);

    /// Save Changes: the typed text first, then the save.
    Q_INVOKABLE void save();
    /// Ctrl+Return: saves only when there is something to save.
    Q_INVOKABLE void saveIfChanged();
    Q_INVOKABLE void discard();
    /// Done and Escape: the typed text first; leaves only when that left nothing unsaved.
    Q_INVOKABLE bool finish();

Q_SIGNALS:
    void rowsChanged();
    void saveStateChanged();
    void popoverChanged();
    void doneRequested();
    /// The task of a row, as upper-case id text, to edit in the task sheet.
    void taskEditRequested(const QString &taskId);
    /// A cell's typing was committed by a key or button, not by the cell: it shows `text` now.
    void cellCommitted(const QString &rowId, BulkTimeEntryEditorViewModel::Cell cell, const QString &text);

private:
    struct Typing {
        QString rowId;
        Cell cell;
        QString text;
    };
    void commitTyping();

    BulkTimeEntryEditorModel &m_editor;
    BulkDraftRowsModel m_rows;
    QPointer<BulkAssignmentPopoverModel> m_popover;
    std::optional<Typing> m_typing;
};
