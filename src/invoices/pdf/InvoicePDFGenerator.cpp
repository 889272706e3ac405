// The document flow of the invoice PDF: line table with project groups, totals, pay button, notes.
#include "invoices/pdf/InvoicePDFGenerator.h"

#include "invoices/pdf/InvoicePdfCanvas.h"
#include "invoices/pdf/InvoicePdfFonts.h"
#include "money/CurrencySymbols.h"
#include "money/MoneySettlement.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal quantityEdge = InvoicePDFGenerator::contentLeft + 0.62 * InvoicePDFGenerator::contentWidth;
constexpr qreal rateEdge = InvoicePDFGenerator::contentLeft + 0.80 * InvoicePDFGenerator::contentWidth;
constexpr qreal descriptionWidth = 0.52 * InvoicePDFGenerator::contentWidth - 8;

InvoicePdfTextStyle flowStyle(qreal size, QFont::Weight weight, const QColor &color, qreal kern = 0)
{
    InvoicePdfTextStyle style;
    style.size = size;
    style.weight = weight;
    style.color = color;
    style.kern = kern;
    return style;
}

InvoicePdfTextStyle bodyStyle()
{
    return flowStyle(10, QFont::Normal, InvoicePdfPalette::primaryText());
}

qreal bodyLineHeight()
{
    return InvoicePdfCanvas::boundingHeight(bodyStyle()) + 3;
}

} // namespace

QString InvoicePDFGenerator::formatAmount(const Decimal &value)
{
    const QString plain = value.toString(2, RoundingMode::HalfEven);
    if (plain.isEmpty())
        return u"0.00"_s;
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? u"00"_s : digits.mid(point + 1);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u',');
    return (negative ? u"-"_s : QString()) + whole + u'.' + fraction;
}

QList<InvoicePdfLine> InvoicePDFGenerator::sortLineItemsById(QList<InvoicePdfLine> lines)
{
    // Positions are sorted, not the lines, so no line is moved through a half-built temporary.
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return lines[a].id.toRfc4122() < lines[b].id.toRfc4122(); });
    QList<InvoicePdfLine> sorted;
    sorted.reserve(lines.size());
    for (const qsizetype at : order)
        sorted.append(lines[at]);
    return sorted;
}

QList<std::pair<std::optional<QString>, QList<InvoicePdfLine>>> InvoicePDFGenerator::groupLineItems(
    const QList<InvoicePdfLine> &lines)
{
    QList<std::pair<std::optional<QString>, QList<InvoicePdfLine>>> groups;
    for (const InvoicePdfLine &line : lines) {
        std::optional<QString> key;
        if (line.projectName && !line.projectName->trimmed().isEmpty())
            key = line.projectName->trimmed();
        auto found = std::find_if(
            groups.begin(), groups.end(), [&](const auto &group) { return group.first == key; });
        if (found == groups.end())
            groups.append({key, {line}});
        else
            found->second.append(line);
    }
    return groups;
}

qreal InvoicePDFGenerator::lineItemRowHeight(const InvoicePdfLine &line, qreal width)
{
    const qreal lines = wrapLines(line.description, bodyStyle().font(), 0.52 * width - 8).size();
    return std::max<qreal>(14, lines * bodyLineHeight()) + 22;
}

qreal InvoicePDFGenerator::notesHeight(const QString &notes, qreal width)
{
    return paragraphLines(notes, bodyStyle().font(), width - 16).size() * bodyLineHeight() + 36;
}

qreal InvoicePDFGenerator::drawTableHeader(InvoicePdfCanvas &canvas, qreal y)
{
    const InvoicePdfTextStyle heading = flowStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12);
    canvas.text(u"DESCRIPTION"_s, heading, contentLeft, y);
    canvas.textRight(u"QTY"_s, heading, quantityEdge, y);
    canvas.textRight(u"RATE"_s, heading, rateEdge, y);
    canvas.textRight(u"AMOUNT"_s, heading, contentRight, y);
    canvas.line(contentLeft, contentRight, y - 18, 0.5, InvoicePdfPalette::border());
    return y - 32;
}

qreal InvoicePDFGenerator::drawLineItemRow(
    InvoicePdfCanvas &canvas, const InvoicePdfLine &line, const QString &symbol, qreal y)
{
    const InvoicePdfTextStyle description = bodyStyle();
    const qreal lineHeight = bodyLineHeight();
    const QStringList lines = paragraphLines(line.description, description.font(), descriptionWidth);
    qreal baseline = y;
    for (const QString &text : lines) {
        canvas.text(text, description, contentLeft, baseline);
        baseline -= lineHeight;
    }
    const qreal textHeight = lines.size() * lineHeight;
    const InvoicePdfTextStyle figures = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    canvas.textRight(formatAmount(line.quantity), figures, quantityEdge, y);
    canvas.textRight(symbol + formatAmount(line.rate), figures, rateEdge, y);
    canvas.textRight(symbol + formatAmount(line.amount),
        flowStyle(10, QFont::DemiBold, InvoicePdfPalette::primaryText()), contentRight, y);
    const qreal rule = y - std::max<qreal>(14, textHeight) - 6;
    canvas.line(contentLeft, contentRight, rule, 0.5, InvoicePdfPalette::border());
    return rule - 16;
}

qreal InvoicePDFGenerator::drawTotals(
    InvoicePdfCanvas &canvas, const InvoicePdfInput &input, const QString &symbol, qreal y)
{
    constexpr qreal left = 339;
    const InvoicePdfTextStyle caption = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    const InvoicePdfTextStyle value = bodyStyle();
    qreal baseline = y - 18;
    canvas.text(u"Subtotal"_s, caption, left, baseline);
    canvas.textRight(symbol + formatAmount(input.subtotal), value, contentRight, baseline);
    baseline -= 22;
    if (input.taxRate > Decimal(0)) {
        canvas.text(
            u"Tax ("_s + formatAmount(input.taxRate * Decimal(100)) + u"%)"_s, caption, left, baseline);
        canvas.textRight(symbol + formatAmount(input.taxAmount), value, contentRight, baseline);
        baseline -= 22;
    }
    // After a payment the client owes the balance, not the total: both show, and what was paid.
    Decimal due = input.total;
    if (input.amountPaid > Decimal(0)) {
        canvas.text(u"Total"_s, caption, left, baseline);
        canvas.textRight(symbol + formatAmount(input.total), value, contentRight, baseline);
        baseline -= 22;
        canvas.text(u"Paid"_s, caption, left, baseline);
        canvas.textRight(u"-"_s + symbol + formatAmount(input.amountPaid), value, contentRight, baseline);
        baseline -= 22;
        due = MoneySettlement::outstanding(input.total, input.amountPaid);
    }
    const qreal rule = baseline - 6;
    canvas.line(left, contentRight, rule, 0.75, InvoicePdfPalette::strongRule());
    const qreal totalBaseline = rule - 19;
    canvas.text(u"Total Due"_s, flowStyle(13, QFont::DemiBold, InvoicePdfPalette::primaryText()), left,
        totalBaseline);
    canvas.textRight(symbol + formatAmount(due), flowStyle(13, QFont::Bold, InvoicePdfPalette::primaryText()),
        contentRight, totalBaseline);
    return totalBaseline - 21;
}

qreal InvoicePDFGenerator::drawPaymentButton(InvoicePdfCanvas &canvas, const QUrl &url, qreal y)
{
    const QRectF button(345, y - 56, 194, 44);
    canvas.fillRoundedRect(button, 6, InvoicePdfPalette::accent());
    const InvoicePdfTextStyle payWith = flowStyle(12, QFont::DemiBold, Qt::white);
    InvoicePdfTextStyle brand = flowStyle(13, QFont::ExtraBold, Qt::white);
    brand.italic = InvoicePdfFonts::isBundledFamilyAvailable();
    const QString first = u"Pay with"_s;
    const QString second = u"stripe"_s;
    const qreal w1 = InvoicePdfCanvas::width(first, payWith);
    const qreal w2 = InvoicePdfCanvas::width(second, brand);
    const qreal centre = button.left() + button.width() / 2;
    const qreal middle = button.top() + button.height() / 2;
    const qreal baseline
        = middle - (InvoicePdfCanvas::ascent(payWith) - InvoicePdfCanvas::descent(payWith)) / 2 - 1;
    const qreal start = centre - (w1 + 6 + w2) / 2;
    // The link goes under the label, so the label stays selectable text above it.
    canvas.link(button, url.toString(QUrl::FullyEncoded));
    canvas.text(first, payWith, start, baseline);
    canvas.text(second, brand, start + w1 + 6, baseline);
    canvas.textCentered(u"Secure payment processed by Stripe"_s,
        flowStyle(8, QFont::Normal, InvoicePdfPalette::muted()), centre, button.top() - 12);
    return y - 83;
}

void InvoicePDFGenerator::drawNotes(InvoicePdfCanvas &canvas, const QString &notes, qreal y)
{
    canvas.text(
        u"NOTES"_s, flowStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12), contentLeft, y - 12);
    const InvoicePdfTextStyle text = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    qreal baseline = y - 30;
    for (const QString &line : paragraphLines(notes, text.font(), contentWidth - 16)) {
        canvas.text(line, text, contentLeft, baseline);
        baseline -= bodyLineHeight();
    }
}

void InvoicePDFGenerator::startNewPage(
    QPdfWriter &writer, InvoicePdfCanvas &canvas, const InvoicePdfInput &input)
{
    drawFooter(canvas, input);
    writer.newPage();
    beginPage(canvas);
}

std::optional<QByteArray> InvoicePDFGenerator::generatePDFData(const InvoicePdfInput &input)
{
    InvoicePdfFonts::ensureLoaded();
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(InvoicePdfCanvas::pageWidth, InvoicePdfCanvas::pageHeight),
        QPageSize::Point, u"A4"_s, QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    writer.setCreator(u"Velto"_s);
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    InvoicePdfCanvas canvas(painter);

    const QList<InvoicePdfLine> lines = sortLineItemsById(input.lines);
    const QString symbol = CurrencySymbols::symbol(input.currency);
    beginPage(canvas);
    qreal y = drawHeader(canvas, input, firstPageTop);
    y = drawBilledToSection(canvas, input, y);
    y = drawTableHeader(canvas, y);

    const auto groups = groupLineItems(lines);
    const bool titled = std::any_of(
        groups.begin(), groups.end(), [](const auto &group) { return group.first.has_value(); });
    const InvoicePdfTextStyle title = flowStyle(10, QFont::DemiBold, InvoicePdfPalette::primaryText());
    const auto tablePage = [&] {
        startNewPage(writer, canvas, input);
        y = drawTableHeader(canvas, continuationTop);
    };
    for (const auto &[key, items] : groups) {
        const QString name = key.value_or(u"Other"_s);
        if (titled) {
            if (y - 28 < lowestContent)
                tablePage();
            canvas.text(name, title, contentLeft, y - 4);
            y -= 24;
        }
        for (const InvoicePdfLine &line : items) {
            if (y - lineItemRowHeight(line, contentWidth) < lowestContent) {
                tablePage();
                if (titled) {
                    canvas.text(name + u" (continued)"_s, title, contentLeft, y - 4);
                    y -= 24;
                }
            }
            y = drawLineItemRow(canvas, line, symbol, y);
        }
    }
    const auto plainPage = [&](qreal needed) {
        if (y - needed < lowestContent) {
            startNewPage(writer, canvas, input);
            y = continuationTop;
        }
    };
    plainPage((input.taxRate > Decimal(0) ? 97 : 75) + (input.amountPaid > Decimal(0) ? 44 : 0));
    y = drawTotals(canvas, input, symbol, y);
    if (input.paymentLink && input.status != u"paid"_s) {
        plainPage(85);
        y = drawPaymentButton(canvas, *input.paymentLink, y);
    }
    if (input.notes && !input.notes->isEmpty()) {
        plainPage(notesHeight(*input.notes, contentWidth));
        drawNotes(canvas, *input.notes, y);
    }
    drawFooter(canvas, input);
    if (!painter.end())
        return std::nullopt;
    return data;
}

std::optional<QByteArray> InvoicePDFGenerator::generatePDFData(const Invoice &invoice,
    const WorkspaceInvoiceSettings &settings, const Client *client, const std::optional<QUrl> &paymentLink)
{
    return generatePDFData(InvoicePdfInput::take(invoice, settings, client, paymentLink));
}
