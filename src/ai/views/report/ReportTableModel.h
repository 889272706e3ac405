#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// One pipe table of a report. Every row's height is measured here, so the table knows its full
/// height at once, but the view makes only the rows near the visible area: a 10 000-row appendix
/// scrolls like a short one. The model's rows are that window; each knows its place in the table.
class ReportTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report view model")
    /// Each {title (upper case), width (0: fills the row)}.
    Q_PROPERTY(QVariantList columns READ columns CONSTANT)
    Q_PROPERTY(int totalRows READ totalRows CONSTANT)
    /// Header and every row, at the current width.
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(double headerHeight READ headerHeight CONSTANT)

public:
    enum Role {
        RowIndexRole = Qt::UserRole + 1, ///< int: position among all rows
        RowYRole, ///< double: top below the header
        RowHeightRole, ///< double
        CellsRole, ///< list of {rich, width, lines}
        TintedRole, ///< bool: even rows are tinted
        LastRole, ///< bool: no divider under the last row
    };

    static constexpr double headerHeight() { return 8 + 8 + 12; }
    static constexpr double rowPadding = 7;
    static constexpr double horizontalPadding = 12;
    static constexpr double cellSpacing = 8;

    ReportTableModel(QStringList columns, QList<QStringList> rows, QObject *parent = nullptr);

    QVariantList columns() const;
    int totalRows() const { return int(m_rows.size()); }
    double contentHeight() const;
    /// The first column's line count per row decides its height: at most two lines.
    double rowHeight(qsizetype row) const;

    /// The table's width; row heights follow it.
    Q_INVOKABLE void setWidth(double width);
    /// The part of the table (below its top edge) the scroll area shows; rows near it are made.
    Q_INVOKABLE void setVisibleRange(double top, double bottom);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contentHeightChanged();

private:
    void measure();
    qsizetype rowAt(double y) const;
    void setWindow(qsizetype first, qsizetype last);

    QStringList m_columns;
    QList<QStringList> m_rows;
    double m_width = 0;
    /// Top of each row below the header, and one past the last.
    QList<double> m_offsets;
    qsizetype m_first = 0;
    qsizetype m_count = 0;
};
