#pragma once

#include "platform/store/ModelRef.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

class AIReport;
class AIReportCacheService;

/// The visible reports as list rows, changed in place: rows that stay keep their delegates, so
/// the scroll position and focus survive a keystroke in the search field or a pull.
class AIReportsRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, ///< text
        TitleRole, ///< plain text
        DateRangeRole, ///< "3 Mar 2025 – 9 Mar 2025"
        IsTeamRole, ///< the type colour and badge: accent "Team" or violet "Personal"
        ScopeRole, ///< "Acme / Website", "All clients and projects"
        SummaryRole, ///< trimmed; empty hides the line
        LayoutRole, ///< "Full Portfolio", …
        IsDeepRole,
        IsPrivateRole,
        QualityRole, ///< "80%"; empty without a score
        QualityGoodRole,
        CreatedDayRole, ///< "Mar 3"
        CreatedTimeRole, ///< "3:15 PM"
        IsCachedRole,
        IsUnsyncedRole,
        IsPickedRole, ///< in the batch selection
        IsSelectedRole, ///< shown in the detail pane
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit AIReportsRowModel(QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    /// The report of a row; none when it is gone.
    AIReport *reportAt(int row) const;
    int rowOf(const QUuid &id) const;
    QList<QUuid> ids() const;

    /// The new visible list: rows are removed, moved and inserted, never reset.
    void setReports(const std::vector<AIReport *> &reports);
    void setPicked(const QSet<QUuid> &picked);
    void setSelected(const QUuid &id);
    /// The cache whose fresh entries mark rows; reading it counts nothing.
    void setCache(AIReportCacheService *cache);
    /// The marks that depend on the time (a cache entry ageing out) or the reports' own values.
    void refreshRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        QUuid id;
        ModelRef<AIReport> report;
    };
    void changeRole(const QUuid &id, int role);

    std::vector<Row> m_rows;
    QSet<QUuid> m_picked;
    QUuid m_selected;
    QPointer<AIReportCacheService> m_cache;
};
