#pragma once

#include "invoices/pdf/InvoicePdfInput.h"

#include <QByteArray>
#include <QFont>
#include <QStringList>

#include <optional>
#include <utility>

class PdfCanvas;

/// Renders one invoice as an A4 PDF: header, billed-to block, the line table (grouped by project
/// when any line names one), totals, a pay button when a payment link is given and the invoice is
/// not paid, and notes; every page closes with the footer. Pure: it reads only its input, so it
/// runs on any thread.
class InvoicePDFGenerator {
public:
    static constexpr qreal contentLeft = 56;
    static constexpr qreal contentRight = 539;
    static constexpr qreal contentWidth = 483;
    static constexpr qreal firstPageTop = 785.5;
    static constexpr qreal continuationTop = 761.5;
    static constexpr qreal lowestContent = 116;

    /// The PDF, or nothing when no PDF could be written.
    static std::optional<QByteArray> generatePDFData(const InvoicePdfInput &input);
    /// Snapshot of the models (main thread) rendered at once; for callers already off the screen.
    static std::optional<QByteArray> generatePDFData(const Invoice &invoice,
        const WorkspaceInvoiceSettings &settings, const Client *client,
        const std::optional<QUrl> &paymentLink);

    /// `text` broken into lines no wider than `width` in `font` (72 dpi): an empty text is one empty
    /// line; "\n" always ends a line; a word wider than the line is broken inside; spaces and tabs
    /// at the ends of each line are dropped.
    static QStringList wrapLines(const QString &text, const QFont &font, qreal width);
    /// Thousands grouped, two places, ties to even: 1234.5 → "1,234.50".
    static QString formatAmount(const Decimal &value);
    /// Lines by trimmed project name, groups in order of their first line; the group without a
    /// name has no key.
    static QList<std::pair<std::optional<QString>, QList<InvoicePdfLine>>> groupLineItems(
        const QList<InvoicePdfLine> &lines);
    static qreal lineItemRowHeight(const InvoicePdfLine &line, qreal width);
    static qreal notesHeight(const QString &notes, qreal width);

    // The page frame (InvoicePdfFrame.cpp).
    static void beginPage(PdfCanvas &canvas);
    static void drawFooter(PdfCanvas &canvas, const InvoicePdfInput &input);
    static void drawBrandMark(PdfCanvas &canvas);
    static qreal drawHeader(PdfCanvas &canvas, const InvoicePdfInput &input, qreal top);
    static qreal drawBilledToSection(PdfCanvas &canvas, const InvoicePdfInput &input, qreal y);

private:
    static qreal drawTableHeader(PdfCanvas &canvas, qreal y);
    static qreal drawLineItemRow(
        PdfCanvas &canvas, const InvoicePdfLine &line, const QString &symbol, qreal y);
    static qreal drawTotals(PdfCanvas &canvas, const InvoicePdfInput &input, const QString &symbol, qreal y);
    static qreal drawPaymentButton(PdfCanvas &canvas, const QUrl &url, qreal y);
    static void drawNotes(PdfCanvas &canvas, const QString &notes, qreal y);
    static void startNewPage(PdfCanvas &canvas, const InvoicePdfInput &input);
    /// Paragraph by paragraph ("\n"), each wrapped to `width`.
    static QStringList paragraphLines(const QString &text, const QFont &font, qreal width);
};
