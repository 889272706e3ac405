#include "entryrows/LedgerEntryRowModel.h"

#include "entryrows/LedgerEntryRowText.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

LedgerEntryRowModel::LedgerEntryRowModel(
    TimeEntry *entry, const Clock &clock, QTimeZone zone, QObject *parent)
    : QObject(parent)
    , m_entry(entry)
    , m_entryId(entry ? entry->id() : QUuid())
    , m_clock(clock)
    , m_zone(zone)
    , m_activityDetail(zone)
{
    if (entry && entry->context())
        connect(entry->context(), &ModelContext::changed, this, &LedgerEntryRowModel::entryMayHaveChanged);
    connect(&m_ticker, &LiveTicker::tick, this, &LedgerEntryRowModel::durationTextChanged);
    m_ticker.setActive(running());
}

std::function<QObject *(TimeEntry *, const QTimeZone &, QObject *)> LedgerEntryRowModel::maker(
    const Clock &clock)
{
    return [&clock](TimeEntry *entry, const QTimeZone &zone, QObject *parent) -> QObject * {
        return new LedgerEntryRowModel(entry, clock, zone, parent);
    };
}

bool LedgerEntryRowModel::running() const
{
    const TimeEntry *entry = m_entry.get();
    return entry && entry->isRunning();
}

QString LedgerEntryRowModel::endTimeText() const
{
    const TimeEntry *entry = m_entry.get();
    if (!entry)
        return {};
    const std::optional<QDateTime> end = entry->effectiveEndedAt(m_clock.now());
    return end ? clock(*end) : u"--:--"_s;
}

QString LedgerEntryRowModel::startTimeText() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? clock(entry->startedAt()) : QString();
}

QString LedgerEntryRowModel::colorHex() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? LedgerEntryRowText::colorHex(*entry) : LedgerEntryRowText::untaskedColorHex.toString();
}

QString LedgerEntryRowModel::taskName() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? LedgerEntryRowText::taskName(*entry) : QString();
}

QString LedgerEntryRowModel::billingMark() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? LedgerEntryRowText::billingMark(*entry) : QString();
}

QString LedgerEntryRowModel::clientProjectLine() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? LedgerEntryRowText::clientProjectLine(*entry) : QString();
}

QString LedgerEntryRowModel::note() const
{
    const TimeEntry *entry = m_entry.get();
    return entry ? entry->note() : QString();
}

QString LedgerEntryRowModel::durationText() const
{
    const TimeEntry *entry = m_entry.get();
    if (!entry)
        return {};
    const QDateTime now = m_clock.now();
    if (entry->isRunning())
        return LedgerEntryRowText::durationText(double(entry->startedAt().msecsTo(now)) / 1000.0, true);
    return LedgerEntryRowText::durationText(entry->effectiveDuration(now), false);
}

void LedgerEntryRowModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    Q_EMIT expandedChanged();
}

void LedgerEntryRowModel::setOffer(bool &field, bool offers)
{
    if (field == offers)
        return;
    field = offers;
    Q_EMIT offersChanged();
}

QVariantList LedgerEntryRowModel::menuItems() const
{
    const auto item = [](const QString &action, const QString &title, bool destructive = false) {
        return QVariantMap {{u"kind"_s, u"item"_s}, {u"action"_s, action}, {u"title"_s, title},
            {u"destructive"_s, destructive}};
    };
    QVariantList items;
    const TimeEntry *entry = m_entry.get();
    if (m_offersTaskEdit && entry && entry->task())
        items.append(item(u"editTask"_s, tr("Edit Task")));
    if (m_offersEdit)
        items.append(item(u"editEntry"_s, tr("Edit Entry in Edit Mode")));
    if (m_offersEdit || m_offersTaskEdit)
        items.append(QVariantMap {{u"kind"_s, u"divider"_s}});
    if (m_offersDelete)
        items.append(item(u"delete"_s, tr("Delete…"), true));
    return items;
}

void LedgerEntryRowModel::setActivitySummary(const std::optional<ActivityTimelineSummary> &summary)
{
    m_activityDetail.setSummary(summary, m_clock.now());
}

void LedgerEntryRowModel::tap()
{
    if (m_offersToggleExpanded)
        Q_EMIT toggleExpandedRequested();
    else if (m_offersEdit)
        Q_EMIT editRequested();
}

void LedgerEntryRowModel::trigger(const QString &action)
{
    if (action == u"editTask"_s && m_offersTaskEdit)
        Q_EMIT taskEditRequested();
    else if (action == u"editEntry"_s && m_offersEdit)
        Q_EMIT editRequested();
    else if (action == u"delete"_s && m_offersDelete)
        Q_EMIT deleteRequested();
}

void LedgerEntryRowModel::entryMayHaveChanged()
{
    m_ticker.setActive(running());
    Q_EMIT entryChanged();
    Q_EMIT durationTextChanged();
    // A task set or removed moves the "Edit Task" item.
    Q_EMIT offersChanged();
}

QString LedgerEntryRowModel::clock(const QDateTime &at) const
{
    return at.toTimeZone(m_zone).toString(u"HH:mm"_s);
}
