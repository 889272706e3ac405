#pragma once

#include "ai/report/ReportDocument.h"

#include <QHash>
#include <QString>
#include <QVariantList>

/// One item of a section card: a block of no project, or a project-breakdown heading with the
/// blocks that follow it up to the next one.
struct ReportProjectContentGroup {
    bool isProject = false;
    /// The standalone block, or the project's heading.
    ReportDocumentBlock block;
    QList<ReportDocumentBlock> body;
    /// "standalone-" or "project-" and the block's key.
    QString id() const;
};

/// How the document renderer arranges and marks blocks, as pure functions, and the document as
/// plain values for the QML renderer (rich text made here, never in QML).
namespace ReportBlockLayout {

QString blockKey(const ReportDocumentBlock &block);
QList<ReportProjectContentGroup> projectContentGroups(const QList<ReportDocumentBlock> &blocks);
/// The icon-set name of a bullet item's marker, chosen from its wording.
QString listItemIcon(const QString &itemText);
/// A table column's fixed width; 0 for the column that fills the row.
double tableColumnWidth(qsizetype column, qsizetype columnCount);
/// A heading block drawn as a project heading (level 3 or more, or a project-breakdown kind).
bool isProjectHeading(const ReportDocumentBlock &block);

/// Per block a map with a "kind" and the texts, rich texts, icons and colours its view shows.
/// Tables become a ReportTableModel owned by `tableOwner`.
QVariantMap blockValue(const ReportDocumentBlock &block, bool recommendations,
    const QHash<QString, QString> &colorMap, QObject *tableOwner);
QVariantList prefaceValues(
    const QList<ReportDocumentBlock> &blocks, const QHash<QString, QString> &colorMap, QObject *tableOwner);
/// A card per group: its heading, whether it suggests actions, and its items.
QVariantList cardValues(const QList<ReportDocumentSectionGroup> &groups,
    const QHash<QString, QString> &colorMap, QObject *tableOwner);

} // namespace ReportBlockLayout
