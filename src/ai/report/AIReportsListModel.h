#pragma once

#include "ai/report/AIReportContentModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AIReport;
struct ModelChange;
class ModelContext;
class TimeEntry;

/// The Reports section's list until the reports screen lands: the workspace's reports that are
/// not archived, newest first, and the content of the one a person picks, with the workspace's
/// entries of that report's days.
class AIReportsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countChanged)
    Q_PROPERTY(AIReportContentModel *selectedContent READ selectedContent NOTIFY selectedContentChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedContentChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, ///< text
        TitleRole, ///< text, plain
        DatesRole, ///< the period, "3 Mar 2025 – 9 Mar 2025"
        ScopeRole, ///< "Personal" or "Team"
    };

    using WorkspaceSource = std::function<std::optional<QUuid>()>;

    AIReportsListModel(ModelContext &context, WorkspaceSource workspace, QObject *parent = nullptr);

    bool isEmpty() const { return m_reports.isEmpty(); }
    AIReportContentModel *selectedContent() const { return m_content; }
    int selectedRow() const;

    /// Reads the list again: after a change of workspace or of the stored reports.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(int row);

    /// The workspace's entries that start on one of the report's days (in local time).
    static QList<TimeEntry *> entriesOfReport(
        const ModelContext &context, const AIReport &report, const std::optional<QUuid> &workspaceId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void selectedContentChanged();

private:
    void onStoreChanged(const ModelChange &change);

    ModelContext &m_context;
    WorkspaceSource m_workspace;
    QList<AIReport *> m_reports;
    QUuid m_selectedId;
    QPointer<AIReportContentModel> m_content;
};
