// The fixed frame of every invoice page: hairline, header, billed-to block, footer and mark.
#include "invoices/pdf/InvoicePDFGenerator.h"

#include "invoices/pdf/InvoicePdfStyle.h"
#include "platform/pdf/PdfCanvas.h"

#include <QImage>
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
        QTextLayout layout(paragraph, font, PdfCanvas::pointDevice());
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

void InvoicePDFGenerator::beginPage(PdfCanvas &canvas)
{
    canvas.fillRect(QRectF(contentLeft, 841.5, contentWidth, 0.5), InvoicePdfPalette::border());
}

qreal InvoicePDFGenerator::drawHeader(PdfCanvas &canvas, const InvoicePdfInput &input, qreal top)
{
    const QImage logo = input.logoPath ? QImage(*input.logoPath) : QImage();
    const bool showName = input.showCompanyName && !input.companyName.isEmpty();
    const qreal band = !logo.isNull() ? 44 : showName ? 18 : 0;
    qreal nameX = contentLeft;
    if (!logo.isNull()) {
        // The logo keeps its shape: fitted into the square and centred on it.
        const QRectF square(contentLeft, top - 44, 44, 44);
        const QSizeF fitted = QSizeF(logo.size()).scaled(square.size(), Qt::KeepAspectRatio);
        canvas.drawImage(
            logo, QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
        nameX = contentLeft + 44 + 14;
    }
    if (showName) {
        const InvoicePdfTextStyle name = frameStyle(14, QFont::DemiBold, InvoicePdfPalette::primaryText());
        canvas.drawTextAtBaseline(
            input.companyName, nameX, top - band / 2 - name.ascent() / 2 - 1, name.font(), name.color);
    }
    const InvoicePdfTextStyle title = frameStyle(11, QFont::DemiBold, InvoicePdfPalette::muted(), 1.32);
    canvas.drawTextAtBaseline(
        u"INVOICE"_s, contentRight, top - 14, title.font(), title.color, Qt::AlignRight);
    const InvoicePdfTextStyle number = frameStyle(22, QFont::DemiBold, InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(u"#"_s + input.invoicePrefix + input.invoiceNumber, contentRight, top - 40,
        number.font(), number.color, Qt::AlignRight);
    const qreal y0 = band <= 42 ? top - 42 : top - band;
    if (input.companyAddress.isEmpty())
        return y0 - 32;
    const InvoicePdfTextStyle address = frameStyle(9, QFont::Normal, InvoicePdfPalette::muted());
    const qreal height = address.boundingHeight();
    const qreal lineHeight = height + 3;
    const QStringList lines = paragraphLines(input.companyAddress, address.font(), 260);
    qreal baseline = y0 - 14;
    for (const QString &line : lines) {
        canvas.drawTextAtBaseline(line, contentLeft, baseline, address.font(), address.color);
        baseline -= lineHeight;
    }
    return (y0 - 14) - lines.size() * lineHeight + height - 32;
}

qreal InvoicePDFGenerator::drawBilledToSection(PdfCanvas &canvas, const InvoicePdfInput &input, qreal y)
{
    const InvoicePdfTextStyle label = frameStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12);
    canvas.drawTextAtBaseline(u"BILLED TO"_s, contentLeft, y, label.font(), label.color);
    canvas.drawTextAtBaseline(u"ISSUE DATE"_s, 409, y, label.font(), label.color, Qt::AlignRight);
    canvas.drawTextAtBaseline(u"DUE DATE"_s, contentRight, y, label.font(), label.color, Qt::AlignRight);

    const InvoicePdfTextStyle client = frameStyle(14, QFont::DemiBold, InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(input.client ? input.client->name : u"Unknown Client"_s, contentLeft, y - 18,
        client.font(), client.color);
    const InvoicePdfTextStyle issued = frameStyle(10, QFont::Normal, InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(input.issuedText, 409, y - 18, issued.font(), issued.color, Qt::AlignRight);
    const InvoicePdfTextStyle due = frameStyle(
        10, QFont::DemiBold, input.isOverdue ? InvoicePdfPalette::alert() : InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(input.dueText, contentRight, y - 18, due.font(), due.color, Qt::AlignRight);

    qreal column = y - 38;
    if (input.client && input.client->email && !input.client->email->isEmpty()) {
        const InvoicePdfTextStyle email = frameStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
        canvas.drawTextAtBaseline(*input.client->email, contentLeft, y - 38, email.font(), email.color);
        column = y - 52;
    }
    qreal badgeBottom = y - 42;
    if (input.status != u"paid"_s) {
        const QString text = input.isOverdue ? u"OVERDUE"_s
            : input.status == u"sent"_s      ? u"SENT"_s
                                             : u"DRAFT"_s;
        const InvoicePdfTextStyle badge = frameStyle(8, QFont::Bold, Qt::white, 0.8);
        const qreal width = badge.width(text) + 20;
        const QRectF pill(contentRight - width, y - 56, width, 18);
        canvas.fillRoundedRect(
            pill, 9, input.isOverdue ? InvoicePdfPalette::alert() : InvoicePdfPalette::primaryText());
        const qreal ascent = badge.ascent();
        const qreal descent = badge.descent();
        canvas.drawTextAtBaseline(text, pill.left() + 10,
            pill.top() + (18 - (ascent + descent)) / 2 + descent, badge.font(), badge.color);
        badgeBottom = y - 68;
    }
    const qreal divider = std::min(badgeBottom, column) - 24;
    canvas.fillHorizontalRule(contentLeft, contentRight, divider, InvoicePdfPalette::border(), 0.5);
    return divider - 22;
}

void InvoicePDFGenerator::drawFooter(PdfCanvas &canvas, const InvoicePdfInput &input)
{
    canvas.fillHorizontalRule(contentLeft, contentRight, 100, InvoicePdfPalette::border(), 0.5);
    if (!input.bankDetails.isEmpty()) {
        const InvoicePdfTextStyle bank = frameStyle(9, QFont::Normal, InvoicePdfPalette::muted());
        const qreal lineHeight = bank.boundingHeight() + 2;
        qreal baseline = 96 - lineHeight;
        for (const QString &line : input.bankDetails.split(u'\n')) {
            canvas.drawTextAtBaseline(
                line, canvas.pageWidth() / 2, baseline, bank.font(), bank.color, Qt::AlignHCenter);
            baseline -= lineHeight;
        }
    }
    drawBrandMark(canvas);
}

void InvoicePDFGenerator::drawBrandMark(PdfCanvas &canvas)
{
    const InvoicePdfTextStyle mark = frameStyle(7.5, QFont::Normal, InvoicePdfPalette::productMark(), 0.4);
    const QString text = u"Processed by Velto"_s;
    const qreal x0 = (canvas.pageWidth() - (mark.width(text) + 15)) / 2;
    QSvgRenderer icon(u":/qt/qml/Velto/Invoices/pdf/VeltoLogo.svg"_s);
    canvas.drawSvg(icon, QRectF(x0, 25, 10, 10), 0.45);
    canvas.drawTextAtBaseline(text, x0 + 15, 26, mark.font(), mark.color);
}
