#pragma once

#include "tracking/views/palette/CommandPaletteRowTexts.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The palette's rows for the view. A new list changes rows in place (and inserts or removes
/// at the end), so the view keeps its delegates and its scroll position while the user types.
class CommandPaletteEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    /// Roles of a row:
    enum Role {
        EntryIdRole = Qt::UserRole + 1, ///< the entry's identity
        StyleRole, ///< "section", "navigation", "result" or "running"
        TitleRole,
        SubtitleRole, ///< empty for none
        IconRole, ///< the icon set's name
        TintRole, ///< a colour name or hex text
        SelectedRole, ///< the palette's selected entry
        DefaultRole, ///< the starting list's first row, which shows "Go"
        ElapsedTextRole, ///< the running row's "HH:MM:SS"
        DotBrightRole, ///< the running row's dot, bright in even seconds
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CommandPaletteRow> &rows, const QString &selectedId, const QString &defaultId);
    void setSelectedId(const QString &selectedId);
    /// Redraws the running row's time for `now`.
    void setNow(const QDateTime &now);
    const QList<CommandPaletteRow> &rows() const { return m_rows; }
    int rowOf(const QString &id) const;

private:
    QList<CommandPaletteRow> m_rows;
    QString m_selectedId;
    QString m_defaultId;
    QDateTime m_now;
};
