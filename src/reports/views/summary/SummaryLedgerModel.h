#pragma once

#include "reports/views/summary/PeriodData.h"

#include <QAbstractListModel>
#include <QHash>
#include <QLocale>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

/// The period's ledger as list rows: a "Now" header with every running entry, then per day a header
/// (date, revenue, time) and its entries. Entry rows are read-only ledger rows (no command offered);
/// a running one ticks by itself. Row models are kept by entry id from one load to the next.
class SummaryLedgerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the summary workspace")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, ///< "now", "day" or "entry"
        TitleRole, ///< a header's title
        RevenueTextRole, ///< a day header's revenue
        DurationTextRole, ///< a day header's time
        RowRole, ///< an entry's row model (the ledger's LedgerEntryRowModel)
        EndsGroupRole, ///< the last row of its group: a divider follows
    };

    struct Inputs {
        QString currencyCode;
        std::optional<Decimal> defaultRate;
        QDateTime now;
        QTimeZone zone;
        QLocale locale;
    };

    /// Makes an entry's row model, a child of `parent`: the ledger's own entry row, which the
    /// application hands in so the Summary does not build another screen's view model itself.
    using RowMaker = std::function<QObject *(TimeEntry *entry, const QTimeZone &zone, QObject *parent)>;

    SummaryLedgerModel(RowMaker makeRow, QObject *parent = nullptr);

    void setLedger(const SummaryLedger &ledger, const Inputs &inputs);
    /// The row model of a listed entry, made on first use; null when the entry is not listed or no
    /// maker was given.
    QObject *rowFor(const QUuid &entryId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    enum class RowKind : quint8 { Now, Day, Entry };
    /// A header's texts, kept apart so an entry's row stays small: a year lists tens of thousands.
    struct Header {
        QString title;
        QString revenueText;
        QString durationText;
    };
    struct Row {
        TimeEntry *entry = nullptr;
        /// The row's header in m_headers; -1 for an entry.
        int header = -1;
        RowKind kind = RowKind::Entry;
        bool endsGroup = false;
    };
    // Row models are made as rows are drawn: a year's ledger holds tens of thousands of entries.
    QObject *rowModelFor(TimeEntry *entry) const;

    RowMaker m_makeRow;
    std::vector<Row> m_rows;
    std::vector<Header> m_headers;
    QTimeZone m_zone;
    mutable QHash<QUuid, QObject *> m_rowModels;
};
