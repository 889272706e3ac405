#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class ReportPageSurface;

/// The fonts and colours of a report's PDF, made once per export.
struct AIReportPdfStyle {
    QColor textColor;
    QColor secondaryColor;
    QColor ruleColor;
    QColor accentColor;
    QColor headingUnderlineColor;
    QColor cardColor;
    QFont footerFont;
    QFont headingFont1;
    QFont headingFont2;
    QFont headingFont3;
    QFont titleFont;
    QFont cardValueFont;
    QFont bodyFont;
    QFont tableTitleFont;
    QFont tableHeaderFont;
    QFont tableBodyFont;

    static AIReportPdfStyle make();
};

/// The page being drawn and what every routine that can turn the page needs: geometry, the footer
/// and the page number, shared by the whole document (1 on the first page).
struct AIReportPdfPage {
    ReportPageSurface &surface;
    const AIReportPdfStyle &style;
    /// What follows "Velto · " in every footer.
    QString footerText;
    int pageNumber = 1;
    qreal pageWidth = 612;
    qreal pageHeight = 792;
    qreal leftMargin = 60;
    qreal lowerMargin = 60;
    qreal contentWidth = 492;

    /// The top of the content on every page.
    qreal contentTop() const { return pageHeight - lowerMargin; }
    qreal contentRight() const { return leftMargin + contentWidth; }
};
