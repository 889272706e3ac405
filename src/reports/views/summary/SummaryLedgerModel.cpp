#include "reports/views/summary/SummaryLedgerModel.h"

#include "models/TimeEntry.h"
#include "money/MoneyText.h"
#include "reports/views/summary/RevenueSum.h"
#include "reports/views/summary/SummaryTexts.h"

#include <QSet>

using namespace Qt::StringLiterals;

SummaryLedgerModel::SummaryLedgerModel(RowMaker makeRow, QObject *parent)
    : QAbstractListModel(parent)
    , m_makeRow(std::move(makeRow))
{
}

QObject *SummaryLedgerModel::rowModelFor(TimeEntry *entry) const
{
    if (!m_makeRow)
        return nullptr;
    QObject *&row = m_rowModels[entry->id()];
    if (!row)
        row = m_makeRow(entry, m_zone, const_cast<SummaryLedgerModel *>(this));
    return row;
}

QObject *SummaryLedgerModel::rowFor(const QUuid &entryId) const
{
    for (const Row &row : m_rows) {
        if (row.entry && row.entry->id() == entryId)
            return rowModelFor(row.entry);
    }
    return nullptr;
}

void SummaryLedgerModel::setLedger(const SummaryLedger &ledger, const Inputs &inputs)
{
    std::vector<Row> rows;
    std::vector<Header> headers;
    size_t entryCount = ledger.running.size();
    for (const LedgerGrouping::DayGroup<TimeEntry *> &group : ledger.groups)
        entryCount += group.entries.size();
    rows.reserve(entryCount + ledger.groups.size() + 1);
    headers.reserve(ledger.groups.size() + 1);
    // Only the row models already made need a check that their entry is still listed.
    QSet<QUuid> kept;
    const auto addEntries = [&](const std::vector<TimeEntry *> &entries) {
        for (TimeEntry *entry : entries) {
            rows.push_back({entry, -1, RowKind::Entry, false});
            if (!m_rowModels.isEmpty() && m_rowModels.contains(entry->id()))
                kept.insert(entry->id());
        }
        rows.back().endsGroup = true;
    };
    if (!ledger.running.empty()) {
        headers.push_back({u"Now"_s, {}, {}});
        rows.push_back({nullptr, int(headers.size() - 1), RowKind::Now, false});
        addEntries(ledger.running);
    }
    const bool summed = ledger.dayTotals.size() == ledger.groups.size();
    for (size_t g = 0; g < ledger.groups.size(); ++g) {
        const LedgerGrouping::DayGroup<TimeEntry *> &group = ledger.groups[g];
        SummaryDayTotals totals;
        if (summed) {
            totals = ledger.dayTotals[g];
        } else {
            RevenueSum revenue;
            for (const TimeEntry *entry : group.entries) {
                const double duration = entry->effectiveDuration(inputs.now);
                totals.seconds += duration;
                if (entry->isBillable())
                    revenue.add(entry->effectiveHourlyRate(inputs.defaultRate), duration);
            }
            totals.revenue = revenue.total();
        }
        headers.push_back({SummaryTexts::dayHeaderTitle(group.day, inputs.zone, inputs.locale),
            MoneyText::format(totals.revenue, inputs.currencyCode, inputs.locale),
            SummaryTexts::secondsHoursMinutes(totals.seconds)});
        rows.push_back({nullptr, int(headers.size() - 1), RowKind::Day, false});
        addEntries(group.entries);
    }

    beginResetModel();
    m_rows = std::move(rows);
    m_headers = std::move(headers);
    m_zone = inputs.zone;
    for (auto it = m_rowModels.begin(); it != m_rowModels.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_rowModels.erase(it);
    }
    endResetModel();
    Q_EMIT countChanged();
}

int SummaryLedgerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SummaryLedgerModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &row = m_rows.at(size_t(index.row()));
    const Header *header = row.header >= 0 ? &m_headers[size_t(row.header)] : nullptr;
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case RowKind::Now:
            return u"now"_s;
        case RowKind::Day:
            return u"day"_s;
        case RowKind::Entry:
            return u"entry"_s;
        }
        return {};
    case TitleRole:
        return header ? header->title : QString();
    case RevenueTextRole:
        return header ? header->revenueText : QString();
    case DurationTextRole:
        return header ? header->durationText : QString();
    case RowRole:
        return QVariant::fromValue(row.entry ? rowModelFor(row.entry) : nullptr);
    case EndsGroupRole:
        return row.endsGroup;
    default:
        return {};
    }
}

QHash<int, QByteArray> SummaryLedgerModel::roleNames() const
{
    return {{KindRole, "kind"}, {TitleRole, "title"}, {RevenueTextRole, "revenueText"},
        {DurationTextRole, "durationText"}, {RowRole, "row"}, {EndsGroupRole, "endsGroup"}};
}
