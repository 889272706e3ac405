#pragma once

// Drives the ledger's day editor as a person does, for the tests that run the whole program: opens a
// day, finds a row, changes it, saves and closes the editor.
#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"

#include <QDate>
#include <QTest>

#include <functional>

namespace DayEditorProbe {

using RowChange = std::function<void(BulkTimeEntryEditorViewModel &, const QString &rowId)>;

/// On `day`, the row whose note is `note` (and whose start reads `startText`, when one is given) gets
/// `change`; the day is saved and the editor closed. A step that fails fails the test.
inline void editRow(TrackingLedgerViewModel &ledger, const QDate &day, const QString &note,
    const QString &startText, const RowChange &change)
{
    LedgerDayEditor *editor = ledger.dayEditor();
    editor->setDayText(day.toString(Qt::ISODate));
    editor->edit();
    QTRY_VERIFY(editor->editor());
    BulkTimeEntryEditorViewModel *grid = editor->editor();
    BulkDraftRowsModel *rows = grid->rows();
    QString rowId;
    QTRY_VERIFY([&] {
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row);
            if (rows->data(index, BulkDraftRowsModel::NoteRole).toString() == note
                && (startText.isEmpty()
                    || rows->data(index, BulkDraftRowsModel::StartTextRole).toString() == startText))
                rowId = rows->data(index, BulkDraftRowsModel::RowIdRole).toString();
        }
        return !rowId.isEmpty();
    }());
    change(*grid, rowId);
    grid->save();
    QTRY_VERIFY2(grid->didSave(), qPrintable(grid->validationMessage()));
    editor->toggle();
    QTRY_VERIFY(!editor->editor());
}

} // namespace DayEditorProbe
