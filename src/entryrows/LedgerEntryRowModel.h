#pragma once

#include "entryrows/ActivityTimelineDetailModel.h"
#include "models/TimeEntry.h"
#include "platform/foundation/LiveTicker.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

/// One time entry as a ledger row: clock times, task, billing mark, live duration, and which of
/// the host's commands the row offers. The row owns no data and changes nothing: the host says
/// which commands it offers (`offers…`) and reacts to the matching `…Requested` signal; a command
/// not offered has no control. The entry is held by handle, so a row of a deleted entry shows
/// nothing rather than reading it.
///
/// Host use (C++): make one per entry with the engine's clock, set `expanded`, the offers and the
/// entry's activity summary, connect the requests; in QML draw it with `LedgerEntryRow { row: … }`,
/// passing `taskAssociations` (a Component) on the running entry's row only.
class LedgerEntryRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the ledger for each entry")
    Q_PROPERTY(QString entryId READ entryId CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY entryChanged)
    Q_PROPERTY(bool running READ running NOTIFY entryChanged)
    /// "--:--" while running.
    Q_PROPERTY(QString endTimeText READ endTimeText NOTIFY entryChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY entryChanged)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY entryChanged)
    Q_PROPERTY(QString taskName READ taskName NOTIFY entryChanged)
    /// "invoiced", "paid" or empty.
    Q_PROPERTY(QString billingMark READ billingMark NOTIFY entryChanged)
    Q_PROPERTY(QString clientProjectLine READ clientProjectLine NOTIFY entryChanged)
    Q_PROPERTY(QString note READ note NOTIFY entryChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool offersToggleExpanded READ offersToggleExpanded WRITE setOffersToggleExpanded NOTIFY
            offersChanged)
    Q_PROPERTY(bool offersDelete READ offersDelete WRITE setOffersDelete NOTIFY offersChanged)
    Q_PROPERTY(bool offersEdit READ offersEdit WRITE setOffersEdit NOTIFY offersChanged)
    Q_PROPERTY(bool offersTaskEdit READ offersTaskEdit WRITE setOffersTaskEdit NOTIFY offersChanged)
    /// Context menu items in order: {kind: "item"|"divider", action, title, destructive}.
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY offersChanged)
    Q_PROPERTY(ActivityTimelineDetailModel *activityDetail READ activityDetail CONSTANT)

public:
    LedgerEntryRowModel(TimeEntry *entry, const Clock &clock, QTimeZone zone = QTimeZone::systemTimeZone(),
        QObject *parent = nullptr);
    /// Makes rows on `clock` with no command offered, for a screen that lists entries as the ledger
    /// does (the Summary).
    static std::function<QObject *(TimeEntry *entry, const QTimeZone &zone, QObject *parent)> maker(
        const Clock &clock);

    QString entryId() const { return m_entryId.toString(QUuid::WithoutBraces); }
    bool exists() const { return m_entry.get() != nullptr; }
    bool running() const;
    QString endTimeText() const;
    QString startTimeText() const;
    QString colorHex() const;
    QString taskName() const;
    QString billingMark() const;
    QString clientProjectLine() const;
    QString note() const;
    /// A running entry's own elapsed time, now minus its start; a stopped entry's effective duration.
    QString durationText() const;

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool offersToggleExpanded() const { return m_offersToggleExpanded; }
    void setOffersToggleExpanded(bool offers) { setOffer(m_offersToggleExpanded, offers); }
    bool offersDelete() const { return m_offersDelete; }
    void setOffersDelete(bool offers) { setOffer(m_offersDelete, offers); }
    bool offersEdit() const { return m_offersEdit; }
    void setOffersEdit(bool offers) { setOffer(m_offersEdit, offers); }
    bool offersTaskEdit() const { return m_offersTaskEdit; }
    void setOffersTaskEdit(bool offers) { setOffer(m_offersTaskEdit, offers); }
    QVariantList menuItems() const;

    /// The entry's captured activity (none: the pane reads "No app timeline captured").
    void setActivitySummary(const std::optional<ActivityTimelineSummary> &summary);
    ActivityTimelineDetailModel *activityDetail() { return &m_activityDetail; }

    /// A tap on the header: expands when offered, else asks to edit, else nothing.
    Q_INVOKABLE void tap();
    /// A context menu item by its `action`.
    Q_INVOKABLE void trigger(const QString &action);

Q_SIGNALS:
    void entryChanged();
    void durationTextChanged();
    void expandedChanged();
    void offersChanged();
    void toggleExpandedRequested();
    void deleteRequested();
    void editRequested();
    void taskEditRequested();

private:
    void setOffer(bool &field, bool offers);
    void entryMayHaveChanged();
    QString clock(const QDateTime &at) const;

    ModelRef<TimeEntry> m_entry;
    QUuid m_entryId;
    const Clock &m_clock;
    QTimeZone m_zone;
    LiveTicker m_ticker;
    ActivityTimelineDetailModel m_activityDetail;
    bool m_expanded = false;
    bool m_offersToggleExpanded = false;
    bool m_offersDelete = false;
    bool m_offersEdit = false;
    bool m_offersTaskEdit = false;
};
