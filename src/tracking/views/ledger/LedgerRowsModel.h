#pragma once

#include "tracking/views/ledger/rows/RunningEntryTaskAttach.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QUuid>

#include <optional>
#include <vector>

class ActivitySessionSource;
struct CalendarStartPrompt;
class LedgerEntryRowModel;
class RunningEntryTaskAssociationsModel;
class TrackingLedgerModel;

/// The ledger list: the running entry first, then the snapshot's items. Each shown entry has one
/// row model, kept by entry id while the entry stays on screen, so a refresh neither resets a row
/// nor scrolls the list; it goes when its entry leaves. Proposals are rows of copied values.
class LedgerRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Rows offer "Edit Task"; the view turns it on when it can present the task sheet.
    Q_PROPERTY(bool offersTaskEdit READ offersTaskEdit WRITE setOffersTaskEdit NOTIFY offersTaskEditChanged)
    Q_PROPERTY(bool offersTaskAssociations READ offersTaskAssociations CONSTANT)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        KindRole, ///< "running", "entry" or "proposal"
        EntryIdRole,
        RowRole, ///< the entry's LedgerEntryRowModel; null for a proposal
        EventIdRole,
        TitleRole,
        TimeTextRole,
        MatchTextRole,
        IsCurrentRole,
        HasTaskCorrectionRole,
        SuggestedTaskIdRole,
    };

    /// `activity` and `associations` may be left out: rows then show no captured activity and the
    /// running row no associations tab.
    LedgerRowsModel(TrackingLedgerModel &ledger, ActivitySessionSource *activity = nullptr,
        std::optional<TaskAssociationServices> associations = std::nullopt, QObject *parent = nullptr);
    ~LedgerRowsModel() override;

    void rebuild();
    int count() const { return rowCount(); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The row model of a shown entry; null when the entry is not on screen.
    LedgerEntryRowModel *rowFor(const QUuid &entryId) const;
    bool offersTaskEdit() const { return m_offersTaskEdit; }
    void setOffersTaskEdit(bool offers);
    /// Whether rows offer to edit the day in the day editor (the editor's release flag).
    void setOffersEntryEdit(bool offers);
    bool offersTaskAssociations() const { return m_associations.has_value(); }
    /// The running row's associations pane, made when first shown and kept while that entry runs.
    Q_INVOKABLE RunningEntryTaskAssociationsModel *associationsFor(const QString &entryId);

    /// "Matched task: …", "Will create task in …" or "No task/project chosen yet".
    static QString matchText(const CalendarStartPrompt &prompt);

Q_SIGNALS:
    void countChanged();
    void offersTaskEditChanged();
    /// A row's "Edit Task", for the entry of that id.
    void taskEditRequested(const QUuid &entryId);
    /// A row's "Edit Entry in Edit Mode".
    void entryEditRequested();

private:
    struct Row {
        QString itemId;
        QString kind;
        QUuid entryId;
        QString eventId;
        QString title;
        QString timeText;
        QString matchText;
        bool isCurrent = false;
        bool hasTaskCorrection = false;
        QString suggestedTaskId;
        bool operator==(const Row &) const = default;
    };
    QString timeRange(const QDateTime &start, const std::optional<QDateTime> &end) const;
    LedgerEntryRowModel *rowModelFor(TimeEntry &entry, bool running);
    void dropRowModelsNotIn(const QSet<QUuid> &shown);
    void refreshActivity();
    void syncExpanded();
    /// Moves the list to `rows` with inserts, moves and removals, so kept rows keep their delegates.
    void applyRows(std::vector<Row> rows);

    TrackingLedgerModel &m_ledger;
    QPointer<ActivitySessionSource> m_activity;
    std::optional<TaskAssociationServices> m_associations;
    std::vector<Row> m_rows;
    QHash<QUuid, LedgerEntryRowModel *> m_rowModels;
    QPointer<RunningEntryTaskAssociationsModel> m_runningAssociations;
    QUuid m_runningAssociationsEntryId;
    bool m_offersTaskEdit = false;
    bool m_offersEntryEdit = false;
};
