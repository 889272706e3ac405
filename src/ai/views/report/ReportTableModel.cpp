#include "ai/views/report/ReportTableModel.h"

#include "ai/report/ReportInlineText.h"
#include "ai/views/report/ReportBlockLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Rows made beyond the visible area on each side, so a quick scroll shows no gap.
constexpr double tableOverscan = 600;

QFont tableCellFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    return font;
}

} // namespace

ReportTableModel::ReportTableModel(QStringList columns, QList<QStringList> rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
    measure();
}

QVariantList ReportTableModel::columns() const
{
    QVariantList columns;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        columns.append(QVariantMap {{u"title"_s, m_columns[i].toUpper()},
            {u"width"_s, ReportBlockLayout::tableColumnWidth(i, m_columns.size())}});
    }
    return columns;
}

double ReportTableModel::rowHeight(qsizetype row) const
{
    return m_offsets[row + 1] - m_offsets[row];
}

double ReportTableModel::contentHeight() const
{
    return headerHeight() + m_offsets.constLast();
}

void ReportTableModel::setWidth(double width)
{
    if (qFuzzyCompare(m_width + 1, width + 1))
        return;
    m_width = width;
    measure();
    if (m_count > 0)
        Q_EMIT dataChanged(index(0), index(int(m_count) - 1), {RowYRole, RowHeightRole});
}

void ReportTableModel::measure()
{
    const QFontMetricsF metrics(tableCellFont());
    const double line = std::ceil(metrics.lineSpacing());
    const double oneLine = line + 2 * rowPadding;
    double fixed = 0;
    for (qsizetype i = 1; i < m_columns.size(); ++i)
        fixed += ReportBlockLayout::tableColumnWidth(i, m_columns.size()) + cellSpacing;
    const double firstWidth = std::max(40.0, m_width - 2 * horizontalPadding - fixed);
    const double before = m_offsets.isEmpty() ? -1 : m_offsets.constLast();
    m_offsets.resize(m_rows.size() + 1);
    double y = 0;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        m_offsets[row] = y;
        const QString first = m_rows[row].value(0);
        // Markup characters make the plain width a little wide, never narrow: safe for a guess of
        // one or two lines.
        const bool wraps = m_width > 0 && metrics.horizontalAdvance(first) > firstWidth;
        y += wraps ? oneLine + line : oneLine;
    }
    m_offsets[m_rows.size()] = y;
    if (y != before)
        Q_EMIT contentHeightChanged();
}

qsizetype ReportTableModel::rowAt(double y) const
{
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend() - 1, y);
    return std::max<qsizetype>(0, (it - m_offsets.cbegin()) - 1);
}

void ReportTableModel::setVisibleRange(double top, double bottom)
{
    if (m_rows.isEmpty())
        return;
    const double from = top - headerHeight() - tableOverscan;
    const double to = bottom - headerHeight() + tableOverscan;
    if (to < 0 || from > m_offsets.constLast()) {
        setWindow(0, -1);
        return;
    }
    setWindow(rowAt(std::max(0.0, from)), std::min<qsizetype>(m_rows.size() - 1, rowAt(to)));
}

void ReportTableModel::setWindow(qsizetype first, qsizetype last)
{
    const qsizetype count = last >= first ? last - first + 1 : 0;
    if (first == m_first && count == m_count)
        return;
    // Rows that stay keep their delegates: remove and add only at the edges.
    const qsizetype oldLast = m_first + m_count - 1;
    if (count == 0 || m_count == 0 || last < m_first || first > oldLast) {
        beginResetModel();
        m_first = first;
        m_count = count;
        endResetModel();
        return;
    }
    if (first > m_first) {
        beginRemoveRows({}, 0, int(first - m_first - 1));
        m_count -= first - m_first;
        m_first = first;
        endRemoveRows();
    }
    if (last < m_first + m_count - 1) {
        beginRemoveRows({}, int(last - m_first + 1), int(m_count - 1));
        m_count = last - m_first + 1;
        endRemoveRows();
    }
    if (first < m_first) {
        beginInsertRows({}, 0, int(m_first - first - 1));
        m_count += m_first - first;
        m_first = first;
        endInsertRows();
    }
    if (last > m_first + m_count - 1) {
        beginInsertRows({}, int(m_count), int(last - m_first));
        m_count = last - m_first + 1;
        endInsertRows();
    }
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_count);
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const qsizetype row = m_first + index.row();
    switch (role) {
    case RowIndexRole:
        return int(row);
    case RowYRole:
        return m_offsets[row];
    case RowHeightRole:
        return rowHeight(row);
    case CellsRole: {
        QVariantList cells;
        const QStringList &texts = m_rows[row];
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A row longer than the header gives its extra cells the middle columns' width.
            const double width = i < m_columns.size()
                ? ReportBlockLayout::tableColumnWidth(i, m_columns.size())
                : (m_columns.size() < 2 ? 0 : 72);
            cells.append(QVariantMap {{u"rich"_s, ReportInlineText::richText(texts[i])}, {u"width"_s, width},
                {u"lines"_s, i == 0 ? 2 : 1}});
        }
        return cells;
    }
    case TintedRole:
        return row % 2 == 0;
    case LastRole:
        return row == m_rows.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportTableModel::roleNames() const
{
    return {{RowIndexRole, "rowIndex"}, {RowYRole, "rowY"}, {RowHeightRole, "rowHeight"},
        {CellsRole, "cells"}, {TintedRole, "tinted"}, {LastRole, "last"}};
}
