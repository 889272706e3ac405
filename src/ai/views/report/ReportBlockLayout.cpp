#include "ai/views/report/ReportBlockLayout.h"

#include "ai/report/AIReportVisualization.h"
#include "ai/report/ReportInlineText.h"
#include "ai/views/report/ReportTableModel.h"

using namespace Qt::StringLiterals;
using BlockKind = ReportDocumentBlock::Kind;

QString ReportProjectContentGroup::id() const
{
    return (isProject ? u"project-"_s : u"standalone-"_s) + ReportBlockLayout::blockKey(block);
}

namespace ReportBlockLayout {

QString blockKey(const ReportDocumentBlock &block)
{
    switch (block.kind) {
    case BlockKind::Heading:
        return block.anchorId.isEmpty() ? block.title : block.anchorId;
    case BlockKind::Paragraph:
    case BlockKind::Blockquote:
        return block.text;
    case BlockKind::BulletList:
        return block.items.join(u'|');
    case BlockKind::NumberedList: {
        QStringList texts;
        for (const ReportNumberedItem &item : block.numberedItems)
            texts.append(item.text);
        return texts.join(u'|');
    }
    case BlockKind::Table:
        return block.columns.join(u'|');
    case BlockKind::KeyValue:
        return block.label + u':' + block.value;
    case BlockKind::HorizontalRule:
        return u"hr"_s;
    }
    return {};
}

QList<ReportProjectContentGroup> projectContentGroups(const QList<ReportDocumentBlock> &blocks)
{
    QList<ReportProjectContentGroup> result;
    std::optional<ReportProjectContentGroup> open;
    for (const ReportDocumentBlock &block : blocks) {
        if (block.kind == BlockKind::Heading && block.sectionKind == ReportSectionKind::ProjectBreakdown) {
            if (open)
                result.append(*open);
            open = ReportProjectContentGroup {true, block, {}};
        } else if (open) {
            open->body.append(block);
        } else {
            result.append({false, block, {}});
        }
    }
    if (open)
        result.append(*open);
    return result;
}

QString listItemIcon(const QString &itemText)
{
    const QString text = itemText.toLower();
    if (text.contains(u"warning") || text.contains(u"risk"))
        return u"warning"_s;
    if (text.contains(u"improve") || text.contains(u"consider") || text.contains(u"suggest"))
        return u"arrow-circle-up-right"_s;
    if (text.contains(u"increase") || text.contains(u"growth"))
        return u"arrow-circle-up"_s;
    if (text.contains(u"decrease") || text.contains(u"decline"))
        return u"arrow-circle-down"_s;
    return u"circle"_s;
}

double tableColumnWidth(qsizetype column, qsizetype columnCount)
{
    if (column == 0 || columnCount < 2)
        return 0;
    if (column == columnCount - 1)
        return 120;
    if (column == columnCount - 2)
        return 64;
    return 72;
}

bool isProjectHeading(const ReportDocumentBlock &block)
{
    return block.kind == BlockKind::Heading
        && (block.level >= 3 || block.sectionKind == ReportSectionKind::ProjectBreakdown);
}

QVariantMap blockValue(const ReportDocumentBlock &block, bool recommendations,
    const QHash<QString, QString> &colorMap, QObject *tableOwner)
{
    switch (block.kind) {
    case BlockKind::Heading:
        if (isProjectHeading(block)) {
            return {{u"kind"_s, u"projectHeading"_s}, {u"anchorId"_s, block.anchorId},
                {u"title"_s, block.title},
                {u"colorHex"_s,
                    AIReportVisualizationBuilder::colorHexForHeading(
                        block.title, colorMap, AIReportVisualizationBuilder::defaultColorHex)}};
        }
        return {{u"kind"_s, u"heading"_s}, {u"anchorId"_s, block.anchorId}, {u"title"_s, block.title}};
    case BlockKind::Paragraph:
        return {{u"kind"_s, u"paragraph"_s}, {u"rich"_s, ReportInlineText::richText(block.text)},
            {u"isLead"_s, block.isLead}};
    case BlockKind::BulletList: {
        QVariantList items;
        for (const QString &item : block.items) {
            items.append(
                QVariantMap {{u"rich"_s, ReportInlineText::richText(item)}, {u"icon"_s, listItemIcon(item)}});
        }
        return {{u"kind"_s, u"bulletList"_s}, {u"items"_s, items}, {u"emphasised"_s, recommendations}};
    }
    case BlockKind::NumberedList: {
        QVariantList items;
        int position = 0;
        for (const ReportNumberedItem &item : block.numberedItems) {
            items.append(QVariantMap {{u"badge"_s, QString::number(++position)},
                {u"rich"_s, ReportInlineText::richText(item.text)}});
        }
        return {{u"kind"_s, u"numberedList"_s}, {u"items"_s, items}, {u"emphasised"_s, recommendations}};
    }
    case BlockKind::Blockquote:
        return {{u"kind"_s, u"blockquote"_s}, {u"rich"_s, ReportInlineText::richText(block.text)}};
    case BlockKind::Table: {
        auto *table = new ReportTableModel(block.columns, block.rows, tableOwner);
        return {{u"kind"_s, u"table"_s}, {u"table"_s, QVariant::fromValue(table)}};
    }
    case BlockKind::KeyValue:
        return {{u"kind"_s, u"keyValue"_s}, {u"label"_s, block.label},
            {u"rich"_s, ReportInlineText::richText(block.value)}};
    case BlockKind::HorizontalRule:
        break;
    }
    return {{u"kind"_s, u"rule"_s}};
}

QVariantList prefaceValues(
    const QList<ReportDocumentBlock> &blocks, const QHash<QString, QString> &colorMap, QObject *tableOwner)
{
    QVariantList values;
    for (const ReportDocumentBlock &block : blocks) {
        // A rule takes no space.
        if (block.kind != BlockKind::HorizontalRule)
            values.append(blockValue(block, false, colorMap, tableOwner));
    }
    return values;
}

QVariantList cardValues(const QList<ReportDocumentSectionGroup> &groups,
    const QHash<QString, QString> &colorMap, QObject *tableOwner)
{
    QVariantList cards;
    for (const ReportDocumentSectionGroup &group : groups) {
        const bool recommendations = group.heading.kind == ReportSectionKind::Recommendations;
        QVariantList items;
        for (const ReportProjectContentGroup &item : projectContentGroups(group.blocks)) {
            if (!item.isProject) {
                if (item.block.kind != BlockKind::HorizontalRule)
                    items.append(blockValue(item.block, recommendations, colorMap, tableOwner));
                continue;
            }
            QVariantList body;
            for (const ReportDocumentBlock &block : item.body) {
                if (block.kind != BlockKind::HorizontalRule)
                    body.append(blockValue(block, recommendations, colorMap, tableOwner));
            }
            items.append(QVariantMap {{u"kind"_s, u"project"_s}, {u"id"_s, item.id()},
                {u"heading"_s, blockValue(item.block, recommendations, colorMap, tableOwner)},
                {u"body"_s, body}});
        }
        cards.append(QVariantMap {{u"id"_s, group.heading.id}, {u"title"_s, group.heading.title},
            {u"recommendations"_s, recommendations}, {u"items"_s, items}});
    }
    return cards;
}

} // namespace ReportBlockLayout
