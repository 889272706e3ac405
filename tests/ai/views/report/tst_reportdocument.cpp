// The report text as a document: the line grammar, section ids, kinds, the tree, ancestors and
// grouping; how the renderer arranges blocks; and the inline text that reaches the screen.
#include "ai/report/ReportDocument.h"
#include "ai/report/ReportInlineText.h"
#include "ai/views/report/ReportBlockLayout.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = ReportDocumentBlock::Kind;

namespace {

QString lines(std::initializer_list<QString> list)
{
    return QStringList(list).join(u'\n');
}

/// One letter per block, to compare block sequences at a glance.
QString shape(const QList<ReportDocumentBlock> &blocks)
{
    QString text;
    for (const ReportDocumentBlock &block : blocks) {
        switch (block.kind) {
        case Kind::Heading:
            text += u'H';
            break;
        case Kind::Paragraph:
            text += block.isLead ? u'L' : u'P';
            break;
        case Kind::BulletList:
            text += u'B';
            break;
        case Kind::NumberedList:
            text += u'N';
            break;
        case Kind::Blockquote:
            text += u'Q';
            break;
        case Kind::Table:
            text += u'T';
            break;
        case Kind::KeyValue:
            text += u'K';
            break;
        case Kind::HorizontalRule:
            text += u'R';
            break;
        }
    }
    return text;
}

QList<ReportDocumentBlock> allBlocks(const ReportDocument &document)
{
    QList<ReportDocumentBlock> blocks = document.prefaceBlocks;
    for (const ReportDocumentSectionGroup &group : document.groups) {
        blocks.append(ReportDocumentBlock::heading(group.heading));
        blocks.append(group.blocks);
    }
    return blocks;
}

} // namespace

class ReportDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        const ReportDocument document
            = ReportDocumentParser::parse(lines({u"Overview of March."_s, u"## Summary"_s,
                u"Total time rose this month."_s, u"**Total hours:** 42.5"_s, u"## Project Breakdown"_s,
                u"### Alpha"_s, u"- Design review"_s, u"## Recommendations"_s, u"1. Reduce meetings"_s}));
        const QList<ReportDocumentSection> expected {
            {u"section-2-summary"_s, u"Summary"_s, 2, ReportSectionKind::Standard, std::nullopt},
            {u"section-2-project-breakdown"_s, u"Project Breakdown"_s, 2, ReportSectionKind::Standard,
                std::nullopt},
            {u"section-3-alpha"_s, u"Alpha"_s, 3, ReportSectionKind::ProjectBreakdown,
                u"section-2-project-breakdown"_s},
            {u"section-2-recommendations"_s, u"Recommendations"_s, 2, ReportSectionKind::Recommendations,
                std::nullopt},
        };
        QCOMPARE(document.sections, expected);
        QCOMPARE(shape(document.prefaceBlocks), u"P"_s);
        QCOMPARE(document.groups.size(), 3);
        QCOMPARE(shape(document.groups[0].blocks), u"LK"_s);
        QCOMPARE(document.groups[0].blocks[1].label, u"Total hours"_s);
        QCOMPARE(document.groups[0].blocks[1].value, u"42.5"_s);
        QCOMPARE(shape(document.groups[1].blocks), u"HB"_s);
        QCOMPARE(document.groups[2].blocks[0].numberedItems,
            (QList<ReportNumberedItem> {{u"1."_s, u"Reduce meetings"_s}}));
        const QList<ReportSectionTreeNode> tree = ReportDocumentParser::buildSectionTree(document.sections);
        QCOMPARE(tree.size(), 3);
        QCOMPARE(tree[1].children.size(), 1);
        QCOMPARE(tree[1].children[0].section.title, u"Alpha"_s);
        QVERIFY(tree[0].children.isEmpty());
    }

    void sectionIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addRow("repeats count per slug, whatever the level")
            << lines({u"## Key Findings"_s, u"## Key Findings"_s, u"### Key Findings"_s})
            << QStringList {
                   u"section-2-key-findings"_s, u"section-2-key-findings-1"_s, u"section-3-key-findings-2"_s};
        QTest::addRow("a title that ends like a repeat's counter")
            << lines({u"## Risks"_s, u"## Risks"_s, u"## Risks 1"_s})
            << QStringList {u"section-2-risks"_s, u"section-2-risks-1"_s, u"section-2-risks-1-1"_s};
        QTest::addRow("a repeat skips a counter another title took")
            << lines({u"## Risks 1"_s, u"## Risks"_s, u"## Risks"_s})
            << QStringList {u"section-2-risks-1"_s, u"section-2-risks"_s, u"section-2-risks-2"_s};
        QTest::addRow("punctuation dropped, dashes kept")
            << u"## Time & Budget: Q3"_s << QStringList {u"section-2-time--budget-q3"_s};
        QTest::addRow("no letter left")
            << lines({u"## ???"_s, u"## !!!"_s}) << QStringList {u"section-2-"_s, u"section-2--1"_s};
        QTest::addRow("markup in the title")
            << u"## **Bold** title"_s << QStringList {u"section-2-bold-title"_s};
        QTest::addRow("two spaces after the marks") << u"##  Title"_s << QStringList {u"section-2--title"_s};
        QTest::addRow("letters of other scripts")
            << u"## Überblick Café 2024"_s << QStringList {u"section-2-überblick-café-2024"_s};
        QTest::addRow("appendix line")
            << u"**Individual Time Entries**"_s << QStringList {u"section-2-individual-time-entries"_s};
    }
    void sectionIds()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const ReportDocumentSection &section : ReportDocumentParser::parse(text).sections)
            found.append(section.id);
        QCOMPARE(found, ids);
        QCOMPARE(QSet<QString>(found.cbegin(), found.cend()).size(), found.size());
    }

    void aChildHangsUnderItsOwnHeadingOnly()
    {
        const ReportDocument document = ReportDocumentParser::parse(
            lines({u"## Risks"_s, u"## Risks"_s, u"## Risks 1"_s, u"### Detail"_s}));
        const QList<ReportSectionTreeNode> tree = ReportDocumentParser::buildSectionTree(document.sections);
        QCOMPARE(tree.size(), 3);
        QVERIFY(tree[0].children.isEmpty());
        QVERIFY(tree[1].children.isEmpty());
        QCOMPARE(tree[2].children.size(), 1);
        QCOMPARE(tree[2].children[0].section.title, u"Detail"_s);
    }

    void blockShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("blocks");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("lines too deep or unspaced are paragraphs")
            << lines({u"##### Deep"_s, u"##Title"_s, u"#"_s, u">one"_s, u"-item"_s, u"1)"_s}) << u"PPPPPP"_s;
        QTest::addRow("rules") << lines({u"---"_s, u"* * *"_s, u"___"_s, u" - - - "_s}) << u"RRRR"_s;
        // A line that starts like a rule but carries text keeps its text.
        QTest::addRow("rule-like lines with text") << lines(
            {u"--- notes ---"_s, u"***Important:*** call the client"_s, u"***Important***"_s, u"--"_s})
                                                   << u"PKPP"_s;
        QTest::addRow("star bullet") << u"* item"_s << u"B"_s;
        QTest::addRow("mixed bullet markers make one list")
            << lines({u"- a"_s, u"* b"_s, u"• c"_s}) << u"B"_s;
        QTest::addRow("a blank line splits a list") << lines({u"- a"_s, QString(), u"- b"_s}) << u"BB"_s;
        QTest::addRow("numbered") << lines({u"1. First"_s, u"2. Second"_s, u"10.5 hours logged"_s,
            u"2) Review"_s}) << u"NPP"_s;
        QTest::addRow("quotes are one block each") << lines({u"> one"_s, u"> two"_s}) << u"QQ"_s;
        QTest::addRow("table") << lines({u"| A | B |"_s, u"|---|---|"_s, u"| 1 | 2 |"_s, u"| - | : |"_s,
            u"# Notes"_s}) << u"TH"_s;
        QTest::addRow("header and separator alone are no table")
            << lines({u"| A | B |"_s, u"|---|---|"_s}) << u"PP"_s;
        QTest::addRow("no separator, no table") << lines({u"A | B"_s, u"x | y"_s}) << u"PP"_s;
        QTest::addRow("key-value forms") << lines({u"**Total hours:** 42.5"_s, u"**Total hours**: 42.5"_s,
            u"**Total hours** 42.5"_s, u"**Status:**"_s})
                                         << u"KKPP"_s;
        QTest::addRow("leads only right after a heading") << lines(
            {u"## A"_s, u"first"_s, u"second"_s, u"- x"_s, u"after list"_s, u"## B"_s, u"## C"_s, u"c"_s})
                                                          << u"HLPBPHHL"_s;
        QTest::addRow("appendix line takes the table right after it") << lines(
            {u"The individual time entries are below:"_s, u"Date | Hours"_s, u"---|---"_s, u"Mar 1 | 2"_s})
                                                                      << u"HT"_s;
        QTest::addRow("appendix with a blank line before its table") << lines(
            {u"**Individual Time Entries**"_s, QString(), u"| Date | Hours |"_s, u"|---|---|"_s,
                u"| x | 1 |"_s}) << u"HT"_s;
    }
    void blockShapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, blocks);
        QCOMPARE(shape(allBlocks(ReportDocumentParser::parse(text))), blocks);
    }

    void lineParts()
    {
        // Cells: outer empties dropped, inner ones kept.
        QCOMPARE(ReportDocumentParser::tableCells(u"| a | | b |"), (QStringList {u"a"_s, QString(), u"b"_s}));
        QCOMPARE(ReportDocumentParser::tableCells(u"a | b"), (QStringList {u"a"_s, u"b"_s}));
        QVERIFY(ReportDocumentParser::tableCells(u"|").isEmpty());
        // The shortest label before the first closing marks.
        const auto pair = ReportDocumentParser::keyValueParts(u"**A:** b **C:** d"_s);
        QVERIFY(pair);
        QCOMPARE(pair->first, u"A"_s);
        QCOMPARE(pair->second, u"b **C:** d"_s);
        const ReportDocument numbered = ReportDocumentParser::parse(lines({u"3."_s, u"7. Send"_s}));
        QCOMPARE(numbered.prefaceBlocks[0].numberedItems,
            (QList<ReportNumberedItem> {{u"3"_s, QString()}, {u"7."_s, u"Send"_s}}));
        const ReportDocument table = ReportDocumentParser::parse(
            lines({u"| A | B |"_s, u"|:--|--:|"_s, u"| 1 | 2 | 3 |"_s, u"| only |"_s}));
        QCOMPARE(table.prefaceBlocks[0].columns, (QStringList {u"A"_s, u"B"_s}));
        // Rows keep their own length: ragged tables are not padded.
        QCOMPARE(table.prefaceBlocks[0].rows, (QList<QStringList> {{u"1"_s, u"2"_s, u"3"_s}, {u"only"_s}}));
        // The rule line of the mended grammar.
        QVERIFY(ReportDocumentParser::isThematicBreak(u"- - -"));
        QVERIFY(!ReportDocumentParser::isThematicBreak(u"-*-"));
        QVERIFY(!ReportDocumentParser::isThematicBreak(u"***bold***"));
    }

    void kindsTreeAndAncestors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kinds"); // per section: s, r, p or d
        QTest::addColumn<QStringList>("parents"); // per section, "" for none
        QTest::addColumn<QString>("tree"); // roots and children as nested brackets of titles
        QTest::addRow("nested levels")
            << lines({u"## A"_s, u"### B"_s, u"#### C"_s, u"### D"_s}) << u"ssss"_s
            << QStringList {QString(), u"section-2-a"_s, u"section-3-b"_s, u"section-2-a"_s} << u"A[B[C]D]"_s;
        QTest::addRow("skipped level") << lines({u"## A"_s, u"#### C"_s}) << u"ss"_s
                                       << QStringList {QString(), u"section-2-a"_s} << u"A[C]"_s;
        QTest::addRow("level 2 is no child of level 1")
            << lines({u"# Report"_s, u"## Summary"_s}) << u"ss"_s << QStringList {QString(), QString()}
            << u"Report Summary"_s;
        QTest::addRow("orphan sub-section is not in the tree")
            << lines({u"### Orphan"_s, u"## A"_s}) << u"ss"_s << QStringList {QString(), QString()} << u"A"_s;
        QTest::addRow("breakdown containers") << lines(
            {u"## Project Breakdown"_s, u"### Alpha"_s, u"#### Tasks"_s, u"## Overview"_s, u"### Alpha"_s})
                                              << u"sppss"_s
                                              << QStringList {QString(), u"section-2-project-breakdown"_s,
                                                     u"section-3-alpha"_s, QString(), u"section-2-overview"_s}
                                              << u"Project Breakdown[Alpha[Tasks]] Overview[Alpha]"_s;
        QTest::addRow("recommendations anywhere, appendix by name")
            << lines({u"## Recommendations"_s, u"### Next steps"_s, u"## Individual Time Entries"_s,
                   u"### Action items for the client"_s})
            << u"rrdr"_s
            << QStringList {QString(), u"section-2-recommendations"_s, QString(),
                   u"section-2-individual-time-entries"_s}
            << u"Recommendations[Next steps] Individual Time Entries[Action items for the client]"_s;
    }
    void kindsTreeAndAncestors()
    {
        QFETCH(QString, text);
        QFETCH(QString, kinds);
        QFETCH(QStringList, parents);
        QFETCH(QString, tree);
        const ReportDocument document = ReportDocumentParser::parse(text);
        QString foundKinds;
        QStringList foundParents;
        for (const ReportDocumentSection &section : document.sections) {
            foundKinds += u"srpd"_s[int(section.kind)];
            foundParents.append(section.parentId.value_or(QString()));
        }
        QCOMPARE(foundKinds, kinds);
        QCOMPARE(foundParents, parents);
        // Roots apart by a space, children side by side in brackets.
        std::function<QString(const QList<ReportSectionTreeNode> &, const QString &)> print
            = [&](const QList<ReportSectionTreeNode> &nodes, const QString &separator) {
                  QStringList parts;
                  for (const ReportSectionTreeNode &node : nodes) {
                      parts.append(node.section.title
                          + (node.children.isEmpty() ? QString()
                                                     : u'[' + print(node.children, QString()) + u']'));
                  }
                  return parts.join(separator);
              };
        QCOMPARE(print(ReportDocumentParser::buildSectionTree(document.sections), u" "_s), tree);
        // Every section's ancestors are the chain of its parents.
        for (const ReportDocumentSection &section : document.sections) {
            QSet<QString> chain;
            for (std::optional<QString> parent = section.parentId; parent;) {
                chain.insert(*parent);
                parent
                    = std::find_if(document.sections.cbegin(), document.sections.cend(), [&](const auto &s) {
                          return s.id == *parent;
                      })->parentId;
            }
            QCOMPARE(ReportDocumentParser::sectionAncestorIds(section.id, document.sections), chain);
        }
        QVERIFY(ReportDocumentParser::sectionAncestorIds(u"section-9-none"_s, document.sections).isEmpty());
    }

    void groupsAndPreface()
    {
        const ReportDocument document = ReportDocumentParser::parse(lines({u"intro"_s, u"### Orphan"_s,
            u"# Report"_s, u"text"_s, u"## Summary"_s, u"### Inside"_s, u"- a"_s}));
        QCOMPARE(shape(document.prefaceBlocks), u"PH"_s);
        QCOMPARE(document.groups.size(), 2);
        QCOMPARE(document.groups[0].heading.title, u"Report"_s);
        QCOMPARE(shape(document.groups[0].blocks), u"L"_s);
        QCOMPARE(shape(document.groups[1].blocks), u"HB"_s);
        const ReportDocument noTop = ReportDocumentParser::parse(lines({u"### Only"_s, u"text"_s}));
        QVERIFY(noTop.groups.isEmpty());
        QCOMPARE(shape(noTop.prefaceBlocks), u"HL"_s);
        // The same text gives equal ids every time.
        QCOMPARE(ReportDocumentParser::parse(lines({u"## A"_s, u"## A"_s})).sections,
            ReportDocumentParser::parse(lines({u"## A"_s, u"## A"_s})).sections);
    }

    void projectGrouping()
    {
        auto heading = [](const QString &id, qint64 level, ReportSectionKind kind) {
            return ReportDocumentBlock::heading({id, id, level, kind, std::nullopt});
        };
        const QList<ReportDocumentBlock> blocks {ReportDocumentBlock::paragraph(u"P1"_s),
            heading(u"A"_s, 3, ReportSectionKind::ProjectBreakdown), ReportDocumentBlock::paragraph(u"P2"_s),
            heading(u"X"_s, 3, ReportSectionKind::Standard), ReportDocumentBlock::paragraph(u"P3"_s),
            heading(u"B"_s, 4, ReportSectionKind::ProjectBreakdown)};
        const QList<ReportProjectContentGroup> groups = ReportBlockLayout::projectContentGroups(blocks);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].id(), u"standalone-P1"_s);
        QCOMPARE(groups[1].id(), u"project-A"_s);
        QCOMPARE(shape(groups[1].body), u"PHP"_s);
        QCOMPARE(groups[2].id(), u"project-B"_s);
        QVERIFY(groups[2].body.isEmpty());
        ReportDocumentBlock untitled = heading(QString(), 3, ReportSectionKind::ProjectBreakdown);
        untitled.title = u"Website"_s;
        QCOMPARE(ReportBlockLayout::blockKey(untitled), u"Website"_s);
        // A level-3 heading of a standard section is drawn as a project heading; level 2 is not,
        // unless it is a breakdown.
        QVERIFY(ReportBlockLayout::isProjectHeading(heading(u"H"_s, 3, ReportSectionKind::Standard)));
        QVERIFY(!ReportBlockLayout::isProjectHeading(heading(u"H"_s, 2, ReportSectionKind::Standard)));
        QVERIFY(ReportBlockLayout::isProjectHeading(heading(u"H"_s, 2, ReportSectionKind::ProjectBreakdown)));
    }

    void listIconsAndColumns()
    {
        const QList<std::pair<QString, QString>> icons {{u"Risk: scope creep"_s, u"warning"_s},
            {u"Consider weekly reviews"_s, u"arrow-circle-up-right"_s},
            {u"Revenue growth"_s, u"arrow-circle-up"_s},
            {u"Decline in billable hours"_s, u"arrow-circle-down"_s}, {u"Meeting notes"_s, u"circle"_s},
            {u"Asterisk usage"_s, u"warning"_s}, {u"Increased risk"_s, u"warning"_s}};
        for (const auto &[text, icon] : icons)
            QCOMPARE(ReportBlockLayout::listItemIcon(text), icon);
        auto widths = [](qsizetype n) {
            QList<double> list;
            for (qsizetype i = 0; i < n; ++i)
                list.append(ReportBlockLayout::tableColumnWidth(i, n));
            return list;
        };
        QCOMPARE(widths(1), (QList<double> {0}));
        QCOMPARE(widths(2), (QList<double> {0, 120}));
        QCOMPARE(widths(3), (QList<double> {0, 64, 120}));
        QCOMPARE(widths(4), (QList<double> {0, 72, 64, 120}));
    }

    void inlineText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<QStringList>("absent");
        QTest::addRow("bold and italic, underscores too")
            << u"**Total** is _up_ and *down*"_s
            << QStringList {u"<b>Total</b>"_s, u"<i>up</i>"_s, u"<i>down</i>"_s}
            << QStringList {u"<u>"_s, u"**"_s};
        QTest::addRow("strikethrough and code")
            << u"~~old~~ `code`"_s << QStringList {u"<s>old</s>"_s, u"<code>code</code>"_s} << QStringList();
        QTest::addRow("http link") << u"[site](https://example.com/a?b=1)"_s
                                   << QStringList {u"<a href=\"https://example.com/a?b=1\">site</a>"_s}
                                   << QStringList();
        QTest::addRow("autolink") << u"see https://example.com now"_s
                                  << QStringList {u"<a href=\"https://example.com\">"_s} << QStringList();
        QTest::addRow("other schemes stay text")
            << u"[a](javascript:alert(1)) [b](file:///etc/passwd) [c](velto://timer/stop)"_s
            << QStringList {u"a"_s, u"b"_s, u"c"_s} << QStringList {u"<a "_s, u"javascript"_s};
        QTest::addRow("images show alt text only") << u"![x](http://127.0.0.1:1/p)"_s << QStringList {u"x"_s}
                                                   << QStringList {u"<img"_s, u"<a "_s, u"127.0.0.1"_s};
        QTest::addRow("raw html stays literal")
            << u"<img src=\"http://x/y\"> <script>alert(1)</script>"_s
            << QStringList {u"&lt;img src="_s, u"&lt;script&gt;"_s} << QStringList {u"<img"_s, u"<script"_s};
        QTest::addRow("leading markers stay")
            << u"# not a heading"_s << QStringList {u"# not a heading"_s} << QStringList();
        QTest::addRow("leading list and quote markers stay")
            << u"- > * item"_s << QStringList {u"- &gt; * item"_s} << QStringList {u"<li"_s};
        QTest::addRow("bold at the start")
            << u"**Total** first"_s << QStringList {u"<b>Total</b> first"_s} << QStringList();
        QTest::addRow("numbered start stays") << u"2. two"_s << QStringList {u"2. two"_s} << QStringList();
        QTest::addRow("leading and inner spaces kept")
            << u"  a   *b*"_s << QStringList {u"  a   <i>b</i>"_s, u"pre-wrap"_s} << QStringList();
        QTest::addRow("plain text is escaped")
            << u"a < b & c"_s << QStringList {u"a &lt; b &amp; c"_s} << QStringList();
    }
    void inlineText()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, contains);
        QFETCH(QStringList, absent);
        const QString rich = ReportInlineText::richText(line);
        for (const QString &part : contains)
            QVERIFY2(rich.contains(part), qPrintable(rich));
        for (const QString &part : absent)
            QVERIFY2(!rich.contains(part), qPrintable(rich));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ReportDocumentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportdocument.moc"
