#include "reports/summary/SummaryLedgerModel.h"

#include "models/TimeEntry.h"
#include "money/MoneyText.h"
#include "reports/summary/RevenueSum.h"
#include "reports/summary/SummaryTexts.h"
#include "ui/tracking/ledger/rows/LedgerEntryRowModel.h"

#include <QSet>

using namespace Qt::StringLiterals;

SummaryLedgerModel::SummaryLedgerModel(const Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(clock)
{
}

LedgerEntryRowModel *SummaryLedgerModel::rowModelFor(TimeEntry *entry) const
{
    LedgerEntryRowModel *&row = m_rowModels[entry->id()];
    if (!row)
        row = new LedgerEntryRowModel(entry, m_clock, m_zone, const_cast<SummaryLedgerModel *>(this));
    return row;
}

LedgerEntryRowModel *SummaryLedgerModel::rowFor(const QUuid &entryId) const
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
    QSet<QUuid> shown;
    const auto addEntries = [&](const std::vector<TimeEntry *> &entries) {
        for (TimeEntry *entry : entries) {
            rows.push_back({u"entry"_s, {}, {}, {}, entry, false});
            shown.insert(entry->id());
        }
        rows.back().endsGroup = true;
    };
    if (!ledger.running.empty()) {
        rows.push_back({u"now"_s, u"Now"_s, {}, {}, nullptr, false});
        addEntries(ledger.running);
    }
    for (const LedgerGrouping::DayGroup<TimeEntry *> &group : ledger.groups) {
        double seconds = 0;
        RevenueSum revenue;
        for (const TimeEntry *entry : group.entries) {
            const double duration = entry->effectiveDuration(inputs.now);
            seconds += duration;
            if (entry->isBillable())
                revenue.add(entry->effectiveHourlyRate(inputs.defaultRate), duration);
        }
        rows.push_back({u"day"_s, SummaryTexts::dayHeaderTitle(group.day, inputs.zone, inputs.locale),
            MoneyText::format(revenue.total(), inputs.currencyCode, inputs.locale),
            SummaryTexts::secondsHoursMinutes(seconds), nullptr, false});
        addEntries(group.entries);
    }

    beginResetModel();
    m_rows = std::move(rows);
    m_zone = inputs.zone;
    for (auto it = m_rowModels.begin(); it != m_rowModels.end();) {
        if (shown.contains(it.key())) {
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
    switch (role) {
    case KindRole:
        return row.kind;
    case TitleRole:
        return row.title;
    case RevenueTextRole:
        return row.revenueText;
    case DurationTextRole:
        return row.durationText;
    case RowRole:
        return QVariant::fromValue(static_cast<QObject *>(row.entry ? rowModelFor(row.entry) : nullptr));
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
