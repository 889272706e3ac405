#include "reports/ReportPdfStyle.h"

#include "platform/pdf/PdfFonts.h"

namespace {

QColor reportGrey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

ReportPdfStyle makeReportPdfStyle()
{
    using Face = PdfFonts::Face;
    ReportPdfStyle style;
    style.accentColor = QColor::fromRgbF(0.95f, 0.48f, 0.16f);
    style.titleFont = PdfFonts::font(Face::SansBold, 20);
    style.cardValueFont = PdfFonts::font(Face::SansBold, 28);
    style.sectionTitleFont = PdfFonts::font(Face::SansBold, 13);
    style.captionFont = PdfFonts::font(Face::Sans, 9);
    style.tableHeaderFont = PdfFonts::font(Face::Sans, 9);
    style.cellFont = PdfFonts::font(Face::Sans, 9);
    style.cellBoldFont = PdfFonts::font(Face::SansBold, 9);
    style.totalsFont = PdfFonts::font(Face::SansBold, 9);
    style.chartValueFont = PdfFonts::font(Face::Mono, 9);
    style.smallFont = PdfFonts::font(Face::Sans, 8);
    style.textPrimaryColor = reportGrey(0.13);
    style.textSecondaryColor = reportGrey(0.45);
    style.textTertiaryColor = reportGrey(0.65);
    style.separatorColor = reportGrey(0.88);
    style.barTrackColor = reportGrey(0.93);
    style.cardFillColor = QColor::fromRgbF(0.97f, 0.97f, 0.98f);
    style.totalsFillColor = reportGrey(0.97);
    return style;
}

} // namespace

const ReportPdfStyle &ReportPdfStyle::shared()
{
    static const ReportPdfStyle style = makeReportPdfStyle();
    return style;
}
