#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

struct CalendarStartPrompt;
class TrackingLedgerModel;

/// The ledger list as rows of copied values: the running entry first, then the snapshot's items.
/// Rebuilt when the snapshot is replaced, never on scrolling or redraws.
class LedgerRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        KindRole, ///< "running", "entry" or "proposal"
        EntryIdRole,
        TaskNameRole,
        NoteRole,
        ColorHexRole,
        TimeTextRole,
        DurationTextRole,
        IsRunningRole,
        ElapsedSecondsRole, ///< a running entry's own time when the row was built; the view ticks on
        IsExpandedRole,
        EventIdRole,
        TitleRole,
        MatchTextRole,
        IsCurrentRole,
        HasTaskCorrectionRole,
        SuggestedTaskIdRole,
    };

    explicit LedgerRowsModel(TrackingLedgerModel &ledger, QObject *parent = nullptr);

    void rebuild();
    int count() const { return rowCount(); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// "Matched task: …", "Will create task in …" or "No task/project chosen yet".
    static QString matchText(const CalendarStartPrompt &prompt);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        QString itemId;
        QString kind;
        QUuid entryId;
        QString taskName;
        QString note;
        QString colorHex;
        QString timeText;
        QString durationText;
        bool isRunning = false;
        double elapsedSeconds = 0;
        QString eventId;
        QString title;
        QString matchText;
        bool isCurrent = false;
        bool hasTaskCorrection = false;
        QString suggestedTaskId;
    };
    QString timeRange(const QDateTime &start, const std::optional<QDateTime> &end) const;

    TrackingLedgerModel &m_ledger;
    std::vector<Row> m_rows;
};
