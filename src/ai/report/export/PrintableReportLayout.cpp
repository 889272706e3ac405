#include "ai/report/export/PrintableReportLayout.h"

#include "ai/report/AIReportExporter.h"
#include "ai/report/AIReportVisualization.h"
#include "ai/report/ReportDocument.h"
#include "ai/report/ReportInlineText.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/ReportPageSurface.h"
#include "ai/report/export/ReportPdfSections.h"
#include "ai/report/export/ReportPdfStyledText.h"
#include "platform/icons/IconSet.h"
#include "platform/pdf/PdfFonts.h"

#include <QPainter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using Block = PrintableReportLayout::Block;

// The named text styles at fixed sizes, so a printout looks the same everywhere.
struct PrintStyles {
    QFont title = PdfFonts::font(PdfFonts::Face::SansBold, 22);
    QFont title3 = PdfFonts::font(PdfFonts::Face::SansBold, 15);
    QFont headline = PdfFonts::font(PdfFonts::Face::SansBold, 13);
    QFont body = PdfFonts::font(PdfFonts::Face::Sans, 12);
    QFont bodyItalic = PdfFonts::font(PdfFonts::Face::SansItalic, 12);
    QFont caption = PdfFonts::font(PdfFonts::Face::Sans, 10);
    QColor primary = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
    QColor secondary = QColor::fromRgbF(0.45f, 0.45f, 0.45f);
    QColor tertiary = QColor::fromRgbF(0.62f, 0.62f, 0.62f);
    QColor divider = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    QColor green = QColor(0x34, 0xc7, 0x59);
    QColor orange = QColor(0xff, 0x95, 0x00);
    QColor red = QColor(0xff, 0x3b, 0x30);
    QColor blue = QColor(0x00, 0x7a, 0xff);
    QColor link = QColor(0x00, 0x66, 0xd6);
};

const PrintStyles &printStyles()
{
    static const PrintStyles styles;
    return styles;
}

void paintStyledLine(QPainter &painter, const ReportStyledLine &line, const QFont &base, qreal x, qreal top)
{
    const qreal baseline = top + AIReportExporter::styledLineAscent(line, base);
    for (const ReportStyledLine::Piece &piece : line.pieces) {
        painter.setFont(piece.font);
        painter.setPen(piece.color);
        painter.drawText(QPointF(x + piece.x, baseline), piece.text);
    }
}

QString plainOf(const ReportStyledLine &line)
{
    QString text;
    for (const ReportStyledLine::Piece &piece : line.pieces)
        text += piece.text;
    return text;
}

/// Inline Markdown as styled text: strong, emphasis, code, struck-out and link pieces.
ReportStyledText inlineMarkdown(const QString &text, const QFont &base, const QColor &color)
{
    const PrintStyles &styles = printStyles();
    ReportStyledText styled {{}, base, color, {}};
    for (const ReportInlineText::Span &span : ReportInlineText::spans(text)) {
        QFont font = base;
        if (span.code)
            font = PdfFonts::font(PdfFonts::Face::Mono, base.pointSizeF() - 1);
        else if (span.bold)
            font = PdfFonts::font(PdfFonts::Face::SansBold, base.pointSizeF());
        else if (span.italic && !base.italic())
            font = PdfFonts::font(PdfFonts::Face::SansItalic, base.pointSizeF());
        font.setStrikeOut(span.strikeOut);
        font.setUnderline(!span.link.isEmpty());
        styled.ranges.append(
            {styled.text.size(), span.text.size(), font, span.link.isEmpty() ? QColor() : styles.link});
        styled.text += span.text;
    }
    return styled;
}

void drawPrintIcon(
    QPainter &painter, const QString &icon, IconWeight weight, const QColor &color, const QRectF &rect)
{
    static const IconSet icons;
    painter.drawImage(rect, icons.image(icon, weight, 48, color));
}

class PrintBlockBuilder {
public:
    PrintBlockBuilder(QList<Block> &blocks, qreal width)
        : m_blocks(blocks)
        , m_width(width)
    {
    }

    /// A wrapped text, one block per line; `lead` paints beside the first line (a marker).
    void text(const ReportStyledText &styled, qreal gapAbove, qreal indent,
        const std::function<void(QPainter &, qreal top, qreal height)> &lead = {},
        bool leadOnEveryLine = false)
    {
        const qreal lineHeight = ReportPdfMetrics::lineHeight(styled.baseFont) + 2;
        QList<ReportStyledLine> lines = AIReportExporter::wrapStyledText(styled, m_width - indent);
        if (lines.isEmpty())
            lines.append(ReportStyledLine());
        bool first = true;
        for (const ReportStyledLine &line : std::as_const(lines)) {
            const QFont base = styled.baseFont;
            const bool withLead = lead && (first || leadOnEveryLine);
            auto leadPaint = withLead ? lead : std::function<void(QPainter &, qreal, qreal)>();
            m_blocks.append({first ? gapAbove : 0, lineHeight, plainOf(line),
                [line, base, indent, leadPaint, lineHeight](QPainter &painter, qreal top) {
                    if (leadPaint)
                        leadPaint(painter, top, lineHeight);
                    paintStyledLine(painter, line, base, indent, top);
                }});
            first = false;
        }
    }

    void plain(const QString &text, const QFont &font, const QColor &color, qreal gapAbove)
    {
        this->text({text, font, color, {}}, gapAbove, 0);
    }

    void gap(qreal height, qreal gapAbove)
    {
        m_blocks.append({gapAbove, height, QString(), [](QPainter &, qreal) {}});
    }

    void divider(qreal gapAbove, qreal below = 0)
    {
        const qreal width = m_width;
        const QColor color = printStyles().divider;
        m_blocks.append({gapAbove, 1 + below, u"\u2014"_s, [width, color](QPainter &painter, qreal top) {
                             painter.fillRect(QRectF(0, top, width, 0.5), color);
                         }});
    }

    struct LabelItem {
        QString text;
        QString icon;
        IconWeight weight = IconWeight::Regular;
        QColor color;
    };

    /// Labels side by side: an icon of 12 points, then the text, `spacing` between items.
    void labelRow(const QList<LabelItem> &items, qreal spacing, qreal iconGap, qreal gapAbove)
    {
        const QFont font = printStyles().caption;
        const qreal height = std::max<qreal>(12, ReportPdfMetrics::lineHeight(font));
        QStringList texts;
        for (const LabelItem &item : items)
            texts.append(item.text);
        const qreal width = m_width;
        m_blocks.append({gapAbove, height, texts.join(u"  "_s),
            [items, spacing, iconGap, font, height, width](QPainter &painter, qreal top) {
                qreal x = 0;
                for (const LabelItem &item : items) {
                    const qreal room = width - x - 12 - iconGap;
                    if (room <= 0)
                        break;
                    drawPrintIcon(painter, item.icon, item.weight, item.color,
                        QRectF(x, top + (height - 12) / 2, 12, 12));
                    x += 12 + iconGap;
                    const QString text = ReportPdfMetrics::elided(item.text, font, room);
                    painter.setFont(font);
                    painter.setPen(item.color);
                    const qreal textTop = top + (height - ReportPdfMetrics::lineHeight(font)) / 2;
                    painter.drawText(QPointF(x, textTop + ReportPdfMetrics::ascent(font)), text);
                    x += ReportPdfMetrics::width(text, font) + spacing;
                }
            }});
    }

private:
    QList<Block> &m_blocks;
    qreal m_width;
};

void addBodyLine(PrintBlockBuilder &builder, const QString &raw, qreal gap)
{
    const PrintStyles &styles = printStyles();
    const QString line = ReportDocumentParser::trimBlanks(raw).toString();
    static const QRegularExpression numbered(u"^(\\d+\\.\\s)"_s);
    if (line.isEmpty()) {
        builder.gap(4, gap);
    } else if (line.startsWith(u"### "_s)) {
        builder.plain(line.mid(4), styles.headline, styles.primary, gap + 8);
    } else if (line.startsWith(u"## "_s)) {
        builder.plain(line.mid(3), styles.title3, styles.primary, gap + 12);
    } else if (line.startsWith(u"# "_s)) {
        builder.plain(line.mid(2), styles.title3, styles.primary, gap + 16);
    } else if (AIReportExporter::isReportBodyRule(line)) {
        builder.divider(gap + 4, 4);
    } else if (line.startsWith(u"- "_s) || line.startsWith(u"* "_s) || line.startsWith(u"\u2022 "_s)) {
        const QFont body = styles.body;
        const QColor secondary = styles.secondary;
        builder.text(inlineMarkdown(line.mid(2), styles.body, styles.primary), gap, 8 + 12,
            [body, secondary](QPainter &painter, qreal top, qreal) {
                painter.setFont(body);
                painter.setPen(secondary);
                painter.drawText(QPointF(8, top + ReportPdfMetrics::ascent(body)), u"\u2022"_s);
            });
    } else if (const QRegularExpressionMatch match = numbered.match(line); match.hasMatch()) {
        const QString marker = match.captured(1);
        const QFont body = styles.body;
        const QColor secondary = styles.secondary;
        builder.text(inlineMarkdown(line.mid(marker.size()), styles.body, styles.primary), gap, 4 + 24 + 6,
            [body, secondary, marker](QPainter &painter, qreal top, qreal) {
                painter.setFont(body);
                painter.setPen(secondary);
                const QString shown = marker.trimmed();
                painter.drawText(QPointF(4 + 24 - ReportPdfMetrics::width(shown, body),
                                     top + ReportPdfMetrics::ascent(body)),
                    shown);
            });
    } else if (line.startsWith(u"> "_s)) {
        QColor bar = styles.blue;
        bar.setAlphaF(0.4f);
        builder.text(
            inlineMarkdown(line.mid(2), styles.bodyItalic, styles.secondary), gap, 8 + 3 + 8,
            [bar](QPainter &painter, qreal top, qreal height) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(bar);
                painter.drawRoundedRect(QRectF(8, top, 3, height), 2, 2);
            },
            true);
    } else {
        builder.text(inlineMarkdown(line, styles.body, styles.primary), gap, 0);
    }
}

} // namespace

QString PrintableReportLayout::qualityText(double score)
{
    return AIReportVisualizationBuilder::formatNumber("Quality: %.0f%%", score * 100);
}

QString PrintableReportLayout::qualityTone(double score)
{
    if (score >= 0.8)
        return u"green"_s;
    return score >= 0.5 ? u"orange"_s : u"red"_s;
}

PrintableReportLayout::PrintableReportLayout(const AIReportExportSnapshot &snapshot, qreal contentWidth)
{
    const PrintStyles &styles = printStyles();
    PrintBlockBuilder builder(m_blocks, contentWidth);
    using Item = PrintBlockBuilder::LabelItem;

    builder.plain(snapshot.title, styles.title, styles.primary, 0);
    const bool team = snapshot.typeWord == u"Team"_s;
    QList<Item> facts {
        {snapshot.typeWord, team ? u"buildings"_s : u"user"_s, IconWeight::Regular, styles.secondary},
        {snapshot.dateRange, u"calendar-blank"_s, IconWeight::Regular, styles.secondary},
        {snapshot.modelUsed, u"cpu"_s, IconWeight::Regular, styles.secondary}};
    if (snapshot.generationTime)
        facts.append({*snapshot.generationTime, u"timer"_s, IconWeight::Regular, styles.secondary});
    builder.labelRow(facts, 16, 4, 8);

    QList<Item> flags;
    if (snapshot.qualityScore) {
        const double score = *snapshot.qualityScore;
        const QString tone = qualityTone(score);
        const QColor color = tone == u"green"_s ? styles.green
            : tone == u"orange"_s               ? styles.orange
                                                : styles.red;
        flags.append({qualityText(score), score >= 0.8 ? u"check-circle"_s : u"warning-circle"_s,
            IconWeight::Fill, color});
    }
    if (snapshot.isDeepAnalysis)
        flags.append({u"Deep Analysis"_s, u"pulse"_s, IconWeight::Regular, styles.orange});
    if (snapshot.privacyMode)
        flags.append({u"Privacy Mode"_s, u"shield-check"_s, IconWeight::Regular, styles.blue});
    if (snapshot.wasModelFallback)
        flags.append({u"Fallback Model"_s, u"arrow-clockwise"_s, IconWeight::Regular, styles.orange});
    if (!flags.isEmpty())
        builder.labelRow(flags, 12, 2, 8);

    builder.divider(16);
    if (snapshot.summary && !snapshot.summary->isEmpty()) {
        builder.plain(u"Summary"_s, styles.headline, styles.primary, 16);
        qreal gap = 4;
        for (const QString &line : snapshot.summary->split(u'\n')) {
            builder.text(inlineMarkdown(line, styles.body, styles.secondary), gap, 0);
            gap = 0;
        }
        builder.divider(16);
    }
    qreal gap = 16;
    for (const QString &line : snapshot.displayContent.split(u'\n')) {
        addBodyLine(builder, line, gap);
        gap = 6;
    }
    builder.gap(20, 16);
    builder.divider(16);

    const QFont caption = styles.caption;
    const QColor tertiary = styles.tertiary;
    const QString created = AIReportExporter::generatedText(snapshot.createdAt);
    m_blocks.append({16, ReportPdfMetrics::lineHeight(caption), u"Generated by Velto  "_s + created,
        [caption, tertiary, created, contentWidth](QPainter &painter, qreal top) {
            painter.setFont(caption);
            painter.setPen(tertiary);
            const qreal baseline = top + ReportPdfMetrics::ascent(caption);
            painter.drawText(QPointF(0, baseline), u"Generated by Velto"_s);
            painter.drawText(
                QPointF(contentWidth - ReportPdfMetrics::width(created, caption), baseline), created);
        }});
}

qreal PrintableReportLayout::height() const
{
    qreal total = 0;
    for (const Block &block : m_blocks)
        total += block.gapAbove + block.height;
    return total;
}

int PrintableReportLayout::paint(
    QPainter &painter, qreal pageHeight, const std::function<bool()> &nextPage) const
{
    int pages = 1;
    qreal y = 0;
    for (const Block &block : m_blocks) {
        const qreal gap = y > 0 ? block.gapAbove : 0;
        if (y > 0 && y + gap + block.height > pageHeight) {
            if (!nextPage())
                return pages;
            ++pages;
            y = 0;
        } else {
            y += gap;
        }
        painter.save();
        block.paint(painter, y);
        painter.restore();
        y += block.height;
    }
    return pages;
}
