#pragma once

#include "platform/foundation/LiveTicker.h"

#include <QAbstractListModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

class BulkTimeEntryEditorModel;
struct BulkTimeEntryDraft;

/// The grid's rows: one per draft not marked deleted, changed in place so a row being typed in
/// keeps its delegate, its focus and its text. A running row's duration moves every second.
class BulkDraftRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day editor")

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1, ///< the draft's id, as text
        StartTextRole, ///< "HH:mm"
        EndTextRole, ///< "HH:mm"; a running row shows "now" instead
        IsRunningRole,
        HasTaskRole, ///< the row shows a task: one the catalogue offers or its entry's own
        TaskTitleRole, ///< the task's name, or "Select task…"
        DotColorRole, ///< the task's colour, grey without one
        AssignmentPathRole, ///< "Client / Project", either left out when missing
        NoteRole,
        DurationTextRole, ///< "H:mm"
    };

    explicit BulkDraftRowsModel(BulkTimeEntryEditorModel &editor, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The visible row of that draft; -1 when it is not shown.
    int indexOf(const QUuid &rowId) const;

private:
    struct Shown {
        QUuid id;
        QString startText;
        QString endText;
        bool isRunning = false;
        bool hasTask = false;
        QString taskTitle;
        QString dotColor;
        QString assignmentPath;
        QString note;
        QString durationText;
        bool operator==(const Shown &) const = default;
    };

    Shown shown(const BulkTimeEntryDraft &draft) const;
    void sync();

    BulkTimeEntryEditorModel &m_editor;
    std::vector<Shown> m_rows;
    LiveTicker m_ticker;
};
