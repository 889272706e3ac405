// The fixed frame of every invoice page: hairline, header, billed-to block, footer and mark.
#include "invoices/pdf/InvoicePDFGenerator.h"

#include "invoices/pdf/InvoicePdfCanvas.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

InvoicePdfTextStyle frameStyle(qreal size, QFont::Weight weight, const QColor &color, qreal kern = 0)
{
    InvoicePdfTextStyle style;
    style.size = size;
    style.weight = weight;
    style.color = color;
    style.kern = kern;
    return style;
}

QString trimmedSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

} // namespace

QStringList InvoicePDFGenerator::wrapLines(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, InvoicePdfCanvas::pointDevice());
        QTextOption option;
        // A word wider than the line breaks inside it rather than running off the page.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(trimmedSpacesAndTabs(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

QStringList InvoicePDFGenerator::paragraphLines(const QString &text, const QFont &font, qreal width)
{
    return wrapLines(text, font, width);
}

void InvoicePDFGenerator::beginPage(InvoicePdfCanvas &canvas)
{
    canvas.fillRect(QRectF(contentLeft, 841.5, contentWidth, 0.5), InvoicePdfPalette::border());
}

qreal InvoicePDFGenerator::drawHeader(InvoicePdfCanvas &canvas, const InvoicePdfInput &input, qreal top)
{
    const QImage logo = input.logoPath ? QImage(*input.logoPath) : QImage();
    const bool showName = input.showCompanyName && !input.companyName.isEmpty();
    const qreal band = !logo.isNull() ? 44 : showName ? 18 : 0;
    qreal nameX = contentLeft;
    if (!logo.isNull()) {
        canvas.image(logo, QRectF(contentLeft, top - 44, 44, 44));
        nameX = contentLeft + 44 + 14;
    }
    if (showName) {
        const InvoicePdfTextStyle name = frameStyle(14, QFont::DemiBold, InvoicePdfPalette::primaryText());
        canvas.text(input.companyName, name, nameX, top - band / 2 - InvoicePdfCanvas::ascent(name) / 2 - 1);
    }
    canvas.textRight(u"INVOICE"_s, frameStyle(11, QFont::DemiBold, InvoicePdfPalette::muted(), 1.32),
        contentRight, top - 14);
    canvas.textRight(u"#"_s + input.invoicePrefix + input.invoiceNumber,
        frameStyle(22, QFont::DemiBold, InvoicePdfPalette::primaryText()), contentRight, top - 40);
    const qreal y0 = band <= 42 ? top - 42 : top - band;
    if (input.companyAddress.isEmpty())
        return y0 - 32;
    const InvoicePdfTextStyle address = frameStyle(9, QFont::Normal, InvoicePdfPalette::muted());
    const qreal height = InvoicePdfCanvas::boundingHeight(address);
    const qreal lineHeight = height + 3;
    const QStringList lines = paragraphLines(input.companyAddress, address.font(), 260);
    qreal baseline = y0 - 14;
    for (const QString &line : lines) {
        canvas.text(line, address, contentLeft, baseline);
        baseline -= lineHeight;
    }
    return (y0 - 14) - lines.size() * lineHeight + height - 32;
}

qreal InvoicePDFGenerator::drawBilledToSection(
    InvoicePdfCanvas &canvas, const InvoicePdfInput &input, qreal y)
{
    const InvoicePdfTextStyle label = frameStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12);
    canvas.text(u"BILLED TO"_s, label, contentLeft, y);
    canvas.textRight(u"ISSUE DATE"_s, label, 409, y);
    canvas.textRight(u"DUE DATE"_s, label, contentRight, y);

    canvas.text(input.client ? input.client->name : u"Unknown Client"_s,
        frameStyle(14, QFont::DemiBold, InvoicePdfPalette::primaryText()), contentLeft, y - 18);
    canvas.textRight(
        input.issuedText, frameStyle(10, QFont::Normal, InvoicePdfPalette::primaryText()), 409, y - 18);
    canvas.textRight(input.dueText,
        frameStyle(10, QFont::DemiBold,
            input.isOverdue ? InvoicePdfPalette::alert() : InvoicePdfPalette::primaryText()),
        contentRight, y - 18);

    qreal column = y - 38;
    if (input.client && input.client->email && !input.client->email->isEmpty()) {
        canvas.text(*input.client->email, frameStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText()),
            contentLeft, y - 38);
        column = y - 52;
    }
    qreal badgeBottom = y - 42;
    if (input.status != u"paid"_s) {
        const QString text = input.isOverdue ? u"OVERDUE"_s
            : input.status == u"sent"_s      ? u"SENT"_s
                                             : u"DRAFT"_s;
        const InvoicePdfTextStyle badge = frameStyle(8, QFont::Bold, Qt::white, 0.8);
        const qreal width = InvoicePdfCanvas::width(text, badge) + 20;
        const QRectF pill(contentRight - width, y - 56, width, 18);
        canvas.fillRoundedRect(
            pill, 9, input.isOverdue ? InvoicePdfPalette::alert() : InvoicePdfPalette::primaryText());
        const qreal ascent = InvoicePdfCanvas::ascent(badge);
        const qreal descent = InvoicePdfCanvas::descent(badge);
        canvas.text(text, badge, pill.left() + 10, pill.top() + (18 - (ascent + descent)) / 2 + descent);
        badgeBottom = y - 68;
    }
    const qreal divider = std::min(badgeBottom, column) - 24;
    canvas.line(contentLeft, contentRight, divider, 0.5, InvoicePdfPalette::border());
    return divider - 22;
}

void InvoicePDFGenerator::drawFooter(InvoicePdfCanvas &canvas, const InvoicePdfInput &input)
{
    canvas.line(contentLeft, contentRight, 100, 0.5, InvoicePdfPalette::border());
    if (!input.bankDetails.isEmpty()) {
        const InvoicePdfTextStyle bank = frameStyle(9, QFont::Normal, InvoicePdfPalette::muted());
        const qreal lineHeight = InvoicePdfCanvas::boundingHeight(bank) + 2;
        qreal baseline = 96 - lineHeight;
        for (const QString &line : input.bankDetails.split(u'\n')) {
            canvas.textCentered(line, bank, InvoicePdfCanvas::pageWidth / 2, baseline);
            baseline -= lineHeight;
        }
    }
    drawBrandMark(canvas);
}

void InvoicePDFGenerator::drawBrandMark(InvoicePdfCanvas &canvas)
{
    const InvoicePdfTextStyle mark = frameStyle(7.5, QFont::Normal, InvoicePdfPalette::productMark(), 0.4);
    const QString text = u"Processed by Velto"_s;
    const qreal x0 = (InvoicePdfCanvas::pageWidth - (InvoicePdfCanvas::width(text, mark) + 15)) / 2;
    QSvgRenderer icon(u":/qt/qml/Velto/Invoices/pdf/VeltoLogo.svg"_s);
    if (icon.isValid()) {
        QPainter &painter = canvas.painter();
        painter.save();
        painter.setOpacity(0.45);
        icon.render(&painter, InvoicePdfCanvas::toDevice(QRectF(x0, 25, 10, 10)));
        painter.restore();
    }
    canvas.text(text, mark, x0 + 15, 26);
}
