#include "ai/report/ReportDocument.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

ReportDocumentBlock ReportDocumentBlock::heading(const ReportDocumentSection &section)
{
    ReportDocumentBlock block;
    block.kind = Kind::Heading;
    block.level = section.level;
    block.title = section.title;
    block.anchorId = section.id;
    block.sectionKind = section.kind;
    return block;
}

ReportDocumentBlock ReportDocumentBlock::paragraph(const QString &text)
{
    ReportDocumentBlock block;
    block.kind = Kind::Paragraph;
    block.text = text;
    return block;
}

namespace ReportDocumentParser {

namespace {

bool isBlank(QChar c)
{
    // Of ASCII only the space is a space separator; the lookup is for the rest.
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t';
    return c.category() == QChar::Separator_Space;
}

bool isBulletLine(QStringView line)
{
    return line.startsWith(u"- ") || line.startsWith(u"* ") || line.startsWith(u"\u2022 ");
}

bool cellsAllDashes(const QStringList &cells)
{
    // Colons, dashes and blanks alone, read in place: every row of a table is asked.
    for (const QString &cell : cells) {
        for (const QChar c : cell) {
            if (c != u':' && c != u'-' && !isBlank(c))
                return false;
        }
    }
    return true;
}

bool isTableSeparator(QStringView line)
{
    const QStringList cells = tableCells(line);
    if (!cells.isEmpty() && cellsAllDashes(cells))
        return true;
    return line.contains(u"---");
}

struct TableRead {
    QStringList columns;
    QList<QStringList> rows;
    qsizetype stop = 0;
};

std::optional<TableRead> readTable(const QList<QStringView> &lines, qsizetype start)
{
    TableRead table;
    table.columns = tableCells(lines[start]);
    if (table.columns.isEmpty())
        return std::nullopt;
    qsizetype i = start + 1 < lines.size() && isTableSeparator(lines[start + 1]) ? start + 2 : start + 1;
    for (; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.isEmpty() || line.startsWith(u'#') || !line.contains(u'|'))
            break;
        const QStringList cells = tableCells(line);
        if (cells.isEmpty())
            break;
        if (cellsAllDashes(cells))
            continue;
        table.rows.append(cells);
    }
    if (table.rows.isEmpty())
        return std::nullopt;
    table.stop = i;
    return table;
}

bool isBreakdownContainerTitle(const QString &lowered)
{
    for (const auto word : {u"client", u"project", u"insight", u"analysis", u"portfolio", u"breakdown"}) {
        if (lowered.contains(word))
            return true;
    }
    return false;
}

std::optional<ReportSectionKind> recommendationOrTableKind(const QString &lowered)
{
    if (lowered.contains(u"recommend") || lowered.contains(u"action item") || lowered.contains(u"next step"))
        return ReportSectionKind::Recommendations;
    if (lowered.contains(u"individual time entries"))
        return ReportSectionKind::DataTable;
    return std::nullopt;
}

bool namesTheAppendix(QStringView line)
{
    static constexpr QStringView title = u"individual time entries";
    // Lower-cased, a line of ASCII alone is its letters' own lower case: a case-blind search is
    // the same test without a copy of every paragraph.
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return line.contains(title, Qt::CaseInsensitive);
    return line.toString().toLower().contains(title);
}

struct OutlineEntry {
    qint64 level;
    QString id;
    ReportSectionKind kind;
    QString title;
};

class Parse {
public:
    explicit Parse(const QString &text)
        : m_text(text)
    {
        qsizetype from = 0;
        while (true) {
            const qsizetype end = m_text.indexOf(u'\n', from);
            const QStringView raw
                = end < 0 ? QStringView(m_text).mid(from) : QStringView(m_text).mid(from, end - from);
            m_lines.append(trimBlanks(raw));
            if (end < 0)
                break;
            from = end + 1;
        }
        // The empty text has no line at all.
        if (m_text.isEmpty())
            m_lines.clear();
    }

    ReportDocument run()
    {
        qsizetype i = 0;
        while (i < m_lines.size())
            i = dispatch(i);
        markLeadParagraphs();
        return grouped();
    }

private:
    qsizetype dispatch(qsizetype i)
    {
        const QStringView line = m_lines[i];
        if (line.isEmpty())
            return i + 1;
        static constexpr std::pair<const char16_t *, qint64> headingPrefixes[]
            = {{u"#### ", 4}, {u"### ", 3}, {u"## ", 2}, {u"# ", 1}};
        for (const auto &[prefix, level] : headingPrefixes) {
            const QStringView p(prefix);
            if (line.startsWith(p)) {
                addHeading(line.mid(p.size()).toString(), level);
                return i + 1;
            }
        }
        if (isThematicBreak(line)) {
            ReportDocumentBlock rule;
            rule.kind = ReportDocumentBlock::Kind::HorizontalRule;
            m_blocks.append(rule);
            return i + 1;
        }
        if (line.startsWith(u"> ")) {
            ReportDocumentBlock quote;
            quote.kind = ReportDocumentBlock::Kind::Blockquote;
            quote.text = line.mid(2).toString();
            m_blocks.append(quote);
            return i + 1;
        }
        if (isBulletLine(line)) {
            ReportDocumentBlock list;
            list.kind = ReportDocumentBlock::Kind::BulletList;
            for (; i < m_lines.size() && isBulletLine(m_lines[i]); ++i)
                list.items.append(m_lines[i].mid(2).toString());
            m_blocks.append(list);
            return i;
        }
        if (numberedItemPrefix(line.toString())) {
            ReportDocumentBlock list;
            list.kind = ReportDocumentBlock::Kind::NumberedList;
            for (; i < m_lines.size(); ++i) {
                const QString current = m_lines[i].toString();
                const std::optional<QString> prefix = numberedItemPrefix(current);
                if (!prefix)
                    break;
                list.numberedItems.append({prefix->chopped(1), current.mid(prefix->size())});
            }
            m_blocks.append(list);
            return i;
        }
        if (line.contains(u'|') && i + 1 < m_lines.size() && isTableSeparator(m_lines[i + 1])) {
            if (std::optional<TableRead> table = readTable(m_lines, i)) {
                appendTable(*table);
                return table->stop;
            }
        }
        if (namesTheAppendix(line))
            return addAppendix(i);
        if (const auto parts = keyValueParts(line.toString())) {
            ReportDocumentBlock pair;
            pair.kind = ReportDocumentBlock::Kind::KeyValue;
            pair.label = parts->first;
            pair.value = parts->second;
            m_blocks.append(pair);
            return i + 1;
        }
        m_blocks.append(ReportDocumentBlock::paragraph(line.toString()));
        return i + 1;
    }

    void appendTable(const TableRead &table)
    {
        ReportDocumentBlock block;
        block.kind = ReportDocumentBlock::Kind::Table;
        block.columns = table.columns;
        block.rows = table.rows;
        m_blocks.append(block);
    }

    void addHeading(const QString &text, qint64 level)
    {
        const OutlineEntry *parent = nullptr;
        for (auto it = m_outline.crbegin(); it != m_outline.crend(); ++it) {
            if (it->level < level) {
                parent = &*it;
                break;
            }
        }
        const QString lowered = text.toLower();
        ReportSectionKind kind = ReportSectionKind::Standard;
        if (const auto special = recommendationOrTableKind(lowered))
            kind = *special;
        else if (level <= 2)
            kind = ReportSectionKind::Standard;
        else if (parent && parent->kind == ReportSectionKind::ProjectBreakdown)
            kind = ReportSectionKind::ProjectBreakdown;
        else if (parent && isBreakdownContainerTitle(parent->title.toLower()))
            kind = ReportSectionKind::ProjectBreakdown;
        std::optional<QString> parentId;
        if (level >= 3 && parent)
            parentId = parent->id;
        appendSection({makeSectionId(text, level), text, level, kind, parentId});
    }

    qsizetype addAppendix(qsizetype i)
    {
        const QString title = trimBlanks(m_lines[i].toString().remove(u'#')).toString();
        const ReportSectionKind kind
            = recommendationOrTableKind(title.toLower()).value_or(ReportSectionKind::Standard);
        appendSection({makeSectionId(title, 2), title, 2, kind, std::nullopt});
        if (i + 1 < m_lines.size()) {
            if (std::optional<TableRead> table = readTable(m_lines, i + 1)) {
                appendTable(*table);
                return table->stop;
            }
        }
        return i + 1;
    }

    void appendSection(const ReportDocumentSection &section)
    {
        m_sections.append(section);
        m_blocks.append(ReportDocumentBlock::heading(section));
        while (!m_outline.isEmpty() && m_outline.constLast().level >= section.level)
            m_outline.removeLast();
        m_outline.append({section.level, section.id, section.kind, section.title});
    }

    QString makeSectionId(const QString &title, qint64 level)
    {
        QString slug;
        const QList<uint> codes = title.toLower().replace(u' ', u'-').toUcs4();
        for (const uint code : codes) {
            const char32_t c = code;
            if (c == U'-' || QChar::isLetterOrNumber(c))
                slug.append(QString::fromUcs4(&c, 1));
        }
        // A slug can end in "-<number>" itself ("Risks 1" after two "Risks"): the counter moves on
        // past every id already given, so ids stay unique and the index finds each heading.
        const QString base = u"section-%1-%2"_s.arg(level).arg(slug);
        int n = m_idCounts.value(slug, 0);
        QString id = n > 0 ? u"%1-%2"_s.arg(base).arg(n) : base;
        while (m_givenIds.contains(id))
            id = u"%1-%2"_s.arg(base).arg(++n);
        m_idCounts.insert(slug, n + 1);
        m_givenIds.insert(id);
        return id;
    }

    void markLeadParagraphs()
    {
        for (qsizetype i = 0; i + 1 < m_blocks.size(); ++i) {
            if (m_blocks[i].kind == ReportDocumentBlock::Kind::Heading
                && m_blocks[i + 1].kind == ReportDocumentBlock::Kind::Paragraph)
                m_blocks[i + 1].isLead = true;
        }
    }

    qsizetype headingIndex(const QString &id) const
    {
        for (qsizetype i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].kind == ReportDocumentBlock::Kind::Heading && m_blocks[i].anchorId == id)
                return i;
        }
        return -1;
    }

    ReportDocument grouped() const
    {
        ReportDocument document;
        document.sections = m_sections;
        QList<const ReportDocumentSection *> tops;
        for (const ReportDocumentSection &section : m_sections) {
            if (section.level <= 2)
                tops.append(&section);
        }
        // Ids are unique, so one pass finds every top heading's block.
        QHash<QString, qsizetype> headingAt;
        for (qsizetype i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].kind == ReportDocumentBlock::Kind::Heading
                && !headingAt.contains(m_blocks[i].anchorId))
                headingAt.insert(m_blocks[i].anchorId, i);
        }
        for (qsizetype t = 0; t < tops.size(); ++t) {
            const qsizetype start = headingAt.value(tops[t]->id, -1);
            if (start < 0)
                continue;
            qsizetype end = m_blocks.size();
            if (t + 1 < tops.size())
                end = headingAt.value(tops[t + 1]->id, m_blocks.size());
            ReportDocumentSectionGroup group {*tops[t], {}};
            if (end > start + 1)
                group.blocks = m_blocks.mid(start + 1, end - start - 1);
            document.groups.append(group);
        }
        const qsizetype firstGroup
            = document.groups.isEmpty() ? -1 : headingAt.value(document.groups.first().heading.id, -1);
        document.prefaceBlocks = firstGroup >= 0 ? m_blocks.first(firstGroup) : m_blocks;
        return document;
    }

    const QString &m_text;
    QList<QStringView> m_lines;
    QList<OutlineEntry> m_outline;
    QHash<QString, int> m_idCounts;
    QSet<QString> m_givenIds;
    QList<ReportDocumentSection> m_sections;
    QList<ReportDocumentBlock> m_blocks;
};

ReportSectionTreeNode makeTreeNode(const ReportDocumentSection &section,
    const QHash<QString, QList<const ReportDocumentSection *>> &children)
{
    ReportSectionTreeNode node {section, {}};
    for (const ReportDocumentSection *child : children.value(section.id))
        node.children.append(makeTreeNode(*child, children));
    return node;
}

} // namespace

QStringView trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isThematicBreak(QStringView line)
{
    QChar mark;
    int count = 0;
    for (const QChar c : line) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c != u'-' && c != u'*' && c != u'_')
            return false;
        if (!mark.isNull() && c != mark)
            return false;
        mark = c;
        ++count;
    }
    return count >= 3;
}

QStringList tableCells(QStringView line)
{
    // Piece by piece in place: an appendix has thousands of rows.
    QStringList cells;
    cells.reserve(line.count(u'|') + 1);
    for (qsizetype from = 0;;) {
        const qsizetype bar = line.indexOf(u'|', from);
        cells.append(trimBlanks(line.sliced(from, (bar < 0 ? line.size() : bar) - from)).toString());
        if (bar < 0)
            break;
        from = bar + 1;
    }
    if (!cells.isEmpty() && cells.constFirst().isEmpty())
        cells.removeFirst();
    if (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return cells;
}

std::optional<std::pair<QString, QString>> keyValueParts(const QString &line)
{
    static const QRegularExpression pattern(
        uR"(^\*\*(.+?)(?::\*\*|\*\*:)\s*(.+)$)"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair {match.captured(1), match.captured(2)};
}

std::optional<QString> numberedItemPrefix(const QString &line)
{
    // Cheap first test: most lines do not start with a digit.
    if (line.isEmpty() || !line.front().isDigit())
        return std::nullopt;
    static const QRegularExpression pattern(
        uR"(^(\d+\.(?:\s|$)))"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

ReportDocument parse(const QString &markdown)
{
    return Parse(markdown).run();
}

QList<ReportSectionTreeNode> buildSectionTree(const QList<ReportDocumentSection> &sections)
{
    QHash<QString, QList<const ReportDocumentSection *>> children;
    for (const ReportDocumentSection &section : sections) {
        if (section.parentId)
            children[*section.parentId].append(&section);
    }
    QList<ReportSectionTreeNode> roots;
    for (const ReportDocumentSection &section : sections) {
        if (!section.parentId && section.level <= 2)
            roots.append(makeTreeNode(section, children));
    }
    return roots;
}

QSet<QString> sectionAncestorIds(const QString &id, const QList<ReportDocumentSection> &sections)
{
    auto find = [&sections](const QString &wanted) -> const ReportDocumentSection * {
        for (const ReportDocumentSection &section : sections) {
            if (section.id == wanted)
                return &section;
        }
        return nullptr;
    };
    QSet<QString> ancestors;
    const ReportDocumentSection *current = find(id);
    while (current && current->parentId && !ancestors.contains(*current->parentId)) {
        ancestors.insert(*current->parentId);
        current = find(*current->parentId);
    }
    return ancestors;
}

} // namespace ReportDocumentParser
