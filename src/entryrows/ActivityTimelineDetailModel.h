#pragma once

#include "entryrows/ActivityTimelineSummary.h"

#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The texts of the activity timeline pane of an expanded ledger row, formatted from one summary.
/// Open sessions are read at the `now` of the last setSummary, so they move on the row's next redraw.
class ActivityTimelineDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a ledger row")
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    Q_PROPERTY(QString dominantTitle READ dominantTitle NOTIFY summaryChanged)
    Q_PROPERTY(QString topAppsText READ topAppsText NOTIFY summaryChanged)
    /// The first six groups: appName, durationText ("1h 5m · 42%"), title (empty for none), progress.
    Q_PROPERTY(QVariantList appRows READ appRows NOTIFY summaryChanged)
    /// Every session: id, timeRange ("09:05-09:40"), appName, durationText.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY summaryChanged)

public:
    explicit ActivityTimelineDetailModel(
        QTimeZone zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    void setSummary(const std::optional<ActivityTimelineSummary> &summary, const QDateTime &now);

    bool hasSummary() const { return m_summary.has_value(); }
    QString dominantTitle() const;
    QString topAppsText() const;
    QVariantList appRows() const;
    QVariantList segments() const;

    /// The share as a whole percentage, halves away from zero: 0.375 reads "38%".
    static QString percentText(double fraction);

Q_SIGNALS:
    void summaryChanged();

private:
    QString clock(const QDateTime &at) const;

    QTimeZone m_zone;
    std::optional<ActivityTimelineSummary> m_summary;
    QDateTime m_now;
};
