#pragma once

#include <QString>

class PdfCanvas;
struct ReportPdfStyle;

/// The page frame of the PDF time report: the orange band at the top of every page, the footer
/// with the product mark, the period and the page number, the rules, and the page turn.
class ReportPdfPages {
public:
    static constexpr qreal contentLeft = 60;
    static constexpr qreal contentRight = 552;

    ReportPdfPages(PdfCanvas &canvas, const ReportPdfStyle &style, QString footerLabel);

    PdfCanvas &canvas() const { return m_canvas; }
    const ReportPdfStyle &style() const { return m_style; }
    int pageNumber() const { return m_pageNumber; }

    /// The band of the page being started.
    void fillAccentBand();
    /// A rule across the content column at `y`.
    void drawRule(qreal y);
    void drawFooter();
    /// Footer, next page, band.
    void turnPage();
    /// Footer of the last page.
    void finish();

private:
    PdfCanvas &m_canvas;
    const ReportPdfStyle &m_style;
    QString m_footerLabel;
    int m_pageNumber = 1;
};
