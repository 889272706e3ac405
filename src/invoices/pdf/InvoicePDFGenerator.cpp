// The document flow of the invoice PDF: line table with project groups, totals, pay button, notes.
#include "invoices/pdf/InvoicePDFGenerator.h"

#include "invoices/pdf/InvoicePdfFonts.h"
#include "invoices/pdf/InvoicePdfStyle.h"
#include "money/CurrencySymbols.h"
#include "money/MoneySettlement.h"
#include "platform/pdf/PdfCanvas.h"

#include <QBuffer>

#include <algorithm>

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
    return bodyStyle().boundingHeight() + 3;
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

qreal InvoicePDFGenerator::drawTableHeader(PdfCanvas &canvas, qreal y)
{
    const InvoicePdfTextStyle heading = flowStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12);
    canvas.drawTextAtBaseline(u"DESCRIPTION"_s, contentLeft, y, heading.font(), heading.color);
    canvas.drawTextAtBaseline(u"QTY"_s, quantityEdge, y, heading.font(), heading.color, Qt::AlignRight);
    canvas.drawTextAtBaseline(u"RATE"_s, rateEdge, y, heading.font(), heading.color, Qt::AlignRight);
    canvas.drawTextAtBaseline(u"AMOUNT"_s, contentRight, y, heading.font(), heading.color, Qt::AlignRight);
    canvas.fillHorizontalRule(contentLeft, contentRight, y - 18, InvoicePdfPalette::border(), 0.5);
    return y - 32;
}

qreal InvoicePDFGenerator::drawLineItemRow(
    PdfCanvas &canvas, const InvoicePdfLine &line, const QString &symbol, qreal y)
{
    const InvoicePdfTextStyle description = bodyStyle();
    const qreal lineHeight = bodyLineHeight();
    const QStringList lines = paragraphLines(line.description, description.font(), descriptionWidth);
    qreal baseline = y;
    for (const QString &text : lines) {
        canvas.drawTextAtBaseline(text, contentLeft, baseline, description.font(), description.color);
        baseline -= lineHeight;
    }
    const qreal textHeight = lines.size() * lineHeight;
    const InvoicePdfTextStyle figures = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    canvas.drawTextAtBaseline(
        formatAmount(line.quantity), quantityEdge, y, figures.font(), figures.color, Qt::AlignRight);
    canvas.drawTextAtBaseline(
        symbol + formatAmount(line.rate), rateEdge, y, figures.font(), figures.color, Qt::AlignRight);
    const InvoicePdfTextStyle amount = flowStyle(10, QFont::DemiBold, InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(
        symbol + formatAmount(line.amount), contentRight, y, amount.font(), amount.color, Qt::AlignRight);
    const qreal rule = y - std::max<qreal>(14, textHeight) - 6;
    canvas.fillHorizontalRule(contentLeft, contentRight, rule, InvoicePdfPalette::border(), 0.5);
    return rule - 16;
}

qreal InvoicePDFGenerator::drawTotals(
    PdfCanvas &canvas, const InvoicePdfInput &input, const QString &symbol, qreal y)
{
    constexpr qreal left = 339;
    const InvoicePdfTextStyle caption = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    const InvoicePdfTextStyle value = bodyStyle();
    qreal baseline = y - 18;
    canvas.drawTextAtBaseline(u"Subtotal"_s, left, baseline, caption.font(), caption.color);
    canvas.drawTextAtBaseline(symbol + formatAmount(input.subtotal), contentRight, baseline, value.font(),
        value.color, Qt::AlignRight);
    baseline -= 22;
    if (input.taxRate > Decimal(0)) {
        canvas.drawTextAtBaseline(u"Tax ("_s + formatAmount(input.taxRate * Decimal(100)) + u"%)"_s, left,
            baseline, caption.font(), caption.color);
        canvas.drawTextAtBaseline(symbol + formatAmount(input.taxAmount), contentRight, baseline,
            value.font(), value.color, Qt::AlignRight);
        baseline -= 22;
    }
    // After a payment the client owes the balance, not the total: both show, and what was paid.
    Decimal due = input.total;
    if (input.amountPaid > Decimal(0)) {
        canvas.drawTextAtBaseline(u"Total"_s, left, baseline, caption.font(), caption.color);
        canvas.drawTextAtBaseline(symbol + formatAmount(input.total), contentRight, baseline, value.font(),
            value.color, Qt::AlignRight);
        baseline -= 22;
        canvas.drawTextAtBaseline(u"Paid"_s, left, baseline, caption.font(), caption.color);
        canvas.drawTextAtBaseline(u"-"_s + symbol + formatAmount(input.amountPaid), contentRight, baseline,
            value.font(), value.color, Qt::AlignRight);
        baseline -= 22;
        due = MoneySettlement::outstanding(input.total, input.amountPaid);
    }
    const qreal rule = baseline - 6;
    canvas.fillHorizontalRule(left, contentRight, rule, InvoicePdfPalette::strongRule(), 0.75);
    const qreal totalBaseline = rule - 19;
    const InvoicePdfTextStyle dueCaption = flowStyle(13, QFont::DemiBold, InvoicePdfPalette::primaryText());
    const InvoicePdfTextStyle dueValue = flowStyle(13, QFont::Bold, InvoicePdfPalette::primaryText());
    canvas.drawTextAtBaseline(u"Total Due"_s, left, totalBaseline, dueCaption.font(), dueCaption.color);
    canvas.drawTextAtBaseline(symbol + formatAmount(due), contentRight, totalBaseline, dueValue.font(),
        dueValue.color, Qt::AlignRight);
    return totalBaseline - 21;
}

qreal InvoicePDFGenerator::drawPaymentButton(PdfCanvas &canvas, const QUrl &url, qreal y)
{
    const QRectF button(345, y - 56, 194, 44);
    canvas.fillRoundedRect(button, 6, InvoicePdfPalette::accent());
    const InvoicePdfTextStyle payWith = flowStyle(12, QFont::DemiBold, Qt::white);
    InvoicePdfTextStyle brand = flowStyle(13, QFont::ExtraBold, Qt::white);
    brand.italic = InvoicePdfFonts::isBundledFamilyAvailable();
    const QString first = u"Pay with"_s;
    const QString second = u"stripe"_s;
    const qreal w1 = payWith.width(first);
    const qreal w2 = brand.width(second);
    const qreal centre = button.left() + button.width() / 2;
    const qreal middle = button.top() + button.height() / 2;
    const qreal baseline = middle - (payWith.ascent() - payWith.descent()) / 2 - 1;
    const qreal start = centre - (w1 + 6 + w2) / 2;
    // The link goes under the label, so the label stays selectable text above it.
    canvas.addLink(button, url.toString(QUrl::FullyEncoded), bodyStyle().font());
    canvas.drawTextAtBaseline(first, start, baseline, payWith.font(), payWith.color);
    canvas.drawTextAtBaseline(second, start + w1 + 6, baseline, brand.font(), brand.color);
    const InvoicePdfTextStyle secure = flowStyle(8, QFont::Normal, InvoicePdfPalette::muted());
    canvas.drawTextAtBaseline(u"Secure payment processed by Stripe"_s, centre, button.top() - 12,
        secure.font(), secure.color, Qt::AlignHCenter);
    return y - 83;
}

void InvoicePDFGenerator::drawNotes(PdfCanvas &canvas, const QString &notes, qreal y)
{
    const InvoicePdfTextStyle heading = flowStyle(8, QFont::DemiBold, InvoicePdfPalette::label(), 1.12);
    canvas.drawTextAtBaseline(u"NOTES"_s, contentLeft, y - 12, heading.font(), heading.color);
    const InvoicePdfTextStyle text = flowStyle(10, QFont::Normal, InvoicePdfPalette::secondaryText());
    qreal baseline = y - 30;
    for (const QString &line : paragraphLines(notes, text.font(), contentWidth - 16)) {
        canvas.drawTextAtBaseline(line, contentLeft, baseline, text.font(), text.color);
        baseline -= bodyLineHeight();
    }
}

void InvoicePDFGenerator::startNewPage(PdfCanvas &canvas, const InvoicePdfInput &input)
{
    drawFooter(canvas, input);
    canvas.newPage();
    beginPage(canvas);
}

std::optional<QByteArray> InvoicePDFGenerator::generatePDFData(const InvoicePdfInput &input)
{
    InvoicePdfFonts::ensureLoaded();
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    PdfCanvas canvas(&buffer, PdfCanvas::a4, u"Velto"_s);
    if (!canvas.isValid())
        return std::nullopt;

    const QString symbol = CurrencySymbols::symbol(input.currency);
    beginPage(canvas);
    qreal y = drawHeader(canvas, input, firstPageTop);
    y = drawBilledToSection(canvas, input, y);
    y = drawTableHeader(canvas, y);

    const auto groups = groupLineItems(input.lines);
    const bool titled = std::any_of(
        groups.begin(), groups.end(), [](const auto &group) { return group.first.has_value(); });
    const InvoicePdfTextStyle title = flowStyle(10, QFont::DemiBold, InvoicePdfPalette::primaryText());
    const auto tablePage = [&] {
        startNewPage(canvas, input);
        y = drawTableHeader(canvas, continuationTop);
    };
    for (const auto &[key, items] : groups) {
        const QString name = key.value_or(u"Other"_s);
        if (titled) {
            if (y - 28 < lowestContent)
                tablePage();
            canvas.drawTextAtBaseline(name, contentLeft, y - 4, title.font(), title.color);
            y -= 24;
        }
        for (const InvoicePdfLine &line : items) {
            if (y - lineItemRowHeight(line, contentWidth) < lowestContent) {
                tablePage();
                if (titled) {
                    canvas.drawTextAtBaseline(
                        name + u" (continued)"_s, contentLeft, y - 4, title.font(), title.color);
                    y -= 24;
                }
            }
            y = drawLineItemRow(canvas, line, symbol, y);
        }
    }
    const auto plainPage = [&](qreal needed) {
        if (y - needed < lowestContent) {
            startNewPage(canvas, input);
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
    if (!canvas.finish())
        return std::nullopt;
    return data;
}

std::optional<QByteArray> InvoicePDFGenerator::generatePDFData(const Invoice &invoice,
    const WorkspaceInvoiceSettings &settings, const Client *client, const std::optional<QUrl> &paymentLink)
{
    return generatePDFData(InvoicePdfInput::take(invoice, settings, client, paymentLink));
}
