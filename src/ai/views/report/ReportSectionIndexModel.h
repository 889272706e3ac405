#pragma once

#include "ai/report/ReportDocument.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

/// The "On this page" index of a report as the rows a person sees: a node's children only while
/// its id is expanded or pinned. Owns the two id sets; the disclosure pins and unpins, choosing a
/// sub-section keeps its parent open, and a newly active section opens its ancestors.
class ReportSectionIndexModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report view model")
    /// The row of the active section; -1 when it is not shown.
    Q_PROPERTY(int activeRow READ activeRow NOTIFY activeRowChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, ///< text
        TitleRole, ///< text, shown verbatim
        DepthRole, ///< int, 0 for a top-level section
        HasChildrenRole, ///< bool
        ExpandedRole, ///< bool: expanded or pinned
        PinnedRole, ///< bool
        ActiveRole, ///< bool
        RecommendationsRole, ///< bool: the section suggests actions
    };

    explicit ReportSectionIndexModel(QObject *parent = nullptr);

    void setDocument(const QList<ReportSectionTreeNode> &tree, const QList<ReportDocumentSection> &sections);
    /// Highlights `id` and opens its ancestors.
    void setActiveSectionId(const QString &id);
    QSet<QString> expandedIds() const { return m_expanded; }
    QSet<QString> pinnedIds() const { return m_pinned; }
    /// The visible rows' ids, top to bottom.
    QStringList visibleIds() const;
    int activeRow() const;

    /// The disclosure: pins a node that is not pinned (opening it), else unpins and closes it.
    Q_INVOKABLE void toggleExpansion(const QString &id);
    /// The title: asks for the section and keeps its parent open.
    Q_INVOKABLE void selectSection(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sectionSelected(const QString &id);
    void activeRowChanged();

private:
    struct Node {
        ReportDocumentSection section;
        int depth = 0;
        /// Index of the parent node in m_nodes, -1 for a root.
        qsizetype parent = -1;
        bool hasChildren = false;
    };
    void flatten(const ReportSectionTreeNode &node, int depth, qsizetype parent);
    bool isExpanded(const QString &id) const { return m_expanded.contains(id) || m_pinned.contains(id); }
    QList<qsizetype> computeVisible() const;
    /// Moves the rows to the visible set row by row, so views keep their state.
    void applyVisible();
    void refreshStates();

    QList<Node> m_nodes;
    QList<ReportDocumentSection> m_sections;
    QList<qsizetype> m_rows;
    QSet<QString> m_expanded;
    QSet<QString> m_pinned;
    QString m_active;
};
