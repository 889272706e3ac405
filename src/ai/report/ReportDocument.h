#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

/// What a report section is for; decides how its card is drawn.
enum class ReportSectionKind {
    Standard,
    /// Recommendations, action items, next steps: drawn as suggested-action cards.
    Recommendations,
    /// A level-3 or level-4 section inside a client or project breakdown.
    ProjectBreakdown,
    /// The individual time entries appendix.
    DataTable,
};

/// One heading of a report, with its place in the outline.
struct ReportDocumentSection {
    /// "section-", the level, "-", the slug, and "-n" for the n-th repeat of a slug.
    QString id;
    /// As written, inline markup kept.
    QString title;
    qint64 level = 2;
    ReportSectionKind kind = ReportSectionKind::Standard;
    /// The enclosing section; always absent for levels 1 and 2.
    std::optional<QString> parentId;

    bool operator==(const ReportDocumentSection &) const = default;
};

struct ReportNumberedItem {
    /// The matched prefix less its last character: «1.» for «1. Plan», «3» for a bare «3.».
    QString number;
    QString text;
    bool operator==(const ReportNumberedItem &) const = default;
};

/// One block of a report, a tagged value: only the fields of its kind are set.
struct ReportDocumentBlock {
    enum class Kind {
        Heading,
        Paragraph,
        BulletList,
        NumberedList,
        Blockquote,
        Table,
        KeyValue,
        HorizontalRule
    };

    Kind kind = Kind::Paragraph;
    // Heading: the section's level, title, id (as anchorId) and kind.
    qint64 level = 0;
    QString title;
    QString anchorId;
    ReportSectionKind sectionKind = ReportSectionKind::Standard;
    // Paragraph and blockquote.
    QString text;
    /// A paragraph right after a heading.
    bool isLead = false;
    QStringList items;
    QList<ReportNumberedItem> numberedItems;
    QStringList columns;
    QList<QStringList> rows;
    QString label;
    QString value;

    static ReportDocumentBlock heading(const ReportDocumentSection &section);
    static ReportDocumentBlock paragraph(const QString &text);
};

/// A top-level (level 1 or 2) section and the blocks up to the next one.
struct ReportDocumentSectionGroup {
    ReportDocumentSection heading;
    QList<ReportDocumentBlock> blocks;
};

struct ReportSectionTreeNode {
    ReportDocumentSection section;
    QList<ReportSectionTreeNode> children;
};

/// A report's Markdown as a typed document.
struct ReportDocument {
    /// Every section of every level, in document order.
    QList<ReportDocumentSection> sections;
    /// The blocks before the first group.
    QList<ReportDocumentBlock> prefaceBlocks;
    QList<ReportDocumentSectionGroup> groups;
};

/// The line grammar of generated reports: four heading levels, rules, quotes, bullet and numbered
/// lists, pipe tables, bold key-value lines, one-line paragraphs, and a line naming the "individual
/// time entries" appendix. Pure functions: the same text gives the same ids.
namespace ReportDocumentParser {

ReportDocument parse(const QString &markdown);
QList<ReportSectionTreeNode> buildSectionTree(const QList<ReportDocumentSection> &sections);
/// The ids of the sections enclosing `id`, its own not included.
QSet<QString> sectionAncestorIds(const QString &id, const QList<ReportDocumentSection> &sections);

// The line tests, for the renderer and the tests.
/// A CommonMark thematic break: three or more of one of "-", "*", "_", spaces between allowed.
bool isThematicBreak(QStringView line);
QStringList tableCells(QStringView line);
/// The label and value of «**Label:** value» or «**Label**: value».
std::optional<std::pair<QString, QString>> keyValueParts(const QString &line);
/// The «12. » prefix of a numbered line, as matched.
std::optional<QString> numberedItemPrefix(const QString &line);
/// Trimmed of Unicode space separators and tabs (not line breaks).
QStringView trimBlanks(QStringView text);

} // namespace ReportDocumentParser
